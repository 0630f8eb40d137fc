#pragma once

#include <cstdint>

/// Heap allocations made by the whole program so far (every form of global
/// operator new), for benchmarks that report allocations per operation.
std::uint64_t dw_bench_allocations();
