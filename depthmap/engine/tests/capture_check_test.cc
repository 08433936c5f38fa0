// The capture condition check and the calibration data: which code a pair of
// shots gets, where it is written, and which calibration blocks pass.
#include <android/log.h>
#include <failcalls/failcalls.h>
#include <platform/log_capture.h>
#include <stereodepth/stereodepth_testing.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PhotoFixture.h"
#include "TexturedPhoto.h"

namespace depthmap::testing {
namespace {

using android::kDualLensFailure;
using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::Layout;
using hybridjpeg::MakerRecord;

constexpr int kW = 1280, kH = 720;
// Stands in the condition word before a check. It differs from each code the tests expect, so an
// untouched word can be told from a written one.
constexpr int32_t kConditionSentinel = 0x7777;

// Copied with memcpy because the word may lie at an unaligned offset in the photo.
int32_t WordAt(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, &b[at], 4);  // little-endian host
  return v;
}

// Runs single steps of the engine without a full request. The photo is built and parsed for real,
// while planes, size and time gap are set by hand, so a test decides exactly what the condition
// check sees.
class CaptureCheckTest : public PhotoTest {
 protected:
  // A split engine on a photo with a condition record, its planes filled with
  // one luma level each (chroma 128).
  android::sp<android::LightDualLens> PreparedEngine(uint8_t mainLevel, uint8_t subLevel, int64_t gapMs) {
    HybridJpegBuilder b;
    b.records = {MakerRecord::Condition(kConditionSentinel), MakerRecord::Tag3D(0)};
    // Kept as the reference for the file's later content. Another call replaces both the photo and
    // its layout, so comparisons belong to the latest engine.
    photo_ = b.Build(&layout_);
    auto engine = Engine(photo_);
    engine->checkIfdepthMapAttached(false);
    engine->mHybrid.reset(new android::tagHybridImageStr{});
    EXPECT_EQ(engine->imageParser(engine->mImagePath, *engine->mHybrid), 0);
    engine->mWidth = kW;
    engine->mHeight = kH;
    engine->mFrameDiffTime = gapMs;
    // The engine takes over the malloc'ed planes. Their size has to agree with mWidth and mHeight
    // above: three full planes of 1280 x 720.
    engine->mMainPlanes.reset(Planes(mainLevel));
    engine->mSubPlanes.reset(Planes(subLevel));
    return engine;
  }

  // One luma plane followed by two chroma planes of the same size, 3 * 921600 = 2764800 bytes. The
  // chroma value 128 is neutral.
  static uint8_t* Planes(uint8_t luma) {
    const size_t n = size_t(kW) * kH;
    uint8_t* planes = static_cast<uint8_t*>(std::malloc(3 * n));
    std::memset(planes, luma, n);
    std::memset(planes + n, 128, 2 * n);
    return planes;
  }

