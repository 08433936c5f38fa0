/*
 * Puts replacement start and join functions under the banded resize and smoothing, so that a test
 * can see the band tasks or make threading fail. The fixtures install them through
 * SetBandThreadFunctions when built and take them out when destroyed. The replacements are plain
 * functions with no fixture pointer, so the records and the count sit in globals behind one mutex.
 * Two fixtures alive at once would replace each other's functions and share those globals.
 */
#include "BandHooks.h"

#include <cerrno>
#include <mutex>

#include "cvext/testing/BandThreads.h"

namespace cvext::testing {
namespace {

std::mutex g_mutex;
std::vector<ResizeBandTask> g_resizeBands;
std::vector<RecordingBandThreads::SmoothBand> g_smoothBands;
int g_failures = 0;

int RecordingStart(pthread_t* thread, const pthread_attr_t* attr, void* (*worker)(void*), void* task) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (worker == cvResize_th_func) g_resizeBands.push_back(*static_cast<ResizeBandTask*>(task));
    if (worker == cvSmooth_th_func) {
      const auto* band = static_cast<SmoothBandTask*>(task);
      // The row count is read now, while the window header still exists; the copied task keeps
      // just a pointer to it.
      g_smoothBands.push_back({*band, band->srcWindow->rows});
    }
  }
  return pthread_create(thread, attr, worker, task);
}

int FailingStart(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_failures;
  // A nonzero result, as pthread_create gives when resources run out; no thread exists afterwards.
  return EAGAIN;
}

// The thread did finish; only the report of the join fails.
int FailingJoin(pthread_t thread, void** result) {
  // The real join comes first, so the worker has ended before the caller hears of a failure and a
  // second run of the band cannot race with it.
  pthread_join(thread, result);
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_failures;
  return EINVAL;
}

}  // namespace

RecordingBandThreads::RecordingBandThreads() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_resizeBands.clear();
  g_smoothBands.clear();
  SetBandThreadFunctions(RecordingStart, nullptr);
}

RecordingBandThreads::~RecordingBandThreads() { SetBandThreadFunctions(nullptr, nullptr); }

std::vector<ResizeBandTask> RecordingBandThreads::ResizeBands() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_resizeBands;
}

std::vector<RecordingBandThreads::SmoothBand> RecordingBandThreads::SmoothBands() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_smoothBands;
}

FailingBandThreads::FailingBandThreads(Mode mode) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failures = 0;
  if (mode == kStart)
    SetBandThreadFunctions(FailingStart, nullptr);
  else
    SetBandThreadFunctions(nullptr, FailingJoin);
}

FailingBandThreads::~FailingBandThreads() { SetBandThreadFunctions(nullptr, nullptr); }

int FailingBandThreads::Attempts() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_failures;
}

}  // namespace cvext::testing
