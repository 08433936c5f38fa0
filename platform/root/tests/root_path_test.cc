#include "platform/root_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

struct Case {
  const char* root;
  const char* path;
  const char* expected;
};

TEST(RootPath, PrefixesAbsolutePathsAndRefusesRelativeOnes) {
  const Case cases[] = {
      {"", "/data/preview/1.yuv", "/data/preview/1.yuv"},
      {"/tmp/t", "/data/preview/1.yuv", "/tmp/t/data/preview/1.yuv"},
      {"/tmp/t//", "/sys/a", "/tmp/t/sys/a"},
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
}

}  // namespace
