/*
 * Writes small pictures through debugimage and checks the files under a fresh temporary root,
 * which SetUp publishes in the environment and TearDown removes. SafeNamePart needs no root and is
 * tested without the fixture.
 */
#include "debugimage/debugimage.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "platform/root_path.h"

namespace {

class DebugImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/debugimage.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv(platform::kRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(platform::kRootEnv);
    std::filesystem::remove_all(root_);
  }
  std::string root_;
};

TEST_F(DebugImageTest, WritesADecodablePictureOwnerOnlyUnderTheRoot) {
  cv::Mat picture(24, 32, CV_8UC3, cv::Scalar(10, 200, 30));
  // The header shares the pixels of picture, which therefore has to outlive it.
  IplImage header = cvIplImage(picture);
  ASSERT_TRUE(debugimage::Write("/data/preview/1_front.bmp", &header, ".bmp"));
  const std::string file = root_ + "/data/preview/1_front.bmp";
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  cv::Mat back = cv::imread(file);
  ASSERT_EQ(back.size(), picture.size());
  // BMP is lossless, so the largest difference must be exactly 0; the default ".jpg" could not
  // promise that.
  EXPECT_EQ(cv::norm(back, picture, cv::NORM_INF), 0.0);
}

TEST_F(DebugImageTest, RefusesWhatCannotBeEncodedOrWritten) {
  cv::Mat picture(8, 8, CV_8UC1, cv::Scalar(7));
  IplImage header = cvIplImage(picture);
  EXPECT_FALSE(debugimage::Write("/data/preview/x.jpg", nullptr));
  EXPECT_FALSE(debugimage::Write("/data/preview/x.unknown", &header, ".unknown"));
  std::filesystem::create_directories(root_ + "/data");
  // The link leads to an existing folder, so the write has to fail because of the link itself.
  ASSERT_EQ(symlink("/tmp", (root_ + "/data/preview").c_str()), 0);
  EXPECT_FALSE(debugimage::Write("/data/preview/x.jpg", &header));
}

TEST(DebugImageName, KeepsOnlyNameCharacters) {
  EXPECT_EQ(debugimage::SafeNamePart("IMG_01-a"), "IMG_01-a");
  // The two dots and the slash each become '_', which gives the three in front.
  EXPECT_EQ(debugimage::SafeNamePart("../a b/c.jpg"), "___a_b_c_jpg");
  EXPECT_EQ(debugimage::SafeNamePart(nullptr), "");
}

}  // namespace
