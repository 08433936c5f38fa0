// The depth side of a request on stereo photos in a temporary root: the
// stereo engine's disparity, the hole-filled map, the bokeh image and the
// depth block appended to the photo.
#include <android/log.h>
#include <duallens/SegmentEngine.h>
#include <lz4.h>
#include <platform/log_capture.h>
#include <stereodepth/alDE_SDE_TWO.h>
#include <stereodepth/stereodepth_testing.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "../src/FilledDepth.h"
#include "PhotoFixture.h"
#include "TexturedPhoto.h"
#include "convert/ImageOps.h"
#include "photo/DepthBlock.h"
#include "photo/Scramble.h"

namespace depthmap::testing {
namespace {

using android::kDepthAborted;
using android::kDepthDone;
using android::kDepthFailed;
using android::MallocPtr;
using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::Layout;
using hybridjpeg::MakerRecord;
using hybridjpeg::RgbImage;

constexpr int kW = 1280, kH = 720;
// The nearer rectangle of the upright scene and the two disparities (pixels).
const cv::Rect kNear(200, 100, 300, 240);
constexpr int kPlaneShift = 6, kNearShift = 22;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

Bytes CalibrationBlock() {
  Bytes c(464);
  for (size_t i = 0; i < c.size(); ++i) c[i] = uint8_t(i * 13 + 1);
  return c;
}

RgbImage FromMat(const cv::Mat& rgb) { return {rgb.cols, rgb.rows, Bytes(rgb.data, rgb.data + rgb.total() * 3)}; }

// The stored main and secondary images of an upright scene (RGB): the
// secondary camera sees every point kPlaneShift pixels to the left, the
// rectangle kNearShift; stored turned so that `type` makes them upright.
std::pair<RgbImage, RgbImage> StereoPair(int type) {
  const RgbImage photo = PhotoPixels(kW + 64, kH);
  const cv::Mat wide(kH, kW + 64, CV_8UC3, const_cast<uint8_t*>(photo.rgb.data()));
  cv::Mat main = wide.colRange(0, kW).clone(), sub(kH, kW, CV_8UC3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int shift = kNear.contains(cv::Point(x + kNearShift, y)) ? kNearShift : kPlaneShift;
      sub.at<cv::Vec3b>(y, x) = wide.at<cv::Vec3b>(y, x + shift);
    }
  // Stored images are turned back by the rotation the decoder applies.
  auto stored = [type](const cv::Mat& upright) {
    cv::Mat out;
    switch (type) {
      case 1: cv::rotate(upright, out, cv::ROTATE_90_CLOCKWISE); break;
      case 2: cv::rotate(upright, out, cv::ROTATE_180); break;
      case 3: cv::rotate(upright, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
      default: out = upright.clone();
    }
    return out;
  };
  return {FromMat(stored(main)), FromMat(stored(sub))};
}

class DepthSideTest : public PhotoTest {
 protected:
  void SetUp() override {
    stereodepth::Reset();
    android::SegmentEngine::ScriptFaces({});
    android::SegmentEngine::ScriptModes(0, android::SegmentEngine::kDmMode856x480);
  }

  Bytes StereoPhoto(int type, std::vector<MakerRecord> extra = {}) {
    const auto pair = StereoPair(type);
    HybridJpegBuilder b;
    b.mainPixels = pair.first;
    b.secondary = hybridjpeg::JpegFromRgb(pair.second, 92);
    b.records = {MakerRecord::Condition(0), MakerRecord::Calibration(CalibrationBlock()), MakerRecord::Tag3D(0),
                 MakerRecord::Orientation(type * 90, 0)};
    b.records.insert(b.records.end(), extra.begin(), extra.end());
    return b.Build(&layout_);
  }

  // What preparation and the first request steps do before the depth
  // computation: split, decode both images, check calibration and conditions.
  android::sp<android::LightDualLens> Prepared(const Bytes& photo) {
    auto e = Engine(photo);
    const size_t n = size_t(kW) * kH;
    EXPECT_FALSE(e->checkIfdepthMapAttached(false));
    e->mWidth = kW;
    e->mHeight = kH;
    e->mDepth.reset(static_cast<uint16_t*>(std::malloc(2 * n)));
    e->mValidMap.reset(static_cast<uint8_t*>(std::malloc(n)));
    e->mMainPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * n)));
    e->mSubPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * n)));
    e->mHybrid.reset(new android::tagHybridImageStr{});
    EXPECT_EQ(e->imageParser(e->mImagePath, *e->mHybrid), 0);
    e->mPortrait = e->mRotationType % 2 == 1;
    e->threadFuncCase1();
    android::tagHybridSourceStr main{e->mHybrid->mainData, int32_t(e->mRotationType), e->mHybrid->mainSize, 0, 0, true};
    e->mMainImage.reset(e->decodeImage(main, &e->mMainWidth, &e->mMainHeight, nullptr));
    EXPECT_TRUE(e->mMainImage);
    e->mMainDecodeWidth = uint16_t(main.decodedWidth);
    e->mMainDecodeHeight = uint16_t(main.decodedHeight);
    uint8_t* planes = e->mMainPlanes.get();
    EXPECT_EQ(e->scaleAndColorTransform(e->mMainImage.get(), kW, kH, nullptr, &planes), 1);
    if (e->mRotationType >= 2) e->mMainImage.reset(android::rotate_image(e->mMainImage.get(), 2));
    e->mMainColorReady = true;
    EXPECT_TRUE(e->checkCalibrationData());
    alDE_DisparityBase_Set_SDE_TWO(1);
    EXPECT_EQ(alDE_Init_SDE_TWO(e->mCaliData.get(), e->mCaliSize, kW, kH, 3, e->mOtpData.get()), 0);
    e->threadFuncCase3(nullptr);
    EXPECT_FALSE(e->mConditionSet);
    return e;
  }

  struct Block {
    size_t start = 0;
    std::vector<uint16_t> depth;   // part A, decompressed
    std::vector<uint16_t> filled;  // part B
    int32_t maskEntries = -1;
    Bytes jpeg;                    // part C
    int32_t bokehType = 0;
    uint32_t trailer[3] = {};
  };

  // Reads the newest block of `file` the way the gallery does.
  static Block ReadBlock(const Bytes& file) {
    Block b;
    const size_t t = file.size() - kTrailerSize;
    EXPECT_EQ(0, std::memcmp(&file[t], "LMVO", 4));
    EXPECT_EQ(0, std::memcmp(&file[t + 16], "LMVO", 4));
    for (int i = 0; i < 3; ++i) b.trailer[i] = Le32(&file[t + 4 + 4 * i]);
    b.start = t - b.trailer[0];
    const Bytes key = CalibrationBlock();
    const uint8_t* a = &file[t - b.trailer[0]];
    EXPECT_EQ(0, std::memcmp(a, kPartAHead, kPartHeadSize));
    Bytes packed(a + 12, a + 12 + Le32(a + 8));
    ReverseChunks(key.data(), key.size() - kPartAKeyDrop, packed.data(), packed.size());
    b.depth.resize(size_t(kW) * kH);
    EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), reinterpret_cast<char*>(b.depth.data()),
                                  int(packed.size()), int(b.depth.size() * 2)),
              int(b.depth.size() * 2));
    if (b.trailer[1] > b.trailer[2]) {
      const uint8_t* p = &file[t - b.trailer[1]];
      EXPECT_EQ(0, std::memcmp(p, kPartBHead, kPartHeadSize));
      const uint32_t f = Le32(p + 8);
      Bytes filled(p + 12, p + 12 + f);
      ReverseChunks(key.data(), key.size() - kPartBKeyDrop, filled.data(), filled.size());
      b.filled.resize(size_t(kFilledWidth) * kFilledHeight);
      EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(filled.data()),
                                    reinterpret_cast<char*>(b.filled.data()), int(f), int(b.filled.size() * 2)),
                int(b.filled.size() * 2));
      const int32_t m = int32_t(Le32(p + 12 + f));
      if (m > 0) {
        Bytes mask(size_t(kFilledWidth) * kFilledHeight * 6 + 4);
        const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(p + 16 + f),
                                            reinterpret_cast<char*>(mask.data()), m, int(mask.size()));
        EXPECT_GE(got, 4);
        b.maskEntries = int32_t(Le32(mask.data()));
        EXPECT_EQ(size_t(got), size_t(b.maskEntries) * 6 + 4);
      }
    }
    if (b.trailer[2] > 0) {
      const uint8_t* c = &file[t - b.trailer[2]];
      EXPECT_EQ(0, std::memcmp(c, kPartCHead, kPartHeadSize));
      const uint32_t j = Le32(c + 8);
      b.jpeg.assign(c + 12, c + 12 + j);
      EXPECT_EQ(0, std::memcmp(c + 12 + j, kPartCMarker, 4));
      b.bokehType = int32_t(Le32(c + 16 + j));
    }
    return b;
  }

  static double MeanIn(const std::vector<uint16_t>& map, const cv::Rect& r) {
    double sum = 0;
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        const uint16_t v = map[size_t(y) * kW + x] & 0x3FF;
        if (v != 1023) sum += v, ++n;
      }
    return n ? sum / n : -1;
  }

  Layout layout_;
};

