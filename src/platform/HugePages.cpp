// 2 MB page advice through madvise where Linux offers it; elsewhere plain allocation.
#include "platform/HugePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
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

void HugePages::releaseFreed() {
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
