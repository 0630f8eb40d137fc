// Counts every heap allocation of the program, in all and for each thread, by replacing the global
// operator new and delete in all their forms.
#include "apps/heap_count/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Shared by all threads, hence atomic. It counts allocations made and is never lowered by a
// delete.
std::atomic<std::uint64_t> gAllocations{0};
// Needs no atomic, since each thread has its own copy, starting at 0.
thread_local std::uint64_t tAllocations = 0;

// Must not allocate itself, or operator new would call it without end. Relaxed order is enough
// because the count orders no other memory.
void Count() noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
}

// Counts before trying, so a failed attempt counts too. Zero bytes become 1 because malloc(0) may
// return null, which OrThrow would take for a failure.
void* Allocate(std::size_t bytes) noexcept {
    Count();
    return std::malloc(bytes == 0 ? 1 : bytes);
}

// Rounds the size up to whole alignments: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32,
// and 0 bytes at 64 give 64.
void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) noexcept {
    Count();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((bytes == 0 ? 1 : bytes) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

// Only the throwing forms go through here; the nothrow forms hand the null back to the caller.
void* OrThrow(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

std::uint64_t dw_heap_allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

// To count a stretch of code, read it before and after on the same thread and subtract.
std::uint64_t dw_thread_heap_allocations() {
    return tAllocations;
}

void* operator new(std::size_t bytes) {
    return OrThrow(Allocate(bytes));
}
void* operator new[](std::size_t bytes) {
    return OrThrow(Allocate(bytes));
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return Allocate(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(bytes, alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(bytes, alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(bytes, alignment);
}

// Each form of delete ends in free, which takes blocks from both malloc and aligned_alloc, so size
// and alignment can be ignored.
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