  Bytes photo_;
  Layout layout_;
};

// Both limits are inclusive: a score of 40 and a gap of 100 ms still pass. The score is the
// distance between the two luma levels whichever is brighter, as 100 against 140 and 140 against
// 100 show. Exposure alone gives 102, the gap alone 103 and both together 104.
TEST_F(CaptureCheckTest, ExposureAndTimeGapGiveTheirCodesWrittenIntoTheMakerBlock) {
  struct Case {
    const char* name;
    uint8_t mainLevel, subLevel;
    int64_t gapMs;
    bool unsupported;
    int32_t code;
  };
  const Case cases[] = {
      {"score 40, 100 ms", 100, 140, 100, false, 0},
      {"score 41, 101 ms", 100, 141, 101, false, 104},
      {"score 41, 100 ms", 100, 141, 100, false, 102},
      {"score 40, 101 ms", 140, 100, 101, false, 103},
      {"unsupported main size", 100, 100, 0, true, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = PreparedEngine(c.mainLevel, c.subLevel, c.gapMs);
    engine->mResolutionUnsupported = c.unsupported;
    // Called directly on the test's thread, so its results can be read as soon as it returns. The
    // flat main plane has no texture, so no cover is reported and the codes come from exposure,
    // gap and size.
    engine->threadFuncCase3(nullptr);
    EXPECT_TRUE(engine->mHandCoverDone);
    EXPECT_EQ(engine->mConditionSet.load(), c.code != 0);
    const Bytes after = ReadPhoto();
    ASSERT_EQ(after.size(), photo_.size());
    // Code 0 means nothing is written at all: the word keeps the sentinel and is not set to 0.
    EXPECT_EQ(WordAt(after, size_t(engine->mConditionOffset)), c.code != 0 ? c.code : kConditionSentinel);
    Bytes rest = after;
    // Puts the original four bytes back into the copy. If the rest of the file is untouched, the
    // copy then equals the original photo.
    std::memcpy(&rest[size_t(engine->mConditionOffset)], &photo_[size_t(engine->mConditionOffset)], 4);
    EXPECT_EQ(rest, photo_) << "only the condition word may change";
  }
}

// Levels 100 and 200 give a score far above 40, so a condition is certain. What is tested is where
// its code may be written.
TEST_F(CaptureCheckTest, AConditionOffsetOutsideTheMakerBlockIsNotWritten) {
  auto engine = PreparedEngine(100, 200, 0);
  // Points into the secondary image, where writing a code would damage picture data. The file must
  // stay as it was, yet the condition still counts.
  engine->mConditionOffset = int32_t(layout_.secondary + 8);
  platform::LogCapture logs;
  engine->threadFuncCase3(nullptr);
  EXPECT_TRUE(engine->mConditionSet) << "the request still stops";
  EXPECT_EQ(ReadPhoto(), photo_);
  EXPECT_TRUE(logs.Contains("outside the maker block"));

  // Without a condition record there is nothing to stop.
  engine = PreparedEngine(100, 200, 0);
  // Offset 0 stands for a photo without a condition record. The same exposure difference then
  // neither sets the flag nor changes the file.
  engine->mConditionOffset = 0;
  engine->threadFuncCase3(nullptr);
  EXPECT_FALSE(engine->mConditionSet);
  EXPECT_EQ(ReadPhoto(), photo_);
}

// A condition found while the stereo engine computes aborts the computation;
// found before or after it, there is nothing to abort.
TEST_F(CaptureCheckTest, AConditionFoundWhileTheEngineComputesAbortsIt) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "engine computing" : "engine idle");
    // Clears the calls recorded in the previous round, so the count below belongs to this one
    // alone.
    stereodepth::Reset();
    auto engine = PreparedEngine(100, 141, 100);  // exposure score 41: condition 102
    // Only the flag is set and no computation runs behind it. The check therefore has to decide on
    // the abort from this flag.
    engine->mEngineRunning = running;
    platform::LogCapture logs;
    engine->threadFuncCase3(nullptr);
    EXPECT_TRUE(engine->mConditionSet);
    // The code reaches the photo in both rounds; only the abort depends on the engine running.
    EXPECT_EQ(WordAt(ReadPhoto(), size_t(engine->mConditionOffset)), 102);
    const std::vector<std::string> calls = stereodepth::Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "alDE_Abort_SDE_TWO"), running ? 1 : 0);
    EXPECT_EQ(logs.Contains(ANDROID_LOG_WARN, "LightDualLens",
                            "abort depth calculation for AE/frame unsync or something else"),
              running);
    // Taken back by hand, as there is no computation that would clear it, before the engine is
    // released.
    engine->mEngineRunning = false;
  }
}

TEST_F(CaptureCheckTest, ExposureScoreEdges) {
  auto engine = PreparedEngine(0, 0, 0);
  const size_t n = size_t(kW) * kH;
  std::vector<uint8_t> lit(n, 120), dark(n, 0);
  // A missing plane or a zero size gives -1, which differs from every valid score because scores
  // start at 0.
  EXPECT_EQ(engine->calculateDiffScore(nullptr, lit.data(), kW, kH, kW, kH), -1);
  EXPECT_EQ(engine->calculateDiffScore(lit.data(), lit.data(), 0, kH, kW, kH), -1);
  {
    // A secondary image no larger than its crop margins (72 rows, 128 columns
    // each side at this size) leaves no region to average.
    platform::LogCapture logs;
    EXPECT_EQ(engine->calculateDiffScore(lit.data(), lit.data(), kW, kH, 256, 144), -1);
    EXPECT_TRUE(logs.Contains("Error, divide 0"));
  }
  EXPECT_EQ(engine->calculateDiffScore(lit.data(), lit.data(), kW, kH, kW, kH), 0);
  // Two black images count as equally exposed, although there is no light in either to compare.
  EXPECT_EQ(engine->calculateDiffScore(dark.data(), dark.data(), kW, kH, kW, kH), 0);
  // A black secondary image against a lit main one fails the check.
  EXPECT_GT(engine->calculateDiffScore(lit.data(), dark.data(), kW, kH, kW, kH), 40);
  // Only the secondary image's crop counts: its margins may hold anything.
  std::vector<uint8_t> framed(n, 255);
  // Fills rows 72 to 647 and columns 128 to 1151 with the main image's level and leaves 255 around
  // them. A margin that leaked into the average would move the score away from 0.
  for (int y = 72; y < kH - 72; ++y) std::memset(&framed[size_t(y) * kW + 128], 120, kW - 256);
  EXPECT_EQ(engine->calculateDiffScore(lit.data(), framed.data(), kW, kH, kW, kH), 0);
}

