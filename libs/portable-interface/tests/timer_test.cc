#include <time.h>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Timer.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

unsigned long long g_nowUs = 0;
unsigned long long FakeUpTime() { return g_nowUs; }

constexpr unsigned long long Ms(unsigned long long ms) { return ms * 1000; }

// Records every firing; an optional action runs inside the callback.
class Recorder : public cIRefObjectImpl<iTimerCallback, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  void OnTimer(unsigned tag, unsigned long long nowUs) override {
    mFired.emplace_back(tag, nowUs);
    if (mAction) mAction(tag);
  }
  std::vector<std::pair<unsigned, unsigned long long>> mFired;
  std::function<void(unsigned)> mAction;
};

// The timer table reads the up-time once, at creation; the clock is set
// to 1000 ms for every test.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nowUs = Ms(1000);
    piSetUpTimeSource(FakeUpTime);
    timer = piCreateTimer();
    recorder = new Recorder;
  }
  void TearDown() override { piSetUpTimeSource(nullptr); }

  std::vector<unsigned> Tags() const {
    std::vector<unsigned> tags;
    for (const auto& fired : recorder->mFired) tags.push_back(fired.first);
    return tags;
  }

  cSmartPtr<iTimer> timer;
  cSmartPtr<Recorder> recorder;
};

TEST_F(TimerTest, TimeoutFiresOnceWhenDue) {
  EXPECT_EQ(piGetUpTimeUS(), Ms(1000));
  EXPECT_EQ(timer->SetTimeout(7, 100, recorder), 1);
  timer->Update(Ms(1099));
  EXPECT_TRUE(recorder->mFired.empty());
  timer->Update(Ms(1100) + 5);
  ASSERT_EQ(recorder->mFired.size(), 1u);
  EXPECT_EQ(recorder->mFired[0], std::make_pair(7u, Ms(1100) + 5));
  timer->Update(Ms(5000));
  EXPECT_EQ(recorder->mFired.size(), 1u);
}

// Periods near 2^64 ms are due never: their due time is held at the end of
// the clock instead of wrapping to one already past.
TEST_F(TimerTest, PeriodsNearTheEndOfTheClockNeverFire) {
  for (unsigned long long period : {~0ull, ~0ull - 999, ~0ull - 1000, ~0ull / 2 + 1}) {
    timer->SetTimeout(1, period, recorder);
    timer->SetInterval(2, period, recorder);
  }
  timer->Update(Ms(1001));
  timer->Update(Ms(1u << 30));
  EXPECT_TRUE(recorder->mFired.empty());
}

TEST_F(TimerTest, IntervalRearmsFromTheFiringUpdate) {
  timer->Update(Ms(1000));
  timer->SetInterval(1, 50, recorder);  // due at 1050
  timer->Update(Ms(1060));              // fires, re-armed at 1110
  timer->Update(Ms(1109));
  EXPECT_EQ(recorder->mFired.size(), 1u);
  timer->Update(Ms(1110));
  EXPECT_EQ(recorder->mFired.size(), 2u);
}

TEST_F(TimerTest, FireInDueOrderNewestFirstAmongEquals) {
  timer->SetTimeout(1, 30, recorder);
  timer->SetTimeout(2, 10, recorder);
  timer->SetTimeout(3, 20, recorder);
  timer->SetTimeout(4, 20, recorder);  // same due time as 3: fires first
  timer->Update(Ms(1030));
  EXPECT_EQ(Tags(), (std::vector<unsigned>{2, 4, 3, 1}));
}

TEST_F(TimerTest, ClearAndIds) {
  platform::LogCapture capture;
  EXPECT_EQ(timer->SetTimeout(1, 10, nullptr), -1);
  EXPECT_TRUE(capture.Contains("piAssert failed:pCb != NULL, "));
  const int first = timer->SetTimeout(1, 10, recorder);
  EXPECT_EQ(first, 1);  // the refused call used no id
  const int second = timer->SetInterval(2, 10, recorder);
  EXPECT_EQ(second, 2);
  timer->Clear(first);
  timer->Clear(99);  // unknown: nothing
  timer->Clear(0);
  EXPECT_TRUE(capture.Contains("piAssert failed:dTimerID > 0, "));
  timer->Update(Ms(1010));
  EXPECT_EQ(Tags(), (std::vector<unsigned>{2}));
  timer->Clear(second);
  timer->Update(Ms(2000));
  EXPECT_EQ(Tags(), (std::vector<unsigned>{2}));
  EXPECT_EQ(timer->SetTimeout(3, 1, recorder), 3);  // ids are never reused
}

// Timers set from a callback are due one period after the previous Update
// (not the current one) and fire in the same walk when they land after it.
TEST_F(TimerTest, TimersAddedAndClearedFromCallbacks) {
  int cleared = 0;
  recorder->mAction = [&](unsigned tag) {
    if (tag == 1) timer->SetTimeout(10, 5, recorder);    // due 1005: after the walk position
    if (tag == 2) timer->SetTimeout(20, 500, recorder);  // due 1500
    if (tag == 3) timer->Clear(cleared);                 // clears the next due timer
  };
  timer->SetTimeout(1, 1, recorder);
  timer->SetTimeout(2, 2, recorder);
  timer->SetTimeout(3, 8, recorder);
  cleared = timer->SetTimeout(4, 9, recorder);
  timer->Update(Ms(1010));
  EXPECT_EQ(Tags(), (std::vector<unsigned>{1, 2, 10, 3}));
  timer->Update(Ms(1499));
  EXPECT_EQ(recorder->mFired.size(), 4u);
  timer->Update(Ms(1500));
  EXPECT_EQ(Tags(), (std::vector<unsigned>{1, 2, 10, 3, 20}));
}

TEST(Clock, RealClocks) {
  piSetUpTimeSource(nullptr);
  const unsigned long long a = piGetUpTimeUS();
  piSleepUS(2000);
  const unsigned long long b = piGetUpTimeUS();
  EXPECT_GE(b - a, 2000u);
  const long long seconds = static_cast<long long>(time(nullptr));
  EXPECT_LE(std::llabs(piGetSystemTimeMS() / 1000 - seconds), 1);
}

}  // namespace
}  // namespace nspi
