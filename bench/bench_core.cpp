// Placeholder: filled by the money and one-shot SQL benchmarks.
#include <benchmark/benchmark.h>
BENCHMARK_MAIN();
