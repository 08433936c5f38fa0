/*
 * Exercises DumpDebugInfo inside a temporary root directory, where it writes numbered image files
 * only while a system property is on. One test dumps before and after switching the property, then
 * checks the names, the numbering and the file permissions.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <platform/root_testing.h>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

class DebugDump : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ + "/data/preview");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/data/preview"))
      names.push_back(e.path().filename().string());
    return names;
  }
  platform::ScopedRoot scopedRoot_;
  // Members are initialised in declaration order, so scopedRoot_ must stay above root_, which
  // reads its path.
  const std::string root_ = scopedRoot_.path();
};

TEST_F(DebugDump, OnlyWithThePropertyOwnerOnlyUnderBuiltNames) {
  CStillHumanSegment seg(64, 48);
  seg.SetFrontImageName("../../front");
  std::vector<unsigned char> mask(64 * 48, 255);
  char tag[] = "mask/x";
  seg.DumpDebugInfo(1, mask.data(), 64, 48, tag, false, nullptr, 1, nullptr, 0, nullptr);
  EXPECT_TRUE(Files().empty());

  ASSERT_EQ(0, property_set("persist.debug.camera.stillseg", "1"));
  seg.DumpDebugInfo(1, mask.data(), 64, 48, tag, false, nullptr, 1, nullptr, 0, nullptr);
  cv::Mat bgr(48, 64, CV_8UC3, cv::Scalar(1, 2, 3));
  IplImage image = cvIplImage(bgr);
  char caption[] = "hello";
  seg.DumpDebugInfo(3, &image, 64, 48, tag, true, &image, 0, caption, 0, nullptr);
  seg.DumpDebugInfo(2, mask.data(), 64, 48, tag, false, nullptr, 0, nullptr, 0, nullptr);  // unknown kind
  std::vector<std::string> files = Files();
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  // The first dump without the property took no number.
  ASSERT_EQ((std::vector<std::string>{"______front_mask_x_1.bmp", "______front_mask_x_2.jpg"}), files);
  for (const std::string& f : files) {
    struct stat st;
    ASSERT_EQ(0, stat((root_ + "/data/preview/" + f).c_str(), &st));
    // Only the owner may read and write. In the names, the six characters of "../../" and the
    // slash in the tag all became underscores, which keeps the files in the preview directory.
    EXPECT_EQ(0600u, st.st_mode & 0777) << f;
    EXPECT_GT(st.st_size, 0) << f;
  }
  ASSERT_EQ(0, property_set("persist.debug.camera.stillseg", "0"));
}

}  // namespace
