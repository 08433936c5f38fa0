// Debug images of the boundary matting: only with the debug property, under
// the configured root, owner-only, never through a link.
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <platform/root_testing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boundary_scene.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;

namespace {

// Each test gets its own scene and root, builds a CBoundaryMatting from them, and checks which
// files its save calls leave under data/. SetUp() must run first, because the constructor calls in
// the tests read the mask and image it fills.
class BoundaryDebugImages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ + "/data");
    s_.width = 64;
    s_.height = 48;
    s_.headX = 32;
    s_.headY = 20;
    s_.headA = 10;
    s_.headB = 10;
    s_.shoulderY = 40;
    s_.Build();
    mask_ = s_.coarse;
    ipl_ = AsIpl(s_.frame);
  }
  std::string File(const std::string& name) const { return root_ + "/data/" + name; }
  platform::ScopedRoot scopedRoot_;
  // Initialised from scopedRoot_, so it must stay declared after it: members are constructed in
  // declaration order.
  const std::string root_ = scopedRoot_.path();
  Scene s_;
  std::vector<unsigned char> mask_;
  IplImage ipl_;
};

TEST_F(BoundaryDebugImages, WrittenOnlyWithTheProperty) {
  // The last argument, 3, comes back as the first number in the file names, _QEV_img_3_n.jpg.
  CBoundaryMatting bm(s_.width, s_.height, mask_.data(), &s_.faces, &ipl_, 3);
  ASSERT_EQ(property_set("persist.debug.camera.humanseg", "0"), 0);
  // A save with the property off must not use up a number either: the first one written below is
  // still expected as 0.
  bm.SaveDebugImage(mask_.data());
  EXPECT_FALSE(std::filesystem::exists(File("_QEV_img_3_0.jpg")));

  ASSERT_EQ(property_set("persist.debug.camera.humanseg", "1"), 0);
  bm.SaveDebugImage(mask_.data());
  bm.SaveDebugImage(&ipl_);
  char text[] = "note";
  bm.SaveDebugImage_addword(&ipl_, text);
  bm.SaveDebugImage_ColorSrcImage_Fusion_Mask_Iplimage(&ipl_, mask_.data(), 0.5f, 0.5f);
  // The four calls above write one file each and share one counter, so the numbers run 0 to 3
  // whichever overload was used.
  for (int n = 0; n < 4; ++n) {
    const std::string path = File("_QEV_img_3_" + std::to_string(n) + ".jpg");
    struct stat st;
    // Fatal on failure, since st is not filled in when stat fails and the checks below read it.
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_GT(st.st_size, 100);
  }
  EXPECT_EQ(bm.m_debug_count, 4);
  ASSERT_EQ(property_set("persist.debug.camera.humanseg", "0"), 0);
}

TEST_F(BoundaryDebugImages, DoesNotFollowALink) {
  CBoundaryMatting bm(s_.width, s_.height, mask_.data(), &s_.faces, &ipl_, 0);
  const std::string target = root_ + "/elsewhere";
  // The link takes the name the first save will use and dangles, so a write that followed it would
  // create the target.
  ASSERT_EQ(symlink(target.c_str(), File("_QEV_img_0_0.jpg").c_str()), 0);
  ASSERT_EQ(property_set("persist.debug.camera.humanseg", "1"), 0);
  bm.SaveDebugImage(mask_.data());
  EXPECT_FALSE(std::filesystem::exists(target));
  // The save that met the link still used number 0, so this one lands on 1.
  bm.SaveDebugImage(mask_.data());
  EXPECT_TRUE(std::filesystem::exists(File("_QEV_img_0_1.jpg")));
  ASSERT_EQ(property_set("persist.debug.camera.humanseg", "0"), 0);
}

TEST_F(BoundaryDebugImages, FrontNameIsCutTo255) {
  CBoundaryMatting bm(s_.width, s_.height, mask_.data(), &s_.faces, &ipl_, 0);
  // 300 characters, of which the first 255 must remain.
  const std::string name(300, 'n');
  bm.SetFrontImageName(name.c_str());
  EXPECT_EQ(std::string(bm.m_debugFrontName), name.substr(0, 255));
}

}  // namespace