// A cover needs texture in the main image and none in the secondary one. Two textured images pass
// even when they differ, and a flat main image gives 0 because there is nothing to measure
// against.
TEST_F(CaptureCheckTest, AGreySecondaryRegionAgainstATexturedMainIsACover) {
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  const cv::Mat textured = cvext::testing::TexturedPhoto(cv::Size(kW, kH), 1);
  // The transposed picture is 720 wide and 1280 high, so it is resized to the main size below. The
  // result is textured but unlike the main picture.
  const cv::Mat otherTexture = cvext::testing::TexturedPhoto(cv::Size(kW, kH), 1).t();
  cv::Mat sameScene;
  cv::resize(otherTexture, sameScene, cv::Size(kW, kH));
  const cv::Mat grey(kH, kW, CV_8UC1, cv::Scalar(128));
  platform::LogCapture logs;
  EXPECT_EQ(engine->handCoverDetect(textured.data, grey.data, kW, kH), 1);
  EXPECT_TRUE(logs.Contains("[Dual] HandCover Detect_ret=1"));
  EXPECT_EQ(engine->handCoverDetect(textured.data, textured.data, kW, kH), 0);
  EXPECT_EQ(engine->handCoverDetect(textured.data, sameScene.data, kW, kH), 0);
  EXPECT_EQ(engine->handCoverDetect(grey.data, textured.data, kW, kH), 0);
  EXPECT_TRUE(logs.Contains("mag_R is 0"));

  // The cover test alone on copies of the luma planes: 0 whatever it finds
  // (the main plane textured, the secondary grey: a cover), -1 without planes.
  EXPECT_EQ(engine->detectHandCover(), -1);
  // The engine has no planes yet at this point, which is what the -1 above and this message stand
  // for.
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "Should not be here."));
  engine->mWidth = kW;
  engine->mHeight = kH;
  // Room for three planes as the engine expects, though only the luma part is filled, since the
  // cover test works on luma.
  engine->mMainPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * size_t(kW) * kH)));
  engine->mSubPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * size_t(kW) * kH)));
  std::memcpy(engine->mMainPlanes.get(), textured.data, size_t(kW) * kH);
  std::memcpy(engine->mSubPlanes.get(), grey.data, size_t(kW) * kH);
  engine->mRotationType = 2;  // 180 degrees: the copies are turned, the planes are not
  EXPECT_EQ(engine->detectHandCover(), 0);
  // The main plane must be unchanged byte for byte, as later steps would otherwise work on a
  // turned picture.
  EXPECT_EQ(std::memcmp(engine->mMainPlanes.get(), textured.data, size_t(kW) * kH), 0);
}

TEST_F(CaptureCheckTest, ACoveredLensStopsTheRequestWithCode105) {
  auto engine = PreparedEngine(0, 128, 0);
  const cv::Mat textured = cvext::testing::TexturedPhoto(cv::Size(kW, kH), 1);
  // Keep the exposures alike: the grey level matches the photo's mean.
  const int mean = int(cv::mean(textured)[0]);
  std::memcpy(engine->mMainPlanes.get(), textured.data, size_t(kW) * kH);
  std::memset(engine->mSubPlanes.get(), mean, size_t(kW) * kH);
  engine->threadFuncCase3(nullptr);
  EXPECT_TRUE(engine->mConditionSet);
  EXPECT_EQ(WordAt(ReadPhoto(), size_t(engine->mConditionOffset)), 105);
}

