// ns per log line at 1, 4 and 8 producing threads, wall time: the runtime
// logger (ring buffer, one draining thread, single-file back end) against
// spdlog's asynchronous file logger and plain fprintf to a file. Both queued
// loggers block a producer while their queue is full (the runtime logger by
// retrying a refused Print), so every line reaches its file.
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

#include "pi/Runtime.h"

namespace {

std::string BenchFile(const char* name) { return "/tmp/pi_log_bench_" + std::to_string(getpid()) + "_" + name; }

struct RuntimeLogger {
  nspi::cSmartPtr<nspi::iLog> log;
  std::atomic<bool> running{true};
  std::thread drainer;
  std::string path = BenchFile("runtime.log");

  RuntimeLogger() {
    nspi::piSetLogLevel(0);  // the logger's own drop notices stay quiet
    log = nspi::piCreateLog(nspi::eLogBufferLimit);
    nspi::cSmartPtr<nspi::iLogBackend> file = nslog::logCreateSingleFileBackend(path.c_str(), 1ll << 40);
    log->RegisterBackend(file);
    drainer = std::thread([this] {
      while (running.load(std::memory_order_relaxed) || log->Flush())
        if (!log->Flush()) std::this_thread::yield();
    });
  }
  ~RuntimeLogger() {
    running = false;
    drainer.join();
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

}  // namespace
