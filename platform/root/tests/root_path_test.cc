#include "platform/root_path.h"

#include <android/log.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/log_capture.h"

namespace {

struct Case {
  const char* root;
  const char* path;
  const char* expected;
};

class RootPath : public ::testing::Test {
 protected:
  ~RootPath() override { unsetenv(platform::kRootEnv); }
};

TEST_F(RootPath, PrefixesAbsolutePathsAndRefusesRelativeOnes) {
  const Case cases[] = {
      {"", "/data/preview/1.yuv", "/data/preview/1.yuv"},
      {"/tmp/t", "/data/preview/1.yuv", "/tmp/t/data/preview/1.yuv"},
      {"/tmp/t//", "/sys/a", "/tmp/t/sys/a"},
      {"/", "/sys/a", "/sys/a"},
      {"/tmp/t", "relative/file", ""},
      {"", "relative/file", ""},
      {"/tmp/t", "", ""},
  };
  for (const Case& c : cases) {
    setenv(platform::kRootEnv, c.root, 1);
    EXPECT_EQ(platform::RootPath(c.path), c.expected) << c.root << " " << c.path;
  }
  unsetenv(platform::kRootEnv);
  EXPECT_EQ(platform::RootPath("/dev/x"), "/dev/x");
  EXPECT_EQ(platform::RootPrefix(), "");
}

// On the device ".." at "/" stays at "/": a device path never names a file
// above the root, however many ".." it holds. Everything else is kept as it
// is written (a ".." below a folder may climb through a link there).
TEST_F(RootPath, DotDotStopsAtTheRoot) {
  const Case cases[] = {
      {"/tmp/t", "/..", "/tmp/t/"},
      {"/tmp/t", "/../etc/passwd", "/tmp/t/etc/passwd"},
      {"/tmp/t", "/../../../etc", "/tmp/t/etc"},
      {"/tmp/t", "/./../etc", "/tmp/t/./etc"},
      {"/tmp/t", "//../etc", "/tmp/t//etc"},
      {"/tmp/t", "/data/../../etc", "/tmp/t/data/../etc"},
      {"/tmp/t", "/data/x/../../../../etc/", "/tmp/t/data/x/../../etc/"},
      {"/tmp/t", "/data/../sdcard/a..b/..c", "/tmp/t/data/../sdcard/a..b/..c"},
      {"", "/../etc", "/etc"},
  };
  for (const Case& c : cases) {
    setenv(platform::kRootEnv, c.root, 1);
    EXPECT_EQ(platform::RootPath(c.path), c.expected) << c.root << " " << c.path;
  }
}

// A relative root would put device paths under the working folder: every
// path is refused and the log says why, once per value.
TEST_F(RootPath, RefusesARelativeRootWithAnError) {
  for (const char* root : {"tmp/t", ".", "./root", "../root", "root/"}) {
    platform::LogCapture log;
    setenv(platform::kRootEnv, root, 1);
    EXPECT_EQ(platform::RootPrefix(), std::nullopt) << root;
    EXPECT_EQ(platform::RootPath("/data/preview/1.yuv"), "") << root;
    EXPECT_EQ(platform::RootPath("/dev/x"), "") << root;
    int errors = 0;
    for (const platform::LogRecord& record : log.Records())
      if (record.priority == ANDROID_LOG_ERROR && record.text.find(root) != std::string::npos &&
          record.text.find("not an absolute path") != std::string::npos)
        ++errors;
    EXPECT_EQ(errors, 1) << root;
  }
}

}  // namespace
