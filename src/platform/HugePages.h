// Large buffers filled in one go (decoded pictures and sounds) asked to be backed by 2 MB pages:
// the kernel then fills each with one page fault instead of 512, which is most of their cost
// while the game starts.
#pragma once

#include <cstddef>

namespace platform {

class HugePages {
  public:
    // Buffers below this size are left to ordinary pages.
    static constexpr std::size_t threshold = std::size_t{1} << 20;

    // Advice only: where the system has no such pages, or the range is small, nothing changes.
    static void advise(void* data, std::size_t bytes);
    // malloc / realloc that advise what they return when it is large; free() releases them.
    static void* allocate(std::size_t bytes);
    static void* reallocate(void* data, std::size_t bytes);
    // Hands memory freed since (decode buffers, pixels already uploaded) back to the system: the
    // allocator keeps it otherwise, in one pool per thread that ever decoded.
    static void releaseFreed();
    // Before any thread starts: every thread allocates from the one process heap. Otherwise each
    // thread that ever decoded keeps a heap of its own, and what they hold after loading (freed
    // but fragmented, so not handed back) adds tens of megabytes that stay resident.
    static void shareOneHeap();
    // Before any thread starts: grows the heap by `bytes` at once, advised as 2 MB pages, and keeps
    // blocks up to 32 MB (pixels, and the GL driver's copies of them) in it rather than in
    // mappings of their own. Nothing is touched yet, so nothing becomes resident; what start-up
    // then allocates is filled a 2 MB page per fault. The first `prefault` bytes are filled ahead
    // on a thread of their own. releaseFreed() restores the usual trimming.
    static void reserveHeap(std::size_t bytes, std::size_t prefault = 0);
};

} // namespace platform
