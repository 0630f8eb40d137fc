#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dw {

/// Fixed size-class free lists for coroutine frames. Blocks are kept for the
/// pool's lifetime and reused, so sequences started in steady play allocate
/// nothing once every size class has been warmed up.
class FramePool {
  public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool();

    void* Allocate(std::size_t bytes);
    /// Takes `count` blocks that hold `bytes` from the heap now, so that the first `count` frames of that
    /// size in use at once allocate nothing.
    void Reserve(std::size_t bytes, std::size_t count);
    static void Release(void* block) noexcept;

    /// Number of blocks ever taken from the heap (for tests and benchmarks).
    std::size_t HeapBlocks() const { return heapBlocks_; }
    std::size_t BlocksInUse() const { return inUse_; }

    /// The pool new sequences draw from; set by the scene that is current.
    static FramePool* Current();
    static void SetCurrent(FramePool* pool);

  private:
    struct Header;
    static constexpr std::size_t kClassCount = 8;
    static std::size_t ClassFor(std::size_t bytes);
    /// A block of the class (or of `bytes`, past the largest class) taken from the heap.
    Header* NewBlock(std::size_t sizeClass, std::size_t bytes);

    std::vector<Header*> free_[kClassCount];
    std::vector<std::unique_ptr<std::byte[]>> owned_;
    std::size_t heapBlocks_ = 0;
    std::size_t inUse_ = 0;
};

} // namespace dw