TEST_F(DepthSideTest, TheRoadAppendsABlockThatReadersFindAndDecode) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Prepared(photo);
  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  alDE_Close_SDE_TWO();
  EXPECT_TRUE(engine->mDepthReady);

  const Bytes after = ReadPhoto();
  const Block block = ReadBlock(after);
  EXPECT_EQ(after.size(), photo.size() + block.trailer[0] + kTrailerSize);
  EXPECT_EQ(block.start, photo.size());
  Bytes prefix(after.begin(), after.begin() + photo.size());
  const size_t tag = layout_.records[2] + 12;
  EXPECT_EQ(Le32(&prefix[tag]), 0x00000002u | 0x00010000u | 0x00040000u | 0x00080000u | 0x00000040u);
  std::memset(&prefix[tag], 0, 4);
  EXPECT_EQ(prefix, photo) << "only the 3D tag word changes in the photo";
  EXPECT_EQ(DecodeRgb(Bytes(after.begin(), after.begin() + layout_.mainSize)).width, kW);

  // The nearer rectangle (inner part, away from its occluded rim) against the plane.
  const cv::Rect inner(kNear.x + 40, kNear.y + 30, kNear.width - 80, kNear.height - 60);
  const cv::Rect plane(700, 400, 400, 250);
  const double nearMean = MeanIn(block.depth, inner), farMean = MeanIn(block.depth, plane);
  EXPECT_GT(nearMean, farMean + 150) << nearMean << " vs " << farMean;
  cv::Mat shown;
  cv::Mat(kH, kW, CV_16UC1, const_cast<uint16_t*>(block.depth.data())).convertTo(shown, CV_8U, 255.0 / 1023);
  cv::imwrite(cvext::testing::OutputPath("depthmap_disparity.png"), shown);

  ASSERT_EQ(block.filled.size(), size_t(kFilledWidth) * kFilledHeight);
  EXPECT_TRUE(std::none_of(block.filled.begin(), block.filled.end(), [](uint16_t v) { return v >= 1023; }));
  EXPECT_GE(block.maskEntries, 0);
  ASSERT_FALSE(block.jpeg.empty());
  const RgbImage bokeh = DecodeRgb(block.jpeg);
  EXPECT_EQ(bokeh.width, kW);
  EXPECT_EQ(bokeh.height, kH);
  EXPECT_GE(block.bokehType, kMinBokehType);
  EXPECT_LE(block.bokehType, kMaxBokehType);
  std::ofstream(cvext::testing::OutputPath("depthmap_bokeh.jpg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(block.jpeg.data()), block.jpeg.size());

  // The engine calls in the order the engine expects them.
  const std::vector<std::string> calls = stereodepth::Calls();
  const std::vector<std::string> order = {
      "alDE_DisparityBase_Set_SDE_TWO", "alDE_Init_SDE_TWO", "alDE_SDE_MODE_Set_SDE_TWO",
      "alDE_VersionInfo_Get_SDE_TWO", "alDE_ThreadNumber_Set_SDE_TWO", "alDE_ThreadNumber_Get_SDE_TWO",
      "alDE_Skip_Set_SDE_TWO", "alDE_Skip_Get_SDE_TWO", "alDW_Version_Get_SDW_TWO",
      "alDE_UseMacroMode4ThisFrame_SDE_TWO", "alDE_RequestDisparityExtraInfo_SDE_TWO", "alDE_CamPose_Set_SDE_TWO",
      "alDE_UseDynamicWarping_SDE_TWO", "alDW_SetFocusZoneAndVCM_SDW_TWO", "alDW_SetDeformTh_SDW_TWO",
      "alDE_DisparityGen_SDE_TWO", "alDE_DisparityInverseRectification_SDE_TWO",
      "alDE_Disparity_Dynamic_Warped_SDE_TWO", "alDW_DeformInfo_Fetch_SDW_TWO", "alDE_Close_SDE_TWO"};
  EXPECT_EQ(calls, order);
  EXPECT_EQ(stereodepth::LastFocusZone().vcm, 16888.0) << "a VCM of 0 is passed as 16888";

  // Done once: the next computation answers at once.
  stereodepth::Reset();
  EXPECT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  EXPECT_TRUE(stereodepth::Calls().empty());
}

TEST_F(DepthSideTest, RotationTwoTurnsTheWrittenMapAndPortraitGivesAPortraitBokeh) {
  {
    auto engine = Prepared(StereoPhoto(2));
    ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
    const Block block = ReadBlock(ReadPhoto());
    const cv::Rect turned(kW - kNear.x - kNear.width + 40, kH - kNear.y - kNear.height + 30, kNear.width - 80,
                          kNear.height - 60);
    EXPECT_GT(MeanIn(block.depth, turned), MeanIn(block.depth, cv::Rect(100, 60, 300, 200)) + 150);
  }
  auto engine = Prepared(StereoPhoto(1));
  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  const Block block = ReadBlock(ReadPhoto());
  const RgbImage bokeh = DecodeRgb(block.jpeg);
  EXPECT_EQ(bokeh.width, kH);
  EXPECT_EQ(bokeh.height, kW);
}

TEST_F(DepthSideTest, FailuresReportTheirCodeAndLeaveThePhotoAlone) {
  struct Case {
    const char* name;
    std::function<void(android::LightDualLens&)> arrange;
    int result;
  };
  const Case cases[] = {
      {"stereo result 1", [](android::LightDualLens&) { stereodepth::ScriptResult(kAlDeFailure); }, kDepthFailed},
      {"stereo result 5", [](android::LightDualLens&) { stereodepth::ScriptResult(kAlDeFailureWarp); },
       kDepthFailed},
      {"abort before", [](android::LightDualLens& e) { e.mAbortRequested = true; }, kDepthAborted},
      {"condition found", [](android::LightDualLens& e) { e.mConditionSet = true; }, kDepthFailed},
      {"older engine", [](android::LightDualLens&) {}, kDepthFailed},
      {"photo vanished", [this](android::LightDualLens&) { std::filesystem::remove(DevicePath(kPhotoPath)); },
       kDepthFailed},
      {"photo replaced by a folder",
       [this](android::LightDualLens&) {
         std::filesystem::remove(DevicePath(kPhotoPath));
         std::filesystem::create_directory(DevicePath(kPhotoPath));
       },
       kDepthFailed},
  };
  const Bytes photo = StereoPhoto(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stereodepth::Reset();
    auto engine = Prepared(photo);
    c.arrange(*engine);
    const int option = std::string(c.name) == "older engine" ? android::kOptionSde1 : android::kOptionSde2;
    EXPECT_EQ(engine->generateDepthMap(option), c.result);
    EXPECT_FALSE(engine->mDepthReady);
    EXPECT_FALSE(engine->mEngineRunning);
    if (std::filesystem::is_regular_file(DevicePath(kPhotoPath))) {
      EXPECT_EQ(ReadPhoto(), photo);
    }
    // Nothing but the photo in its folder: no temporary file left behind.
    int entries = 0;
    const std::filesystem::path folder = std::filesystem::path(DevicePath(kPhotoPath)).parent_path();
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
      ++entries;
    EXPECT_LE(entries, 1);
    std::filesystem::remove_all(DevicePath(kPhotoPath));
    alDE_Close_SDE_TWO();
  }
}

TEST_F(DepthSideTest, AnAbortWhileTheEngineComputesEndsTheRequestAndALaterOneRuns) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Prepared(photo);
  stereodepth::HoldNextComputation();
  int result = 0;
  std::thread request([&] { result = engine->generateDepthMap(android::kOptionSde2); });
  while (!stereodepth::Computing()) std::this_thread::yield();
  {
    // What an abort from another Java thread does while the engine runs.
    std::lock_guard<std::mutex> lock(engine->mStateLock);
    engine->mAbortRequested = true;
    ASSERT_TRUE(engine->mEngineRunning);
    EXPECT_EQ(alDE_Abort_SDE_TWO(), 0);
  }
  request.join();
  EXPECT_EQ(result, kDepthAborted);
  EXPECT_FALSE(engine->mAbortRequested);
  EXPECT_EQ(ReadPhoto(), photo);
  EXPECT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  EXPECT_GT(ReadPhoto().size(), photo.size());
}

