// The calibration and offset files under /data/misc are never written,
// replaced or deleted through a link planted anywhere below the root.
#include <errno.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "AccOffsetFile.h"
#include "CalibratorFile.h"
#include "ownedpath/ownedpath_testing.h"
#include "sensor_tree.h"

namespace {

constexpr const char* kOwnedMagFile = "/data/misc/cw_calibrator_mag.ini";

class OwnedFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(tree_.Path("/data/misc")); }
  sensortest::SensorTree tree_;
  ownedpath::OutsideFolder outside_{tree_.root() + "-outside", {"cw_calibrator_mag.ini", "AccOffset.txt"}};
  const int values_[kCalibratorMagValues] = {1, 2, 3};
};

TEST_F(OwnedFiles, NoLinkBelowTheRootIsFollowed) {
  for (const std::string level : {"/data", "/data/misc", kOwnedMagFile}) {
    SCOPED_TRACE(level);
    const bool isFile = level == kOwnedMagFile;
    std::filesystem::remove_all(tree_.Path("/data"));
    std::filesystem::create_directories(tree_.Path("/data/misc"));
    ownedpath::PlantLink(outside_.path() + (isFile ? "/cw_calibrator_mag.ini" : ""), tree_.Path(level));
    if (isFile) ownedpath::PlantLink(outside_.path() + "/AccOffset.txt", tree_.Path("/data/misc/AccOffset.txt"));
    cw_save_calibrator_file(CW_CALIBRATOR_MAG, kOwnedMagFile, values_);
    cw_save_file(kOwnedMagFile, "text");
    // The offset file outside does not parse: read, it would be deleted.
    _ACCPRMS prms{};
    EXPECT_EQ(LoadParametersAcc(&prms), 0);
    EXPECT_TRUE(outside_.Unchanged());
  }
}

TEST_F(OwnedFiles, ADotDotBelowALinkIsRefused) {
  ownedpath::PlantLink(outside_.path(), tree_.Path("/data/misc/link"));
  EXPECT_EQ(cw_save_file("/data/misc/link/../cw_calibrator_mag.ini", "text"), -EINVAL);
  EXPECT_LT(cw_save_calibrator_file(CW_CALIBRATOR_MAG, "/data/misc/link/../link/keep", values_), 0);
  EXPECT_TRUE(outside_.Unchanged());
  EXPECT_FALSE(tree_.Exists(kOwnedMagFile));
}

// The root itself may be reached through a link; the calibration is then
// replaced whole and read back.
TEST_F(OwnedFiles, TheRootMayBeALink) {
  const std::string linkedRoot = tree_.root() + "-link";
  std::filesystem::create_symlink(tree_.root(), linkedRoot);
  setenv("HANDSET_ROOT", linkedRoot.c_str(), 1);
  ASSERT_EQ(cw_save_calibrator_file(CW_CALIBRATOR_MAG, kOwnedMagFile, values_), 0);
  int back[kCalibratorMagValues] = {};
  EXPECT_EQ(cw_read_calibrator_file(CW_CALIBRATOR_MAG, kOwnedMagFile, back), 0);
  EXPECT_EQ(back[2], 3);
  EXPECT_EQ(cw_save_file("/data/misc/note.txt", "text"), 0);
  setenv("HANDSET_ROOT", tree_.root().c_str(), 1);
  std::filesystem::remove(linkedRoot);
  EXPECT_EQ(tree_.Read("/data/misc/note.txt"), "text\n");
}

}  // namespace
