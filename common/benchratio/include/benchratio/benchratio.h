// Benchmark programs that compare our kernels with a reference library: each
// pair names our benchmark and the reference's; after the usual report the
// program prints, for every instance of ours (same arguments), the ratio of the
// two times per iteration (the median when run with repetitions): wall time
// when the benchmarks use real time, as threaded work must, else CPU time.
// A ratio below 1 means ours is faster.
#pragma once

#include <string>
#include <vector>

namespace benchratio {

struct Pair {
  std::string ours;       // benchmark function name, e.g. "BM_IntegralErode"
  std::string reference;  // its counterpart, registered with the same arguments
};

// Runs the benchmarks selected on the command line, then prints the ratios.
// Use as the program's main: return benchratio::Main(argc, argv, {{...}});
int Main(int argc, char** argv, const std::vector<Pair>& pairs);

}  // namespace benchratio
