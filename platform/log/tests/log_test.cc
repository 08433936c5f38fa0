#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "failalloc/failalloc.h"
#include "platform/log_capture.h"

namespace {

TEST(AndroidLog, CaptureSeesFormattedLinesWithPriorityAndTag) {
  platform::LogCapture capture;
  __android_log_print(ANDROID_LOG_INFO, "brsdk", "value %d of %s", 7, "seven");
  __android_log_write(ANDROID_LOG_ERROR, nullptr, "no tag");
  auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].priority, ANDROID_LOG_INFO);
  EXPECT_EQ(records[0].tag, "brsdk");
  EXPECT_EQ(records[0].text, "value 7 of seven");
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "", "no tag"));
  EXPECT_FALSE(capture.Contains(ANDROID_LOG_INFO, "", "no tag"));
}

TEST(AndroidLog, LongLinesAreCutAtTheBufferSize) {
  platform::LogCapture capture;
  std::string longText(5000, 'x');
  __android_log_print(ANDROID_LOG_DEBUG, "t", "%s", longText.c_str());
  EXPECT_EQ(capture.Records().at(0).text.size(), 1023u);
}

TEST(AndroidLog, LinesFromOtherThreadsAreCaptured) {
  platform::LogCapture capture;
  std::thread worker([] { __android_log_print(ANDROID_LOG_WARN, "w", "from worker"); });
  worker.join();
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_WARN, "w", "from worker"));
}

// Libraries log from their static destructors at exit (a process-wide engine
// going away), while a capture kept to the end of the process (as the JVM
// tests' fixture keeps one) still listens. This object is made before the
// log's registry is first used, so its destructor runs after any destructor
// the registry might have: the line must still reach the capture, and a
// registry that was gone shows as ASan's use-after-free at exit.
struct LogsAtExit {
  ~LogsAtExit() { __android_log_write(ANDROID_LOG_INFO, "exit", "logged from a static destructor"); }
} g_logsAtExit;

TEST(AndroidLog, LinesLoggedAtExitStillReachACaptureKeptToTheEnd) {
  static platform::LogCapture* const kept = new platform::LogCapture();
  __android_log_write(ANDROID_LOG_INFO, "exit", "before exit");
  EXPECT_TRUE(kept->Contains(ANDROID_LOG_INFO, "exit", "before exit"));
}

// Memory short while a capture listens: the line still reaches stderr, the
// capture drops it and says so, and nothing is thrown into the C caller.
TEST(AndroidLog, ALineACaptureCannotCopyIsDroppedAndCounted) {
  platform::LogCapture capture;
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
  int written = 0;
  bool thrown = false;
  try {
    written = __android_log_write(ANDROID_LOG_ERROR, "short", "no memory");
  } catch (...) {
    thrown = true;
  }
  failalloc::Stop();
  EXPECT_FALSE(thrown);
  EXPECT_EQ(written, int(sizeof "E/short: no memory\n") - 1);
  EXPECT_EQ(capture.Dropped(), 1);
  EXPECT_TRUE(capture.Records().empty());
  __android_log_write(ANDROID_LOG_ERROR, "short", "memory back");
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "short", "memory back"));
}

TEST(AndroidLog, NullTextIsRefused) {
  platform::LogCapture capture;
  EXPECT_LT(__android_log_write(ANDROID_LOG_INFO, "t", nullptr), 0);
  EXPECT_TRUE(capture.Records().empty());
}

}  // namespace
