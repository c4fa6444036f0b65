// 2 MB page advice through madvise where Linux offers it; elsewhere plain allocation.
#include "platform/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <thread>
#endif

namespace platform {

void HugePages::advise(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (data == nullptr || bytes < threshold) return;
    // The whole pages the buffer touches. The first may hold the allocator's own header, which
    // the advice leaves as it is: it changes how pages are backed, never what they hold.
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void* HugePages::allocate(std::size_t bytes) {
    void* data = std::malloc(bytes);
    advise(data, bytes);
    return data;
}

void* HugePages::reallocate(void* data, std::size_t bytes) {
    void* moved = std::realloc(data, bytes);
    advise(moved, bytes);
    return moved;
}

void HugePages::shareOneHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {
// glibc's defaults, restored once start-up is over.
constexpr int DEFAULT_TOP_PAD = 128 * 1024;
constexpr int DEFAULT_TRIM_THRESHOLD = 128 * 1024;
// The largest block glibc lets come from the heap.
constexpr int LARGEST_HEAP_BLOCK = 32 * 1024 * 1024;
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
} // namespace

void HugePages::reserveHeap(std::size_t bytes, std::size_t prefault) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (bytes < threshold) return;
    // Freeing must not hand the reserve straight back, nor large blocks bypass it.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes * 2));
    mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK);
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // Larger than what is left at the heap's top: the heap grows, and takes the whole pad with it.
    const char* start = static_cast<char*>(sbrk(0));
    void* first = std::malloc(threshold);
    mallopt(M_TOP_PAD, DEFAULT_TOP_PAD);
    char* end = static_cast<char*>(sbrk(0));
    // Where the heap could not grow in place (the allocator then maps memory elsewhere), nothing
    // is advised.
    const bool grown =
        start != reinterpret_cast<char*>(-1) && end != reinterpret_cast<char*>(-1) && end >= start + bytes;
    if (first && grown) {
        char* begin = end - bytes;
        advise(begin, bytes);
        // The kernel clears every page it hands out, and clearing tens of megabytes is much of what
        // uploading the pictures costs. A thread of its own has the first part of the reserve filled
        // while the window opens; populating keeps whatever the pages hold, so it may run while the
        // heap hands them out.
#if defined(MADV_POPULATE_WRITE)
        const std::size_t filled = std::min(prefault, bytes) / HUGE_PAGE * HUGE_PAGE;
        if (filled > 0)
            std::thread([begin, filled] {
                for (std::size_t at = 0; at < filled; at += HUGE_PAGE)
                    if (madvise(begin + at, HUGE_PAGE, MADV_POPULATE_WRITE) != 0) return;
            }).detach();
#else
        (void)prefault;
#endif
    }
    std::free(first);
#else
    (void)bytes;
    (void)prefault;
#endif
}

void HugePages::releaseFreed() {
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, DEFAULT_TRIM_THRESHOLD);
#endif
}

} // namespace platform