TEST_F(DepthSideTest, WritingTwiceFindsTheNewestBlockAndWithoutATagOffsetOnlyAppends) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Prepared(photo);
  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  const size_t first = ReadPhoto().size();
  engine->mTag3DOffset = 0;
  const Bytes once = ReadPhoto();
  ASSERT_EQ(engine->writeBackKeyInformation(false), 1);
  const Bytes twice = ReadPhoto();
  EXPECT_EQ(Bytes(twice.begin(), twice.begin() + once.size()), once) << "only appended";
  const Block newest = ReadBlock(twice);
  EXPECT_EQ(newest.start, first);
  auto reader = Engine(twice);
  EXPECT_TRUE(reader->checkIfdepthMapAttached(false));
  EXPECT_EQ(size_t(reader->mHybridSize), first);
}

TEST_F(DepthSideTest, FacesFromTheDepthLibrary) {
  android::SegmentEngine::ScriptFaces({{100, 80, 60, 60, 500}, {400, 90, 50, 50, 480}});
  android::SegmentEngine::ScriptModes(3, 0);  // a depth map mode the buffers do not have
  auto engine = Prepared(StereoPhoto(0));
  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  EXPECT_TRUE(engine->mFacesFound);
  const Bytes after = ReadPhoto();
  EXPECT_EQ(Le32(&after[layout_.records[2] + 12]) & 0x4u, 0x4u);

  android::tagFilledDepthStr record{};
  int length = 0;
  MallocPtr<uint8_t> compressed(engine->getFilledDepthMap(&length, &record));
  EXPECT_GT(length, 0);
  EXPECT_EQ(record.faces.count, 2);
  EXPECT_EQ(record.faces.faces[1].x, 400);
  EXPECT_EQ(record.mode, 3);
  EXPECT_EQ(record.dmMode, DM_MODE_856X480);
  std::free(record.faces.faces);
  std::free(record.filledDepth);
  std::free(record.mattingMask);

  // More faces than the record holds are cut to ten.
  android::SegmentEngine::ScriptFaces(std::vector<android::DualLensFace>(14, {10, 10, 20, 20, 300}));
  record = {};
  compressed.reset(engine->getFilledDepthMap(&length, &record));
  EXPECT_EQ(record.faces.count, 10);
  std::free(record.faces.faces);
  std::free(record.filledDepth);
  std::free(record.mattingMask);
}

TEST(DepthBlockRules, ResampleCornerAndStoredBokehType) {
  std::vector<uint16_t> source(size_t(kW) * kH);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(i % 65521);
  std::vector<uint16_t> target(size_t(kFilledWidth) * kFilledHeight);
  ResampleNearest(source.data(), kW, kH, target.data(), kFilledWidth, kFilledHeight);
  EXPECT_EQ(target[size_t(479) * kFilledWidth + 855], source[size_t(718) * kW + 1278]);
  EXPECT_EQ(target[0], source[0]);
  for (auto [reported, stored] : std::vector<std::pair<int, int>>{{0, 10}, {1, 1}, {10, 10}, {11, 10}, {-3, 10}})
    EXPECT_EQ(StoredBokehType(reported), stored) << reported;
}

}  // namespace
}  // namespace depthmap::testing
