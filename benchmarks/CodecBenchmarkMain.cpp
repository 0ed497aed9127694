#include <benchmark/benchmark.h>

// The one main of the benchmark program; every benchmarks/*.cpp only registers its benchmarks.
BENCHMARK_MAIN();
