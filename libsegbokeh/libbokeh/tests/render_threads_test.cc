// The renderer's worker threads with memory short: a thread whose own record
// cannot be had runs its task on the calling thread, and every thread started
// is joined, whichever start fails.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "RenderThreads.h"
#include "failalloc/failalloc.h"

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

}  // namespace