// The V1 file comes first and the previous file is used only when V1 is absent. A V1 file that is
// too large fails at once: with 65536 bytes the valid 300-byte file beside it is not tried. After
// a failure the size is the default 464.
TEST_F(CaptureCheckTest, CalibrationFilesAreFoundInOrder) {
  struct Case {
    const char* name;
    size_t v1, previous;  // file sizes, 0: no file
    int result;
    int32_t size;
    const char* log;
  };
  const Case cases[] = {
      {"both files", 500, 300, 0, 500, "Read from EMMC [no]"},
      {"previous file only", 0, 300, 0, 300, "Try to get previous cali file"},
      {"no file", 0, 0, kDualLensFailure, 464, "Try to read from EMMC, but, not enabled."},
      {"the largest block", 65535, 0, 0, 65535, "Read from EMMC [no]"},
      {"a file too large for a block", 65536, 300, kDualLensFailure, 464, "is no calibration block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case, so files written for an earlier one cannot be found.
    platform::ScopedRoot fresh;
    // Different fill bytes show below which of the two files was loaded.
    Bytes v1(c.v1, 0x11), previous(c.previous, 0x22);
    if (c.v1) WriteFile("/data/iaf_calibration_dataV1.dat", v1);
    if (c.previous) WriteFile("/data/iaf_calibration_data.dat", previous);
    android::sp<android::LightDualLens> engine = new android::LightDualLens();
    platform::LogCapture logs;
    EXPECT_EQ(engine->getCalibrationData(), c.result);
    EXPECT_EQ(engine->mCaliSize, c.size);
    EXPECT_TRUE(logs.Contains(c.log));
    if (c.result == 0) {
      EXPECT_EQ(engine->mCaliData[0], c.v1 ? 0x11 : 0x22);
    }
  }
}

// A calibration file that is there but cannot be opened counts as no file:
// the default 464 bytes, errno in the log, and no reading from the device.
// Openable again, the file's 500 bytes are read.
TEST_F(CaptureCheckTest, CalibrationFileThatCannotBeOpenedCountsAsNone) {
  WriteFile("/data/iaf_calibration_dataV1.dat", Bytes(500, 0x11));
  {
    android::sp<android::LightDualLens> engine = new android::LightDualLens();
    platform::LogCapture logs;
    // Refuses fopen with EACCES, which is 13 in the log, until the end of this block. The file is
    // written before that, so it exists but cannot be opened, and the engine below opens it
    // normally.
    failcalls::Failing refused(failcalls::kFopen, EACCES);
    EXPECT_EQ(engine->getCalibrationData(), kDualLensFailure);
    EXPECT_EQ(engine->mCaliSize, 464);
    EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "[Dual]Failed to open file. 13"));
    EXPECT_TRUE(logs.Contains("Read from EMMC [yes]"));
    EXPECT_TRUE(logs.Contains("Try to read from EMMC, but, not enabled."));
  }
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  EXPECT_EQ(engine->getCalibrationData(), 0);
  EXPECT_EQ(engine->mCaliSize, 500);
  EXPECT_EQ(engine->mCaliData[0], 0x11);
}

// Two rules apply, chosen by size. A 464-byte block fails if its head is all zero, and byte 7
// alone is enough to pass. For other sizes the first four bytes must be 0 and the fifth must not.
TEST_F(CaptureCheckTest, CalibrationHeadBytes) {
  struct Case {
    const char* name;
    Bytes data;
    bool valid;
    const char* log;
  };
  Bytes zeros464(464, 0), marked464(464, 0), good(100, 0), first(100, 0), second(100, 0), fifth(100, 0);
  marked464[7] = 1;
  good[4] = 9;
  // Byte 4 is set here and in the next line too, so the leading byte is the only reason for the
  // refusal.
  first[0] = 1, first[4] = 9;
  second[2] = 1, second[4] = 9;
  const Case cases[] = {
      {"464 zero head", zeros464, false, "Wrong Calibration Data(464)!! Don't move forward now."},
      {"464 with byte 7 set", marked464, true, nullptr},
      {"other size, good head", good, true, nullptr},
      {"other size, byte 0 set", first, false, "Wrong Calibration Data!! 1st isn't 0."},
      {"other size, byte 2 set", second, false, "Wrong Calibration Data!! first 4 bytes aren't 0."},
      {"other size, byte 4 zero", fifth, false, "Wrong Calibration Data!! 5th byte is 0."},
      {"shorter than the head", Bytes{0, 0, 0, 0, 9}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    android::sp<android::LightDualLens> engine = new android::LightDualLens();
    // Size and data are set together, because the check relies on mCaliSize for the length of the
    // block.
    engine->mCaliSize = int32_t(c.data.size());
    engine->mCaliData.reset(new uint8_t[c.data.size()]);
    std::memcpy(engine->mCaliData.get(), c.data.data(), c.data.size());
    platform::LogCapture logs;
    EXPECT_EQ(engine->checkCalibrationData(), c.valid);
    // Cases without a message check the result alone.
    if (c.log) {
      EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", c.log));
    }
  }

  // A 464-byte block from the maker block goes through the same test.
  HybridJpegBuilder b;
  b.records = {MakerRecord::Calibration(zeros464)};
  auto engine = Engine(b.Build());
  // Here the parser fills in the calibration data from the photo's own record, not the test. The
  // zero head must be refused in the same way.
  engine->checkIfdepthMapAttached(false);
  engine->mHybrid.reset(new android::tagHybridImageStr{});
  ASSERT_EQ(engine->imageParser(engine->mImagePath, *engine->mHybrid), 0);
  EXPECT_FALSE(engine->checkCalibrationData());
}

}  // namespace
}  // namespace depthmap::testing
