/*
 * Runs callables on joinable threads, either as a batch that is waited for or as one background
 * worker. Both paths send the task through the same guard, which turns an exception into a logged
 * failure, and both read one process-wide atomic flag that makes them run tasks on the calling
 * thread. The flag is read when a batch or worker starts, so changing it leaves running work
 * alone.
 */
#include "RenderThreads.h"

#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "BokehCommon.h"

namespace bokeh {
namespace {

std::atomic<bool> gSerial{false};

// Runs one task; false when it threw.
bool RunGuarded(const RenderTask& task, const char* what) {
  try {
    task();
    return true;
  } catch (const std::exception& e) {
    ZLOGE(Log(), "[Dual][Bokeh] %s failed: %s\n", what, e.what());
  } catch (...) {
    ZLOGE(Log(), "[Dual][Bokeh] %s failed\n", what);
  }
  return false;
}

}  // namespace

void SetSerialRendering(bool serial) { gSerial = serial; }
bool SerialRendering() { return gSerial; }

bool RunJoined(const std::vector<RenderTask>& tasks, const char* what) {
  // One char per task, not vector<bool>: the threads write their slots concurrently, and packed
  // bits would share storage.
  std::vector<char> ok(tasks.size(), 1);
  if (gSerial) {
    for (size_t i = 0; i < tasks.size(); ++i) ok[i] = RunGuarded(tasks[i], what);
  } else {
    std::vector<std::thread> threads;
    threads.reserve(tasks.size());
    // Every thread started is joined, also when a task run inline throws
    // on its way out (a joinable thread destroyed would end the process).
    struct Joiner {
      std::vector<std::thread>& threads;
      ~Joiner() {
        for (auto& thread : threads) {
          if (thread.joinable()) thread.join();
        }
      }
    } joiner{threads};
    for (size_t i = 0; i < tasks.size(); ++i) {
      try {
        // `i` is copied because the loop moves on while the thread runs; the captured references
        // stay valid since `joiner`, declared after `threads`, joins before either goes away.
        threads.emplace_back([&, i] { ok[i] = RunGuarded(tasks[i], what); });
      } catch (const std::system_error& e) {
        ZLOGE(Log(), "[err] pthread_create, rc: %d\n", e.code().value());
        ok[i] = RunGuarded(tasks[i], what);
      } catch (const std::bad_alloc&) {
        // No memory for the thread's own record: the task runs here.
        ZLOGE(Log(), "[Dual][Bokeh] %s: no memory for a thread, running it inline\n", what);
        ok[i] = RunGuarded(tasks[i], what);
      }
    }
  }
  for (char good : ok) {
    if (!good) return false;
  }
  return true;
}

JoinedWorker::JoinedWorker(RenderTask task, const char* what) : task_(std::move(task)), what_(what) {
  if (gSerial) {
    failed_ = !RunGuarded(task_, what_);
    return;
  }
  try {
    // `failed_` is a plain bool written on the worker, so read it only after Join(), which orders
    // that write before the read.
    thread_ = std::thread([this] { failed_ = !RunGuarded(task_, what_); });
  } catch (const std::system_error& e) {
    ZLOGE(Log(), "[err] pthread_create, rc: %d\n", e.code().value());
    failed_ = !RunGuarded(task_, what_);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][Bokeh] %s: no memory for a thread, running it inline\n", what_);
    failed_ = !RunGuarded(task_, what_);
  }
}

JoinedWorker::~JoinedWorker() { Join(); }

void JoinedWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace bokeh
