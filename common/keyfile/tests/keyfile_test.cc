/*
 * Runs LoadTable against real files under a temporary root, with a log capture where messages
 * matter. The fixture writes a patterned table at a device path, and Load fills the output with a
 * marker before each call, so a test can tell bytes read, bytes zeroed and bytes left alone apart.
 * The failure cases expect both the status and an all-zero output.
 */
#include "keyfile/keyfile.h"

#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log_capture.h"
#include "platform/root_testing.h"

namespace {

constexpr size_t kSize = keyfile::kMergeKeyTableSize;

class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pattern runs 3, 10, 17 and wraps at a byte: entry 37 is 262, stored as 6. WriteKey uses
    // the same formula, so a full-size file equals table_.
    for (size_t i = 0; i < kSize; ++i) table_[i] = static_cast<uint8_t>(i * 7 + 3);
  }

  // Writes `size` bytes of the test table at a device path under the root.
  void WriteKey(const std::string& device_path, size_t size) {
    const std::string path = platform::RootPath(device_path);
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
  }

  keyfile::Status Load(std::array<uint8_t, kSize>* out) {
    // Neither zeros nor the table, so a call that never touches the buffer fails the comparisons.
    out->fill(0xAA);
    return keyfile::LoadTable(keyfile::kMergeKeyProperty, keyfile::kMergeKeyDefaultPath, out->data(), kSize);
  }

  platform::ScopedRoot scopedRoot_;
  // Members are initialised in declaration order, so scopedRoot_ has to stay above this line.
  const std::string root_ = scopedRoot_.path();
  std::array<uint8_t, kSize> table_{};
};

TEST_F(KeyFileTest, ReadsTheDefaultPathUnderTheRoot) {
  WriteKey(keyfile::kMergeKeyDefaultPath, kSize);
  std::array<uint8_t, kSize> out;
  EXPECT_EQ(Load(&out), keyfile::Status::kOk);
  EXPECT_EQ(out, table_);
}

TEST_F(KeyFileTest, ThePropertyMovesTheFile) {
  // Nothing is written at the default path here, so kOk can only come from the file the property
  // names.
  WriteKey("/vendor/etc/other.key", kSize);
  ASSERT_EQ(property_set(keyfile::kMergeKeyProperty, "/vendor/etc/other.key"), 0);
  std::array<uint8_t, kSize> out;
  EXPECT_EQ(Load(&out), keyfile::Status::kOk);
  EXPECT_EQ(out, table_);

  // A full-size key is written under the relative name as well, so the kMissing comes from the
  // absolute-path rule and not from an absent file.
  ASSERT_EQ(property_set(keyfile::kMergeKeyProperty, "relative.key"), 0);
  WriteKey("relative.key", kSize);
  EXPECT_EQ(Load(&out), keyfile::Status::kMissing);
  std::filesystem::remove("relative.key");
}

TEST_F(KeyFileTest, FailuresLeaveNothingBehindAndNeverLogKeyBytes) {
  struct Case {
    const char* what;
    size_t file_size;  // 0: no file
    keyfile::Status expected;
  };
  // With a 96-byte table, the short and long files hold 95 and 97 bytes, one off on either side.
  const Case cases[] = {
      {"missing", 0, keyfile::Status::kMissing},
      {"short", kSize - 1, keyfile::Status::kWrongSize},
      {"long", kSize + 1, keyfile::Status::kWrongSize},
  };
  for (const Case& c : cases) {
    // Clears the file of the case before; remove returns false without throwing when there is
    // none.
    std::filesystem::remove(platform::RootPath(keyfile::kMergeKeyDefaultPath));
    if (c.file_size) WriteKey(keyfile::kMergeKeyDefaultPath, c.file_size);
    platform::LogCapture logs;
    std::array<uint8_t, kSize> out;
    EXPECT_EQ(Load(&out), c.expected) << c.what;
    EXPECT_EQ(out, (std::array<uint8_t, kSize>{})) << c.what;
    ASSERT_FALSE(logs.Records().empty()) << c.what;
    for (const auto& record : logs.Records()) {
      EXPECT_EQ(record.tag, "KeyFile");
      // These are the first three bytes of the pattern (3, 10, 17), which would show up if the
      // file's bytes were logged raw.
      EXPECT_EQ(record.text.find("\x03\x0a\x11"), std::string::npos) << c.what;
    }
  }
}

TEST_F(KeyFileTest, ADirectoryIsNoKeyFile) {
  // Opening a directory read-only succeeds, so the refusal has to come from the regular-file check
  // after fstat.
  std::filesystem::create_directories(platform::RootPath(keyfile::kMergeKeyDefaultPath));
  std::array<uint8_t, kSize> out;
  EXPECT_EQ(Load(&out), keyfile::Status::kMissing);
  EXPECT_EQ(out, (std::array<uint8_t, kSize>{}));
}

TEST_F(KeyFileTest, AnUnreadableFileIsRefused) {
  std::array<uint8_t, kSize> out;
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  WriteKey(keyfile::kMergeKeyDefaultPath, kSize);
  // With no permission bits the open fails with an error other than ENOENT, which ReadTable maps
  // to kUnreadable.
  chmod(platform::RootPath(keyfile::kMergeKeyDefaultPath).c_str(), 0);
  EXPECT_EQ(Load(&out), keyfile::Status::kUnreadable);
  EXPECT_EQ(out, (std::array<uint8_t, kSize>{}));
}

}  // namespace
