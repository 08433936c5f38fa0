#include "benchratio/benchratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace benchratio {
namespace {

// Collects seconds per iteration for every benchmark instance while the
// console report runs as usual: wall time for benchmarks that use real time
// (threaded work), CPU time otherwise, which is what the library itself
// times single-threaded benchmarks by and what other load on the machine
// disturbs least.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool wall = !run.run_name.time_type.empty();
      const double seconds = (wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
                             benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string name = run.run_name.str();
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      if (run.run_type == Run::RT_Iteration)
        samples_[name].push_back(seconds);
      else if (run.aggregate_name == "median")
        medians_[name] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median when the run had repetitions, else the one sample; < 0 when absent.
  double Seconds(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    auto s = samples_.find(name);
    if (s == samples_.end() || s->second.empty()) return -1;
    std::vector<double> v = s->second;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }

  // Every instance, in the order they ran.
  const std::vector<std::string>& Names() const { return order_; }

 private:
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
  std::vector<std::string> order_;
};

void PrintRatios(const Collector& collector, const std::vector<Pair>& pairs) {
  std::printf("\nours / reference, time per iteration (wall time where the benchmark uses real time):\n");
  for (const Pair& pair : pairs) {
    for (const std::string& name : collector.Names()) {
      // An instance of ours is the function name followed by nothing or by '/'.
      if (name.compare(0, pair.ours.size(), pair.ours) != 0) continue;
      const std::string suffix = name.substr(pair.ours.size());
      if (!suffix.empty() && suffix[0] != '/') continue;
      const double ours = collector.Seconds(name);
      const double reference = collector.Seconds(pair.reference + suffix);
      if (ours < 0 || reference <= 0) continue;
      std::printf("  %-44s %-36s %6.2fx\n", name.c_str(), (pair.reference + suffix).c_str(), ours / reference);
    }
  }
}

}  // namespace

int Main(int argc, char** argv, const std::vector<Pair>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  PrintRatios(collector, pairs);
  return 0;
}

}  // namespace benchratio
