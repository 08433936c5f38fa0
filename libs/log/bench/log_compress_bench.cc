// Gzip of a 1 MiB log file at level 9, read in 1 KiB pieces, as the upload
// does it, against zlib's one-shot compress2 at level 9 over the same bytes
// in memory and the gzip tool (gzip -9, a process per run); wall time, since
// the tool works in a child process.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "benchratio/benchratio.h"
#include "log_compress.h"

namespace {

constexpr size_t kLogSize = 1 << 20;

std::string BenchPath(const char* name) { return "/tmp/log_compress_bench_" + std::to_string(getpid()) + name; }

// Log lines in the runtime's format with changing times, threads and values.
const std::string& LogText() {
  static const std::string text = [] {
    std::string out;
    unsigned seed = 12345;
    for (unsigned i = 0; out.size() < kLogSize; ++i) {
      seed = seed * 1103515245u + 12345u;
      char line[256];
      snprintf(line, sizeof line,
               "## 2014-03-07 10:%02u:%02u.%03u [2311,%u,Session.java:%u] INFO ## request %u answered %u in %u ms\n",
               (i / 600) % 60, (i / 10) % 60, seed % 1000, 2311 + seed % 7, 100 + seed % 900, i, 200 + seed % 3 * 100,
               seed % 5000);
      out += line;
    }
    out.resize(kLogSize);
    return out;
  }();
  return text;
}

const std::string& LogFile() {
  static const std::string path = [] {
    const std::string p = BenchPath(".log");
    FILE* f = fopen(p.c_str(), "wb");
    fwrite(LogText().data(), 1, LogText().size(), f);
    fclose(f);
    return p;
  }();
  return path;
}

void BM_GzipLogFile(benchmark::State& state) {
  const std::string target = BenchPath(".log.gz");
  for (auto _ : state) {
    nspi::cSmartPtr<nspi::iFile> source(nspi::piCreateFile(LogFile().c_str(), nspi::eFileFlag_Read));
    if (source.IsNull() || !nslog::logGzipFile(source, target.c_str())) state.SkipWithError("gzip failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLogSize));
  unlink(target.c_str());
}
BENCHMARK(BM_GzipLogFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Compress2(benchmark::State& state) {
  std::vector<Bytef> out(compressBound(kLogSize));
  for (auto _ : state) {
    uLongf size = out.size();
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(LogText().data()), kLogSize, 9) != Z_OK) {
      state.SkipWithError("compress2 failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLogSize));
}
BENCHMARK(BM_Compress2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipTool(benchmark::State& state) {
  const std::string command = "gzip -9 -c " + LogFile() + " > " + BenchPath(".tool.gz");
  for (auto _ : state) {
    if (system(command.c_str()) != 0) state.SkipWithError("gzip -9 failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLogSize));
  unlink(BenchPath(".tool.gz").c_str());
}
BENCHMARK(BM_GzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int result = benchratio::Main(argc, argv, {{"BM_GzipLogFile", "BM_Compress2"}, {"BM_GzipLogFile", "BM_GzipTool"}});
  unlink(LogFile().c_str());
  return result;
}
