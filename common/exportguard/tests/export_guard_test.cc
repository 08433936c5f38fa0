// The boundary guard: a throwing body answers the failure value, releases
// what it held, and says so once in the log.
#define EXPORT_GUARD_TAG "GuardTest"
#include "exportguard/export_guard.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "failalloc/failalloc.h"
#include "platform/log_capture.h"

namespace {

constexpr int kFailed = -7;

struct Released {
  bool* flag;
  ~Released() { *flag = true; }
};

int ThrowsBadAlloc(bool* released) try {
  Released holder{released};
  throw std::bad_alloc();
} EXPORT_GUARD(kFailed)

int ThrowsNothing(int value) try {
  return std::vector<int>(2, value).back();
} EXPORT_GUARD(kFailed)

const char* ThrowsLengthError() try {
  std::string text;
  text.reserve(text.max_size() + 1);
  return "reserved";
} EXPORT_GUARD(nullptr)

int g_calls = 0;
void ThrowsOther() try {
  ++g_calls;
  throw 42;
} EXPORT_GUARD_VOID()

}  // namespace

TEST(ExportGuard, AnswersTheFailureValueAndLogsOnce) {
  platform::LogCapture log;
  bool released = false;
  EXPECT_EQ(ThrowsBadAlloc(&released), kFailed);
  EXPECT_TRUE(released);
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, EXPORT_GUARD_TAG, "ThrowsBadAlloc: std::bad_alloc; answering the failure value"));
}

TEST(ExportGuard, PassesAnswersThroughWhenNothingThrows) {
  platform::LogCapture log;
  EXPECT_EQ(ThrowsNothing(5), 5);
  EXPECT_TRUE(log.Records().empty());
}

TEST(ExportGuard, CatchesEveryKindOfException) {
  platform::LogCapture log;
  EXPECT_EQ(ThrowsLengthError(), nullptr);
  ThrowsOther();
  EXPECT_EQ(g_calls, 1);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, EXPORT_GUARD_TAG, "ThrowsLengthError: "));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, EXPORT_GUARD_TAG, "ThrowsOther: an exception that is not a std::exception"));
}

// Memory gone for good: the exception still reaches the guard (the C++
// runtime's emergency pool), its report cannot be copied into the capture,
// and the function answers its failure value all the same.
TEST(ExportGuard, AnswersTheFailureValueWithEveryBlockRefused) {
  platform::LogCapture log;
  bool released = false;
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
  const int answer = ThrowsBadAlloc(&released);
  const long refused = failalloc::Stop();
  EXPECT_EQ(answer, kFailed);
  EXPECT_TRUE(released);
  EXPECT_GE(refused, 1);  // the report's copy into the capture
  EXPECT_EQ(log.Dropped(), 1);
}
