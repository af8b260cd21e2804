/*
 * Registers the journal benchmarks, then runs those chosen on the command line; Google Benchmark
 * only runs what was registered before RunSpecifiedBenchmarks.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace bench {
void register_journal_benchmarks(bool with_5m);
}

// --journal_5m adds the 5M-line journal to the sizes.
int main(int argc, char** argv) {
  std::vector<char*> args;
  bool with_5m = false;
  // --journal_5m is removed from the arguments, so ReportUnrecognizedArguments never rejects it.
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--journal_5m") == 0) with_5m = true;
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  bench::register_journal_benchmarks(with_5m);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
