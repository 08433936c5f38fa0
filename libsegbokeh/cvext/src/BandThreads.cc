#include "BandThreads.h"

#include <pthread.h>
#include <zellog/zellog.h>

#include <atomic>
#include <opencv2/core/utility.hpp>

#include "ErrorReport.h"
#include "cvext/testing/BandThreads.h"

namespace cvext {
namespace {

std::atomic<testing::ThreadStarter> g_start{nullptr};
std::atomic<testing::ThreadJoiner> g_join{nullptr};

int StartThread(pthread_t* thread, void* (*worker)(void*), void* task) {
  const testing::ThreadStarter start = g_start.load();
  return start ? start(thread, nullptr, worker, task) : pthread_create(thread, nullptr, worker, task);
}

int JoinThread(pthread_t thread) {
  const testing::ThreadJoiner join = g_join.load();
  return join ? join(thread, nullptr) : pthread_join(thread, nullptr);
}

}  // namespace

namespace {

void StartAndJoin(void* (*worker)(void*), void* const (&tasks)[kBands]) {
  pthread_t threads[kBands];
  bool started[kBands] = {};
  for (int band = 0; band < kBands; ++band) {
    started[band] = StartThread(&threads[band], worker, tasks[band]) == 0;
    if (!started[band]) {
      ZLOGE(LibraryLog(), "[Dual] band thread %d could not start, running it inline", band);
      worker(tasks[band]);
    }
  }
  for (int band = 0; band < kBands; ++band) {
    if (started[band] && JoinThread(threads[band]) != 0) {
      ZLOGE(LibraryLog(), "[Dual] band thread %d could not be joined, running it inline", band);
      worker(tasks[band]);
    }
  }
}

}  // namespace

// The band threads run inside one OpenCV parallel region of the calling
// thread (a loop of one step, which OpenCV runs on the caller). OpenCV runs
// the loops of routines called while a region is open on the calling thread,
// so every band runs OpenCV's routine on its own thread alone, as a plain
// single-threaded call, instead of the bands queueing for OpenCV's pool.
void RunBands(void* (*worker)(void*), void* const (&tasks)[kBands]) {
  cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { StartAndJoin(worker, tasks); });
}

namespace testing {

void SetBandThreadFunctions(ThreadStarter start, ThreadJoiner join) {
  g_start.store(start);
  g_join.store(join);
}

}  // namespace testing
}  // namespace cvext
