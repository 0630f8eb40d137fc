/*
 * Hands out memory blocks from free lists sorted by size class and takes them back for reuse. A
 * header in front of each block names its pool and class, which is how the static Release finds
 * the right list. The pool must therefore outlive its blocks, and since nothing here locks, calls
 * must not overlap across threads.
 */
#include "platform/frame_pool.h"

#include <cstdlib>
#include <new>

namespace dw {

namespace {
FramePool* gCurrent = nullptr;
constexpr std::size_t kSmallestClass = 128;
} // namespace

// The alignment also rounds up the header's size, so the memory right after it is aligned for any
// ordinary type.
struct alignas(std::max_align_t) FramePool::Header {
    FramePool* pool;
    std::size_t sizeClass; // kClassCount marks a block too large for any class
};

FramePool::~FramePool() {
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

FramePool* FramePool::Current() {
    return gCurrent;
}
void FramePool::SetCurrent(FramePool* pool) {
    gCurrent = pool;
}

std::size_t FramePool::ClassFor(std::size_t bytes) {
    std::size_t size = kSmallestClass;
    // Classes double from 128 to 16384 bytes: 300 bytes fit neither 128 nor 256 and get class 2,
    // which holds 512.
    for (std::size_t c = 0; c < kClassCount; ++c, size *= 2) {
        if (bytes <= size) {
            return c;
        }
    }
    return kClassCount;
}

void* FramePool::Allocate(std::size_t bytes) {
    const std::size_t sizeClass = ClassFor(bytes);
    Header* header = nullptr;
    if (sizeClass < kClassCount && !free_[sizeClass].empty()) {
        header = free_[sizeClass].back();
        free_[sizeClass].pop_back();
    } else {
        header = NewBlock(sizeClass, bytes);
    }
    ++inUse_;
    return header + 1;
}

FramePool::Header* FramePool::NewBlock(std::size_t sizeClass, std::size_t bytes) {
    const std::size_t blockBytes = sizeClass < kClassCount ? (kSmallestClass << sizeClass) : bytes;
    auto block = std::make_unique<std::byte[]>(sizeof(Header) + blockBytes);
    Header* header = new (block.get()) Header{this, sizeClass};
    if (sizeClass < kClassCount) {
        owned_.push_back(std::move(block));
        // Room for the block's return, so releasing it never allocates.
        free_[sizeClass].reserve(owned_.size());
    } else {
        // An oversized block is not kept in owned_; Release deletes it through its header, which
        // sits at the start of the array.
        block.release();
    }
    ++heapBlocks_;
    return header;
}

void FramePool::Reserve(std::size_t bytes, std::size_t count) {
    const std::size_t sizeClass = ClassFor(bytes);
    if (sizeClass >= kClassCount) {
        return;
    }
    // Counts free blocks only, so blocks in use at the time do not count towards the reserve.
    while (free_[sizeClass].size() < count) {
        free_[sizeClass].push_back(NewBlock(sizeClass, bytes));
    }
}

void FramePool::Release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(block) - 1;
    FramePool* pool = header->pool;
    --pool->inUse_;
    if (header->sizeClass >= kClassCount) {
        delete[] reinterpret_cast<std::byte*>(header);
        return;
    }
    pool->free_[header->sizeClass].push_back(header);
}

} // namespace dw
