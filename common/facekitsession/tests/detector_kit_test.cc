/*
 * Checks DetectorKit and ApplyDetectionSettings against the kit's testing interface, which can
 * make a named kit call fail. The first test covers a full set-up and a repeated release. The
 * other two walk tables that fail one call at a time and compare the exact message, so a changed
 * wording or step order shows up here. Armed failures live in the kit rather than in a test
 * object, so each case clears its own.
 */
#include "facekitsession/DetectorKit.h"

#include <facekit/facekit_testing.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using facekitsession::DetectorKit;
using facekitsession::KitSizing;

// In field order: a 1280 x 720 frame, smallest face 40, at most 10 faces, density 26, then margins
// of 4096 and 368640 bytes.
const KitSizing kMovieSizing = {1280, 720, 40, 10, 26, 4096, 0x5A000};

bool HoldsEveryHandle(const DetectorKit& kit) {
  return kit.detection() && kit.detectionResult() && kit.parts() && kit.partsResult() && kit.contour() &&
         kit.contourResult();
}

TEST(DetectorKit, CreatesEveryHandleWithTheMarginsAddedAndReleasesThem) {
  DetectorKit kit;
  // Starts non-empty to prove that Create clears the message on success.
  std::string failure = "stale";
  ASSERT_TRUE(kit.Create(kMovieSizing, failure));
  EXPECT_TRUE(failure.empty());
  EXPECT_TRUE(HoldsEveryHandle(kit));
  // Strictly greater, so the kit's own figure must have been added to the margin.
  EXPECT_GT(kit.backupSize(), kMovieSizing.backupMargin);
  EXPECT_GT(kit.workSize(), kMovieSizing.workMargin);
  kit.Release();
  EXPECT_FALSE(kit.detection());
  EXPECT_FALSE(kit.contourResult());
  kit.Release();  // a second release has nothing left to free
}

TEST(DetectorKit, DetectionSettingsStopAtTheFirstKitError) {
  HDETECTION detection = OKAO_CreateDetection();
  ASSERT_NE(detection, nullptr);
  const unsigned int angles[3] = {0x1001, 0, 0};
  const facekitsession::DetectionSettings settings = {0, angles, 0x11011, 50, 720, 26};
  int status = -1;
  std::string failure = "stale";
  EXPECT_TRUE(facekitsession::ApplyDetectionSettings(detection, settings, status, failure));
  EXPECT_EQ(status, OKAO_NORMAL);
  EXPECT_TRUE(failure.empty());

  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"OKAO_SetDtMode", "OKAO_SetDtMode() Error : -3\n"},
      {"OKAO_SetDtAngle", "OKAO_SetDtAngle() Error : -3\n"},
      {"OKAO_SetDtFaceSizeRange", "OKAO_SetDtFaceSizeRange() Error : -3\n"},
      {"OKAO_SetDtStep", "OKAO_SetDtStep() Error : -3\n"},
  };
  // The steps before the failing one still succeed, so the message shows which step stopped the
  // chain.
  for (const Case& c : cases) {
    facekit_fail_call(c.call, OKAO_ERR_PARAM, 0);
    EXPECT_FALSE(facekitsession::ApplyDetectionSettings(detection, settings, status, failure)) << c.call;
    EXPECT_EQ(status, OKAO_ERR_PARAM) << c.call;
    EXPECT_EQ(failure, c.message) << c.call;
    facekit_clear_failures();
  }
  OKAO_DeleteDetection(detection);
}

// Each step that can stop the set-up, with its message; once released, the
// kit can be set up again (the memory areas are the kit's own, process-wide).
TEST(DetectorKit, AFailedStepReportsItselfAndReleasesWhatCameBefore) {
  // The table follows the order of Create. Both contour calls expect the result handle's name,
  // because they share one message.
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"OKAO_GetDtRequiredMovieMemSize", "OKAO_GetDtRequiredMovieMemSize() Error : -4\n"},
      {"OKAO_SetBMemoryArea", "OKAO_SetBMemoryArea() Error : -4\n"},
      {"OKAO_SetWMemoryArea", "OKAO_SetWMemoryArea() Error : -4\n"},
      {"OKAO_CreateDetection", "OKAO_CreateDetection() Error\n"},
      {"OKAO_CreateDtResult", "OKAO_CreateDtResult() Error\n"},
      {"OKAO_PT_CreateHandle", "OKAO_PT_CreateHandle() Error\n"},
      {"OKAO_PT_CreateResultHandle", "OKAO_PT_CreateResultHandle() Error\n"},
      {"OKAO_CT_CreateHandle", "OKAO_CT_CreateResultHandle() Error\n"},
      {"OKAO_CT_CreateResultHandle", "OKAO_CT_CreateResultHandle() Error\n"},
  };
  DetectorKit kit;
  std::string failure;
  for (const Case& c : cases) {
    facekit_fail_call(c.call, OKAO_ERR_MEMORY, 0);
    EXPECT_FALSE(kit.Create(kMovieSizing, failure)) << c.call;
    EXPECT_EQ(c.message, failure) << c.call;
    // Holds for every row, since even the last one leaves the contour result null.
    EXPECT_FALSE(HoldsEveryHandle(kit)) << c.call;
    // Needed before the next round: the same kit is set up again, and Create would overwrite what
    // it still holds.
    kit.Release();
    facekit_clear_failures();
  }
  // After nine stopped set-ups a complete one must still work, which shows that nothing left over
  // blocks the kit.
  EXPECT_TRUE(kit.Create(kMovieSizing, failure)) << failure;
  EXPECT_TRUE(HoldsEveryHandle(kit));
}

}  // namespace
