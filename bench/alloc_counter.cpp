// Heap allocation counter: filled in by the runtime benchmarks.
