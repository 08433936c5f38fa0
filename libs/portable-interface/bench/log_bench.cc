// ns per log line at 1, 4 and 8 producing threads, wall time: the runtime
// logger (ring buffer, one draining thread, single-file back end) against
// spdlog's asynchronous file logger and plain fprintf to a file. Both queued
// loggers block a producer while their queue is full (the runtime logger by
// retrying a refused Print), so every line reaches its file.
//
// Then 1k to 16k lines into a file on one thread, the way the log facade
// runs: Print from the caller, the ring drained 1024 lines at a time as the
// Log Thread does, against spdlog's synchronous basic_logger_mt writing the
// same fields (date, milliseconds, process, thread, file, line, level,
// message) and flushed at the end. Both loggers are made once, as at start;
// their files are emptied between rounds, outside the timing.
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "benchratio/benchratio.h"
#include "pi/Runtime.h"

namespace {

std::string BenchFile(const char* name) { return "/tmp/pi_log_bench_" + std::to_string(getpid()) + "_" + name; }

struct RuntimeLogger {
  nspi::cSmartPtr<nspi::iLog> log;
  std::atomic<bool> running{true};
  std::thread drainer;
  std::string path = BenchFile("runtime.log");

  // With `draining`, a thread of its own delivers the lines; else the caller flushes.
  explicit RuntimeLogger(bool draining = true) {
    nspi::piSetLogLevel(0);  // the logger's own drop notices stay quiet
    log = nspi::piCreateLog(nspi::eLogBufferLimit);
    nspi::cSmartPtr<nspi::iLogBackend> file = nslog::logCreateSingleFileBackend(path.c_str(), 1ll << 40);
    log->RegisterBackend(file);
    if (!draining) return;
    drainer = std::thread([this] {
      while (running.load(std::memory_order_relaxed) || log->Flush())
        if (!log->Flush()) std::this_thread::yield();
    });
  }
  ~RuntimeLogger() {
    running = false;
    if (drainer.joinable()) drainer.join();
    unlink(path.c_str());
  }
};

RuntimeLogger* gRuntime = nullptr;
std::shared_ptr<spdlog::logger> gSpdlog;
FILE* gFile = nullptr;
std::atomic<long long> gRetries{0};

void BM_RuntimeLogger(benchmark::State& state) {
  if (state.thread_index() == 0) gRuntime = new RuntimeLogger();
  long long retries = 0;
  int n = 0;
  for (auto _ : state) {
    while (!gRuntime->log->Print(__FILE__, __LINE__, nspi::eLogLevel_Error, "bench line %d from %s", n, "producer"))
      ++retries;
    ++n;
  }
  gRetries += retries;
  if (state.thread_index() == 0) {
    state.counters["refused_prints"] = static_cast<double>(gRetries.exchange(0));
    delete gRuntime;
    gRuntime = nullptr;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RuntimeLogger)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_SpdlogAsyncFile(benchmark::State& state) {
  if (state.thread_index() == 0) {
    spdlog::init_thread_pool(8192, 1);
    gSpdlog = spdlog::basic_logger_mt<spdlog::async_factory>("bench", BenchFile("spdlog.log"), true);
  }
  int n = 0;
  for (auto _ : state) gSpdlog->error("bench line {} from {}", n++, "producer");
  if (state.thread_index() == 0) {
    gSpdlog->flush();
    spdlog::drop_all();
    gSpdlog.reset();
    spdlog::shutdown();
    unlink(BenchFile("spdlog.log").c_str());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogAsyncFile)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_Fprintf(benchmark::State& state) {
  if (state.thread_index() == 0) gFile = fopen(BenchFile("fprintf.log").c_str(), "w");
  int n = 0;
  for (auto _ : state) fprintf(gFile, "bench line %d from %s\n", n++, "producer");
  if (state.thread_index() == 0) {
    fclose(gFile);
    unlink(BenchFile("fprintf.log").c_str());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fprintf)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

constexpr int kDrainBatch = 1024;

void BM_RuntimeLoggerLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  RuntimeLogger logger(false);
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i) {
      if (!logger.log->Print(__FILE__, __LINE__, nspi::eLogLevel_Error, "bench line %d from %s", n++, "producer"))
        state.SkipWithError("line refused");
      if (i % kDrainBatch == kDrainBatch - 1 || i == lines - 1)
        while (logger.log->Flush()) {
        }
    }
    state.PauseTiming();
    if (truncate(logger.path.c_str(), 0) != 0) state.SkipWithError("truncate");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_RuntimeLoggerLines)->Arg(1024)->Arg(4096)->Arg(16384);

void BM_SpdlogBasicFileLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = BenchFile("spdlog_basic.log");
  auto logger = spdlog::basic_logger_mt("bench_basic", path, true);
  logger->set_pattern("## %Y-%m-%d %H:%M:%S.%e [%P,%t,%s:%#] %l ## %v");
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i)
      logger->log(spdlog::source_loc{__FILE__, __LINE__, ""}, spdlog::level::err, "bench line {} from {}", n++,
                  "producer");
    logger->flush();
    state.PauseTiming();
    if (truncate(path.c_str(), 0) != 0) state.SkipWithError("truncate");
    state.ResumeTiming();
  }
  spdlog::drop("bench_basic");
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SpdlogBasicFileLines)->Arg(1024)->Arg(4096)->Arg(16384);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_RuntimeLoggerLines", "BM_SpdlogBasicFileLines"}});
}
