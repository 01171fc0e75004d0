// Counting every heap allocation of the process, so a benchmark can read off a frame's or a buffer's
// share. Linking alloc_count.cpp replaces the program's operator new and delete; only the benchmarks
// that count take it.
#pragma once

namespace benchutil {

/// Heap allocations (operator new in all its forms) since the program started.
long long allocations();

}  // namespace benchutil
