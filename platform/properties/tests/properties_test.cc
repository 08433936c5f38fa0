/*
 * Checks property_set and property_get against a real store on disk. Each test gets a new fixture,
 * whose temporary root starts without a store, so keys set in one test are unset in the next.
 * Values are read back through Get, which also checks the returned length.
 */
#include "cutils/properties.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/root_testing.h"

namespace {

class PropertiesTest : public ::testing::Test {
 protected:
  std::string Get(const char* key, const char* def = nullptr) {
    char value[PROPERTY_VALUE_MAX];
    const int len = property_get(key, value, def);
    EXPECT_EQ(len, static_cast<int>(strlen(value)));
    return value;
  }
  platform::ScopedRoot scopedRoot_;
  // Must stay declared after scopedRoot_, since members are initialised in declaration order and
  // this one reads its path.
  const std::string root_ = scopedRoot_.path();
};

TEST_F(PropertiesTest, SetThenGetAndDefaults) {
  EXPECT_EQ(Get("persist.debug.camera.x", "dflt"), "dflt");
  EXPECT_EQ(Get("persist.debug.camera.x"), "");
  ASSERT_EQ(property_set("persist.debug.camera.x", "1"), 0);
  EXPECT_EQ(Get("persist.debug.camera.x", "dflt"), "1");
  ASSERT_EQ(property_set("persist.debug.camera.x", "22"), 0);
  EXPECT_EQ(Get("persist.debug.camera.x"), "22");
  // An empty value is stored as an empty file, which property_get treats like an unset key, so the
  // default comes back though the file exists.
  ASSERT_EQ(property_set("persist.debug.camera.x", ""), 0);
  EXPECT_EQ(Get("persist.debug.camera.x", "dflt"), "dflt");
  EXPECT_TRUE(std::filesystem::exists(root_ + "/dev/__properties__/persist.debug.camera.x"));
}

TEST_F(PropertiesTest, ReadOnlyKeysAreSetOnce) {
  ASSERT_EQ(property_set("ro.un", "abc"), 0);
  EXPECT_EQ(property_set("ro.un", "other"), -1);
  EXPECT_EQ(Get("ro.un"), "abc");
}

TEST_F(PropertiesTest, ValueLengthLimit) {
  // 91 characters plus the terminating null fill the 92-byte buffer exactly; one more is refused.
  const std::string longest(PROPERTY_VALUE_MAX - 1, 'v');
  EXPECT_EQ(property_set("k.max", longest.c_str()), 0);
  EXPECT_EQ(Get("k.max"), longest);
  const std::string tooLong(PROPERTY_VALUE_MAX, 'v');
  EXPECT_EQ(property_set("k.long", tooLong.c_str()), -1);
  EXPECT_EQ(Get("k.long", "none"), "none");
}

TEST_F(PropertiesTest, KeysThatAreNotNamesAreRefused) {
  for (const char* key : {"", "../escape", "a/b", ".hidden", "a..b", "sp ace"}) {
    EXPECT_EQ(property_set(key, "1"), -1) << key;
    EXPECT_EQ(Get(key, "d"), "d") << key;
  }
  EXPECT_EQ(property_set(nullptr, "1"), -1);
  // Where "../escape" would land if it were joined to the store's folder unchecked.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/dev/escape"));
}

TEST_F(PropertiesTest, AnotherProcessSeesTheValue) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child inherits HANDSET_ROOT, so it writes to the same store. _exit skips destructors; a
  // normal return would let the child's copy of scopedRoot_ delete the folder before the parent
  // reads it.
  if (child == 0) _exit(property_set("dev.akmd", "from-child") == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get("dev.akmd"), "from-child");
}

}  // namespace
