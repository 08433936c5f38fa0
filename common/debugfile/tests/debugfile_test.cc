#include "debugfile/debugfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/root_path.h"

namespace {

class DebugFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/debugfile.XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv(platform::kRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(platform::kRootEnv);
    std::filesystem::remove_all(root_);
  }
  std::string root_;
};

TEST_F(DebugFileTest, WritesOwnerOnlyUnderTheRootAndReadsBackExactSizes) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  ASSERT_TRUE(debugfile::Write("/data/preview/1_buffer.yuv", data.data(), data.size()));
  struct stat st;
  ASSERT_EQ(stat((root_ + "/data/preview/1_buffer.yuv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::vector<uint8_t> back = {9};
  int fd = debugfile::OpenForRead("/data/preview/1_buffer.yuv");
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(debugfile::ReadExactly(fd, 6, &back));
  EXPECT_EQ(back, std::vector<uint8_t>{9});
  ASSERT_TRUE(debugfile::ReadExactly(fd, 5, &back));
  EXPECT_EQ(back, data);
  close(fd);
  EXPECT_LT(debugfile::OpenForRead("/data/preview/missing"), 0);
}

TEST_F(DebugFileTest, NeverWritesOrReadsThroughALink) {
  std::filesystem::create_directories(root_ + "/data/preview");
  const std::string target = root_ + "/elsewhere";
  std::ofstream(target) << "keep";
  symlink(target.c_str(), (root_ + "/data/preview/link").c_str());
  const char byte = 'x';
  EXPECT_FALSE(debugfile::Write("/data/preview/link", &byte, 1));
  EXPECT_LT(debugfile::OpenForRead("/data/preview/link"), 0);
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

TEST_F(DebugFileTest, TextDumpsAndBaseNames) {
  FILE* f = debugfile::OpenText("/data/preview/similarity.txt");
  ASSERT_NE(f, nullptr);
  fputs("0.5\n", f);
  fclose(f);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/data/preview/similarity.txt"));

  EXPECT_EQ(debugfile::BaseName("../../etc/passwd"), "passwd");
  EXPECT_EQ(debugfile::BaseName("face.fb"), "face.fb");
  EXPECT_EQ(debugfile::BaseName("dir/.."), "");
  EXPECT_EQ(debugfile::BaseName("dir/"), "");
  EXPECT_EQ(debugfile::BaseName(nullptr), "");
}

}  // namespace
