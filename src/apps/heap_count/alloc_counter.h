#pragma once

#include <cstdint>

// Linked only into programs that count their heap allocations (the simulator and the benchmarks): it
// replaces the global operator new and delete of the whole program.

/// Heap allocations made by the whole program so far (every form of global operator new), for
/// benchmarks that report allocations per operation.
std::uint64_t dw_heap_allocations();

/// Heap allocations made so far by the calling thread alone: a count that other threads (a save being
/// written, an event being recorded) cannot move.
std::uint64_t dw_thread_heap_allocations();
