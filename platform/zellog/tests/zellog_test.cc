#include "zellog/zellog.h"

#include <gtest/gtest.h>

#include "platform/log_capture.h"

namespace {

// A library may log its first line under a tag from a static destructor at
// exit (an engine going away). This object is made before the mask registry
// is first used, so its destructor runs after any destructor the registry
// might have; a registry that was gone shows as ASan's use-after-free at exit.
struct FirstLineAtExit {
  ~FirstLineAtExit() {
    static zellog::Gate gate("zellog-exit");
    ZLOGI(gate, "first line of the tag, at exit");
  }
} g_firstLineAtExit;

TEST(ZelLog, DefaultMaskAllowsEveryLevelAndIsAskedOnce) {
  platform::LogCapture capture;
  static zellog::Gate gate("zellog-default");
  ZLOGD(gate, "d%d", 1);
  ZLOGI(gate, "i%d", 2);
  ZLOGE(gate, "e%d", 3);
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_DEBUG, "zellog-default", "d1"));
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_INFO, "zellog-default", "i2"));
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "zellog-default", "e3"));
  EXPECT_EQ(zellog_query_count("zellog-default"), 1);
}

TEST(ZelLog, MaskBitsGateEachLevel) {
  zellog_set_mask("zellog-errors", ZELLOG_MASK_ERROR);
  platform::LogCapture capture;
  static zellog::Gate gate("zellog-errors");
  ZLOGD(gate, "debug line");
  ZLOGI(gate, "info line");
  ZLOGE(gate, "error line");
  auto records = capture.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "error line");
}

TEST(ZelLog, NullTagIsTheEmptyTag) {
  zellog_set_mask(nullptr, ZELLOG_MASK_INFO);
  static zellog::Gate gate(nullptr);
  platform::LogCapture capture;
  ZLOGI(gate, "shown");
  ZLOGE(gate, "hidden");
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_INFO, "", "shown"));
  EXPECT_FALSE(capture.Contains("hidden"));
  EXPECT_EQ(zellog_query_count(""), 1);
}

}  // namespace
