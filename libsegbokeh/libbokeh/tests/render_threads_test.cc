// The renderer's worker threads with memory short: a thread whose own record
// cannot be had runs its task on the calling thread, and every thread started
// is joined, whichever start fails.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <vector>

#include "RenderThreads.h"
#include "failalloc/failalloc.h"
#include "failcalls/failcalls.h"
#include "platform/log_capture.h"

namespace {

TEST(RenderThreads, EveryTaskRunsWhenAThreadCannotStart) {
  // k: the calling thread's k-th block from the call on is refused: the
  // call's own bookkeeping first (it then fails before any task runs), then
  // the threads' records (the task runs here instead). A thread left
  // unjoined would end the process.
  int inline_runs = 0;
  for (long k = 0; k < 8; ++k) {
    std::atomic<int> ran{0};
    std::vector<bokeh::RenderTask> tasks(4, [&ran] { ++ran; });
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kOperatorNew);
    bool ok = false;
    bool threw = false;
    try {
      ok = bokeh::RunJoined(tasks, "test");
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool refused = failalloc::Stop() != 0;
    if (threw) {
      EXPECT_EQ(ran.load(), 0) << k;
    } else {
      EXPECT_TRUE(ok) << k;
      EXPECT_EQ(ran.load(), 4) << k;
      if (refused) ++inline_runs;
    }
  }
  EXPECT_GT(inline_runs, 0) << "no thread's record was refused";
}

TEST(RenderThreads, AWorkerThatCannotStartRunsInline) {
  for (long k = 0; k < 4; ++k) {
    bool ran = false;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kOperatorNew);
    {
      bokeh::JoinedWorker worker([&ran] { ran = true; }, "test");
      worker.Join();
      EXPECT_FALSE(worker.Failed()) << k;
    }
    failalloc::Stop();
    EXPECT_TRUE(ran) << k;
  }
}

// A thread the system refuses (pthread_create answering EAGAIN) is logged
// with its code and its task runs on the calling thread, for the tile
// threads and for a worker alike.
TEST(RenderThreads, AThreadTheSystemRefusesRunsInline) {
  {
    std::atomic<int> ran{0};
    std::vector<bokeh::RenderTask> tasks(3, [&ran] { ++ran; });
    platform::LogCapture log;
    failcalls::Failing refused(failcalls::kPthreadCreate, EAGAIN, 2, 1);
    EXPECT_TRUE(bokeh::RunJoined(tasks, "test"));
    EXPECT_EQ(ran.load(), 3);
    EXPECT_EQ(failcalls::Seen(failcalls::kPthreadCreate), 3);
    EXPECT_TRUE(log.Contains("[err] pthread_create, rc: 11"));
  }
  {
    bool ran = false;
    platform::LogCapture log;
    failcalls::Failing refused(failcalls::kPthreadCreate, EAGAIN);
    bokeh::JoinedWorker worker([&ran] { ran = true; }, "test");
    worker.Join();
    EXPECT_FALSE(worker.Failed());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains("[err] pthread_create, rc: 11"));
  }
}

}  // namespace
