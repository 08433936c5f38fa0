// Worker threads of the renderer: every task gets its own joinable thread and
// all of them are joined before the call returns. A task whose thread cannot
// start runs on the calling thread; an exception never leaves a worker (it is
// logged and the call reports failure).
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace bokeh {

using RenderTask = std::function<void()>;

// True when every task finished without throwing.
bool RunJoined(const std::vector<RenderTask>& tasks, const char* what);

// With serial rendering set, RunJoined runs the tasks one after the other on
// the calling thread (one layer thread, one tile thread). For tests and
// benchmarks that compare the two; the renderer's output is the same.
void SetSerialRendering(bool serial);
bool SerialRendering();

}  // namespace bokeh

namespace bokeh {

// One task on its own thread from construction to Join() (or destruction);
// runs inline when the thread cannot start. Failed() after Join() tells
// whether the task threw.
class JoinedWorker {
 public:
  JoinedWorker(RenderTask task, const char* what);
  ~JoinedWorker();
  JoinedWorker(const JoinedWorker&) = delete;
  JoinedWorker& operator=(const JoinedWorker&) = delete;
  void Join();
  bool Failed() const { return failed_; }

 private:
  RenderTask task_;
  const char* what_;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace bokeh
