// The depth side of a request on stereo photos in a temporary root: the
// stereo engine's disparity, the hole-filled map, the bokeh image and the
// depth block appended to the photo.
#include <android/log.h>
#include <cutils/properties.h>
#include <duallens/SegmentEngine.h>
#include <ion/ion.h>
#include <lz4.h>
#include <platform/log_capture.h>
#include <stereodepth/alDE_SDE_TWO.h>
#include <stereodepth/stereodepth_testing.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "../src/FilledDepth.h"
#include "PhotoFixture.h"
#include "StereoPhoto.h"
#include "TexturedPhoto.h"
#include "ownedpath/ownedpath_testing.h"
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

constexpr int kW = kStereoWidth, kH = kStereoHeight;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

class DepthSideTest : public PhotoTest {
 protected:
  void SetUp() override {
    stereodepth::Reset();
    android::SegmentEngine::ScriptFaces({});
    android::SegmentEngine::ScriptModes(0, android::SegmentEngine::kDmMode856x480);
  }

  Bytes StereoPhoto(int type, std::vector<MakerRecord> extra = {}) {
    return depthmap::testing::StereoPhoto(type, extra, &layout_);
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

TEST_F(DepthSideTest, OnTheHardwarePathTheColourImageIsMadeWhileTheEngineComputes) {
  // The stereo pair turned by 180 degrees, its secondary image carrying its
  // size in EXIF as the hardware path needs.
  const auto pair = StereoPair(2);
  HybridJpegBuilder secondary;
  secondary.mainPixels = pair.second;
  secondary.secondaryImage = false;
  HybridJpegBuilder b;
  b.mainPixels = pair.first;
  b.secondary = secondary.Build();
  b.records = {MakerRecord::Condition(0), MakerRecord::Calibration(CalibrationBlock()), MakerRecord::Tag3D(0),
               MakerRecord::Orientation(180, 0)};
  const int ionLive = ion_test_live_allocations();
  auto engine = Prepared(b.Build());
  const cv::Mat softwareColour = cv::cvarrToMat(engine->mMainImage.get()).clone();
  engine->mMainImage.reset();
  engine->mMainColorReady = false;
  ASSERT_TRUE(engine->tryHwDecode());
  ASSERT_TRUE(engine->mHwMainBuffer);

  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  EXPECT_FALSE(engine->mHwMainBuffer);
  EXPECT_EQ(ion_test_live_allocations(), ionLive);
  EXPECT_TRUE(std::any_of(engine->mThreads.begin(), engine->mThreads.end(), [](const android::threadID& t) {
    return t.type == android::kWorkerColorConvert && !t.alive;
  }));
  ASSERT_TRUE(engine->mMainImage);
  cv::Mat diff;
  cv::absdiff(cv::cvarrToMat(engine->mMainImage.get()), softwareColour, diff);
  const cv::Scalar mean = cv::mean(diff);
  for (int k = 0; k < 3; ++k) EXPECT_LE(mean[k], 3.0) << "channel " << k;
  // The depth from the hardware path's planes, turned as the software path's is.
  const Block block = ReadBlock(ReadPhoto());
  const cv::Rect turned(kW - kNear.x - kNear.width + 40, kH - kNear.y - kNear.height + 30, kNear.width - 80,
                        kNear.height - 60);
  EXPECT_GT(MeanIn(block.depth, turned), MeanIn(block.depth, cv::Rect(100, 60, 300, 200)) + 150);
}

// An engine that was never prepared has no planes to compute from, and the
// filled depth and bokeh image take nothing without their length and record.
TEST_F(DepthSideTest, AnUnpreparedEngineAndMissingArgumentsGiveNothing) {
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  platform::LogCapture logs;
  EXPECT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthFailed);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "[Dual]Can't get valid buffers"));
  android::tagFilledDepthStr record{};
  int length = 7;
  EXPECT_EQ(engine->getFilledDepthMap(nullptr, &record), nullptr);
  EXPECT_EQ(engine->getFilledDepthMap(&length, nullptr), nullptr);
  EXPECT_TRUE(logs.Contains("No valid input for size of compressed depth map"));
  EXPECT_EQ(engine->getBokehImg(nullptr, &record), nullptr);
  EXPECT_EQ(engine->getBokehImg(&length, nullptr), nullptr);
  EXPECT_TRUE(logs.Contains("No valid input for size of compressed bokeh iplimage"));
  EXPECT_EQ(length, 7) << "no length written without a record";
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
  // The request runs here, where the stereo engine was set up; the abort
  // comes from another thread, as from another Java thread.
  stereodepth::HoldNextComputation();
  bool wasRunning = false;
  std::thread aborter([&] {
    while (!stereodepth::Computing()) std::this_thread::yield();
    android::Mutex::Autolock lock(engine->mStateLock);
    engine->mAbortRequested = true;
    wasRunning = engine->mEngineRunning;
    alDE_Abort_SDE_TWO();
  });
  EXPECT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthAborted);
  aborter.join();
  EXPECT_TRUE(wasRunning);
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

// The write-back replaces the photo in the folder its caller names, which may
// be a link: a temporary a killed run left beside the photo is removed, and a
// link standing in the photo's place is never followed.
TEST_F(DepthSideTest, TheWriteBackClearsAKilledRunsTemporaryAndNeverFollowsALink) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Prepared(photo);
  ASSERT_EQ(engine->generateDepthMap(android::kOptionSde2), kDepthDone);
  const std::string stray =
      (std::filesystem::path(DevicePath(kPhotoPath)).parent_path() / ".IMG_0001.jpg.~Ab3dE9").string();
  std::ofstream(stray) << "killed";
  ASSERT_EQ(engine->writeBackKeyInformation(false), 1);
  EXPECT_FALSE(std::filesystem::exists(stray));

  const std::filesystem::path folder = std::filesystem::path(DevicePath(kPhotoPath)).parent_path();
  const std::filesystem::path album = folder.parent_path() / "Album";
  std::filesystem::create_directory_symlink(folder, album);
  engine->mImagePath = android::String8("/sdcard/DCIM/Album/IMG_0001.jpg");
  const size_t before = ReadPhoto().size();
  ASSERT_EQ(engine->writeBackKeyInformation(false), 1);
  EXPECT_GT(ReadPhoto().size(), before) << "written through the caller's linked folder";

  ownedpath::OutsideFolder outside(DevicePath("/outside"), {"IMG_0001.jpg"});
  ownedpath::PlantLink(outside.path() + "/IMG_0001.jpg", DevicePath(kPhotoPath));
  EXPECT_NE(engine->writeBackKeyInformation(false), 1);
  engine->mImagePath = android::String8("/sdcard/DCIM/Album/../../outside/IMG_0001.jpg");
  EXPECT_NE(engine->writeBackKeyInformation(false), 1);
  EXPECT_TRUE(outside.Unchanged());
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

// Records the events a request posts.
class EventLog : public android::LightDualLensListener {
 public:
  int notify(int msg, int ext1, int ext2, android::String8& obj) override {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back({msg, ext1, ext2, obj.string()});
    return (ext1 & 0x10000000) ? 1 : -1;
  }
  struct Event {
    int msg, ext1, ext2;
    std::string path;
  };
  std::vector<int> Codes() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int> codes;
    for (const Event& e : events) codes.push_back(e.ext1);
    return codes;
  }
  std::mutex mutex;
  std::vector<Event> events;
};

class RequestTest : public DepthSideTest {
 protected:
  android::sp<android::LightDualLens> Fresh(const Bytes& photo) {
    WriteFile(kPhotoPath, photo);
    android::sp<android::LightDualLens> engine = android::LightDualLens::Create();
    engine->mImagePath = kPhotoPath;
    events_ = new EventLog();
    engine->setListener(events_);
    return engine;
  }
  android::sp<EventLog> events_;
};

TEST_F(RequestTest, APhotoIsPreparedAndRequestedWithOneEvent) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Fresh(photo);
  ASSERT_EQ(property_set("persist.decode.option", "1"), 0);  // still the software path
  ASSERT_EQ(engine->InitData(), 1);
  EXPECT_TRUE(engine->mMainColorReady);
  EXPECT_EQ(engine->mFileStem, android::String8("IMG_0001"));
  EXPECT_EQ(engine->start(), 1);
  ASSERT_EQ(events_->events.size(), 1u);
  EXPECT_EQ(events_->events[0].msg, 16);
  EXPECT_EQ(events_->events[0].ext1, 0x11000000);
  EXPECT_EQ(events_->events[0].ext2, 0);
  EXPECT_EQ(events_->events[0].path, kPhotoPath);
  const Bytes after = ReadPhoto();
  EXPECT_EQ(ReadBlock(after).start, photo.size());
  EXPECT_EQ(engine->mThreads.size(), 2u) << "the decoder and the condition check";

  // The photo now carries its depth: a new engine posts "ready" without decoding.
  auto again = Fresh(after);
  EXPECT_EQ(again->InitData(), 1);
  EXPECT_FALSE(again->mMainImage);
  EXPECT_EQ(again->start(), 1);
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000000});
  EXPECT_EQ(ReadPhoto(), after);
}

// Faces the depth library finds reach the caller through a whole request:
// the done event carries the faces bit (0x08) and the photo's 3D tag its face
// bit.
TEST_F(RequestTest, FacesFoundByARequestAreReported) {
  android::SegmentEngine::ScriptFaces({{100, 80, 60, 60, 500}, {400, 90, 50, 50, 480}});
  auto engine = Fresh(StereoPhoto(0));
  ASSERT_EQ(engine->InitData(), 1);
  EXPECT_EQ(engine->start(), 1);
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000 | 0x08});
  const Bytes after = ReadPhoto();
  EXPECT_EQ(Le32(&after[layout_.records[2] + 12]) & 0x4u, 0x4u);
}

TEST_F(RequestTest, FailedPreparationAbortsAndMissingCalibration) {
  // A file that is no hybrid photo.
  auto engine = Fresh(Bytes(100, 0x42));
  EXPECT_EQ(engine->InitData(), -1);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});

  // An abort before the request stays in force.
  const Bytes photo = StereoPhoto(0);
  engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  EXPECT_EQ(engine->abortDepthCalculation(), 0);
  engine->start();
  engine->start();
  EXPECT_EQ(events_->Codes(), (std::vector<int>{0x10000010, 0x10000010, 0x10000010}));
  EXPECT_EQ(ReadPhoto(), photo);

  // No calibration in the photo and no calibration file.
  HybridJpegBuilder b;
  const auto pair = StereoPair(0);
  b.mainPixels = pair.first;
  b.secondary = hybridjpeg::JpegFromRgb(pair.second);
  b.records = {MakerRecord::Condition(0), MakerRecord::Tag3D(0)};
  engine = Fresh(b.Build());
  ASSERT_EQ(engine->InitData(), 1);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});

  // That request left its condition check running; preparing the engine
  // again replaces the planes the check reads, and a second request would
  // start a second check beside it: both wait for the first one.
  auto alive = [&] {
    return std::count_if(engine->mThreads.begin(), engine->mThreads.end(),
                         [](const android::threadID& t) { return t.alive; });
  };
  ASSERT_EQ(engine->InitData(), 1);
  EXPECT_EQ(alive(), 0);
  engine->start();
  ASSERT_EQ(alive(), 1);
  engine->start();
  EXPECT_EQ(alive(), 1);
  EXPECT_EQ(events_->Codes(), (std::vector<int>{0x10000001, 0x10000001, 0x10000001}));
}

TEST_F(RequestTest, AnAbortFromAnotherThreadWhileTheEngineComputes) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  stereodepth::HoldNextComputation();
  std::thread request([&] { engine->start(); });
  while (!stereodepth::Computing()) std::this_thread::yield();
  EXPECT_EQ(engine->abortDepthCalculation(), 0);
  request.join();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000010});
  EXPECT_EQ(ReadPhoto(), photo);

  // A new engine on the same photo succeeds.
  auto next = Fresh(photo);
  ASSERT_EQ(next->InitData(), 1);
  next->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
}

TEST_F(RequestTest, WorkerHandlesGrowAndBadHandlesAreIgnored) {
  android::sp<android::LightDualLens> engine = android::LightDualLens::Create();
  android::tagThreadParamStr idle{};
  idle.engine = engine.get();
  idle.type = android::kWorkerRotation;  // no work on this path: the thread ends at once
  EXPECT_EQ(engine->startThread(&idle), 1);
  engine->stopThread(1);
  EXPECT_FALSE(engine->mThreads[0].alive);
  EXPECT_EQ(engine->startThread(&idle), 2);
  for (int bad : {0, -1, 3}) engine->stopThread(bad);
  EXPECT_TRUE(engine->mThreads[1].alive);
  engine->stopAllRaisedThread();
  EXPECT_FALSE(engine->mThreads[1].alive);
}

// A preparation that fails leaves the engine unprepared: the earlier photo is
// neither parsed again nor requested into the file that failed, and the
// request answers 0x10000001.
TEST_F(RequestTest, AFailedPreparationLeavesNothingOfTheEarlierPhoto) {
  struct Case {
    const char* name;
    const char* path;
    Bytes content;  // empty: no file
  };
  const Case cases[] = {
      {"missing file", "/sdcard/DCIM/Camera/IMG_0002.jpg", {}},
      {"not a photo", "/sdcard/DCIM/Camera/notes.jpg", Bytes(300, 0x42)},
  };
  const Bytes photo = StereoPhoto(0);
  // The device's own calibration file: a request never lacks calibration data.
  WriteFile("/data/iaf_calibration_dataV1.dat", CalibrationBlock());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = Fresh(photo);
    ASSERT_EQ(engine->InitData(), 1);
    if (!c.content.empty()) WriteFile(c.path, c.content);
    engine->mImagePath = c.path;
    EXPECT_EQ(engine->InitData(), -1);
    EXPECT_EQ(engine->start(), 1);
    EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
    EXPECT_EQ(ReadPhoto(), photo);
    const std::string other = DevicePath(c.path);
    if (c.content.empty()) {
      EXPECT_FALSE(std::filesystem::exists(other));
    } else {
      std::ifstream in(other, std::ios::binary);
      EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), c.content);
    }
  }
}

// A preparation asked for while a request of the same engine computes is
// refused and frees nothing the request reads; the request ends as usual.
TEST_F(RequestTest, APreparationDuringARequestIsRefused) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  WriteFile("/sdcard/DCIM/Camera/IMG_0002.jpg", StereoPhoto(1));
  stereodepth::HoldNextComputation();
  std::thread request([&] { engine->start(); });
  while (!stereodepth::Computing()) std::this_thread::yield();
  engine->mImagePath = "/sdcard/DCIM/Camera/IMG_0002.jpg";
  EXPECT_EQ(engine->InitData(), -1);
  engine->mImagePath = kPhotoPath;
  stereodepth::Release();
  request.join();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  EXPECT_EQ(ReadBlock(ReadPhoto()).start, photo.size());
}

// The write-back never replaces a photo marked read-only; a writable one is
// replaced as before.
TEST_F(RequestTest, AReadOnlyPhotoIsNotWritten) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  const std::string path = DevicePath(kPhotoPath);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
  EXPECT_EQ(ReadPhoto(), photo);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

// A request whose stereo set-up or write-back fails answers 0x10000001; the
// photo keeps what it had and no temporary is left beside it.
TEST_F(RequestTest, ARequestThatCannotFinishLeavesThePhotoAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool emptied;  // the photo was emptied under the engine and stays so
    const char* log;
  };
  const Bytes photo = StereoPhoto(0);
  const Case cases[] = {
      {"stereo set-up refused", [] { stereodepth::ScriptInitResult(1); }, false, nullptr},
      {"photo emptied before the write-back", [this] { WriteFile(kPhotoPath, {}); }, true, "write back failed [0]"},
      {"no room for the photo with its depth",
       [&photo] {
         // Files may grow no further than the photo itself: the new photo cannot be written.
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = photo.size();
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       false, "] != ["},
  };
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stereodepth::Reset();
    auto engine = Fresh(photo);
    ASSERT_EQ(engine->InitData(), 1);
    platform::LogCapture log;
    c.arrange();
    engine->start();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
    EXPECT_EQ(ReadPhoto(), c.emptied ? Bytes{} : photo);
    if (c.log) {
      EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "LightDualLens", c.log));
    }
    int entries = 0;
    const std::filesystem::path folder = std::filesystem::path(DevicePath(kPhotoPath)).parent_path();
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
      ++entries;
    EXPECT_EQ(entries, 1) << "nothing but the photo in its folder";
    // What failed was this request's: the next one on a new engine writes.
    stereodepth::Reset();
    auto again = Fresh(photo);
    ASSERT_EQ(again->InitData(), 1);
    again->start();
    EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  }
  std::signal(SIGXFSZ, oldHandler);
}

// A file of no bytes is no photo: the preparation fails and the file is left.
TEST_F(RequestTest, AnEmptyFileIsNoPhoto) {
  auto engine = Fresh(Bytes{});
  platform::LogCapture log;
  EXPECT_EQ(engine->InitData(), -1);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "LightDualLens", "File size invalid_ [0]"));
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
  EXPECT_EQ(ReadPhoto(), Bytes{});
}

// A 3D tag offset that does not lie in the maker block is not patched: the
// photo's own bytes stay and the depth block is still appended.
TEST_F(RequestTest, ATagOffsetOutsideTheMakerBlockIsNotPatched) {
  const Bytes photo = StereoPhoto(0);
  auto engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  engine->mTag3DOffset = 2;  // the first segment's marker
  platform::LogCapture log;
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "LightDualLens", "3D tag offset 2 lies outside the maker block"));
  const Bytes after = ReadPhoto();
  ASSERT_GT(after.size(), photo.size());
  EXPECT_EQ(Bytes(after.begin(), after.begin() + long(photo.size())), photo);
  EXPECT_EQ(ReadBlock(after).start, photo.size());
}

// Variance of the Laplacian of the grey bokeh image inside `area`.
double Sharpness(const hybridjpeg::RgbImage& image, const cv::Rect& area) {
  cv::Mat rgb(image.height, image.width, CV_8UC3, const_cast<uint8_t*>(image.rgb.data())), grey, lap;
  cv::cvtColor(rgb(area), grey, cv::COLOR_RGB2GRAY);
  cv::Laplacian(grey, lap, CV_64F);
  cv::Scalar mean, dev;
  cv::meanStdDev(lap, mean, dev);
  return dev[0] * dev[0];
}

// A secondary image the engine warped: the success event carries the warp bit
// and the deformation cause's bits, the 3D tag word the warped bit and the
// bit of warp option 0.
TEST_F(RequestTest, AWarpedSecondaryImageReportsItsCause) {
  struct Case {
    int cause;
    int bits;
  };
  android::LightDualLens::triggerWarpNow(0);
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{9, 0}}) {
    SCOPED_TRACE(c.cause);
    stereodepth::Reset();
    stereodepth::ScriptDeformation(c.cause, true);
    const Bytes photo = StereoPhoto(0);
    auto engine = Fresh(photo);
    EXPECT_EQ(engine->mWarpOption, 0u);
    ASSERT_EQ(engine->InitData(), 1);
    engine->start();
    EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000100 | c.bits});
    const uint32_t tag = Le32(&ReadPhoto()[layout_.records[2] + 12]);
    EXPECT_EQ(tag, 0x00000001u | 0x00000002u | 0x00000020u | 0x00010000u | 0x00040000u | 0x00080000u);
  }
  // Not warped: no warp bit and no cause, whatever the cause says.
  stereodepth::Reset();
  stereodepth::ScriptDeformation(2, false);
  auto engine = Fresh(StereoPhoto(0));
  ASSERT_EQ(engine->InitData(), 1);
  engine->start();
  android::LightDualLens::triggerWarpNow(1);
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  EXPECT_EQ(Le32(&ReadPhoto()[layout_.records[2] + 12]) & 0x21u, 0x20u);
}

// A warp option the service does not know (3) puts no warp-option bit
// (0x20, 0x40, 0x80) into the 3D tag word.
TEST_F(RequestTest, AnUnknownWarpOptionHasNoBit) {
  android::LightDualLens::triggerWarpNow(3);
  auto engine = Fresh(StereoPhoto(0));
  android::LightDualLens::triggerWarpNow(1);
  ASSERT_EQ(engine->InitData(), 1);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  EXPECT_EQ(Le32(&ReadPhoto()[layout_.records[2] + 12]) & 0xE0u, 0u);
}

// The maker block's focus area (1920 x 1080 pixels) becomes the warp's focus
// zone (two thirds) and, rescaled to the decoded photo, the bokeh's focus:
// an area on the near rectangle keeps it sharp, one on the plane blurs it.
TEST_F(RequestTest, AFocusAreaSteersTheWarpZoneAndTheBokehFocus) {
  struct Case {
    const char* name;
    int x, y;  // the area's centre in 1280 x 720 photo pixels
  };
  double nearSharpness[2] = {0, 0};
  const cv::Rect nearCore(kNear.x + 60, kNear.y + 50, kNear.width - 120, kNear.height - 100);
  int index = 0;
  for (const Case c : {Case{"depthmap_focus_near", kNear.x + kNear.width / 2, kNear.y + kNear.height / 2},
                       Case{"depthmap_focus_plane", 1000, 520}}) {
    SCOPED_TRACE(c.name);
    stereodepth::Reset();
    const int left = c.x * 3 / 2 - 90, top = c.y * 3 / 2 - 60;  // a 180 x 120 area of the 1920 x 1080 frame
    auto engine = Fresh(StereoPhoto(0, {MakerRecord::FocusArea(left, top, 180, 120)}));
    ASSERT_EQ(engine->InitData(), 1);
    EXPECT_EQ(engine->mFocusCenterX, int(float(left + 90) * 1280.0f / 1920.0f));
    EXPECT_EQ(engine->mFocusCenterY, int(float(top + 60) * 720.0f / 1080.0f));
    engine->start();
    EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
    const stereodepth::FocusZone zone = stereodepth::LastFocusZone();
    EXPECT_EQ(zone.x, int(uint16_t(float(left) * 0.6666667f)));
    EXPECT_EQ(zone.y, int(uint16_t(float(top) * 0.6666667f)));
    EXPECT_EQ(zone.width, 120);
    EXPECT_EQ(zone.height, 80);
    const Block block = ReadBlock(ReadPhoto());
    const RgbImage bokeh = DecodeRgb(block.jpeg);
    ASSERT_EQ(bokeh.width, kW);
    cv::Mat rgb(bokeh.height, bokeh.width, CV_8UC3, const_cast<uint8_t*>(bokeh.rgb.data())), bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    cv::imwrite(cvext::testing::OutputPath(std::string(c.name) + ".png"), bgr);
    nearSharpness[index++] = Sharpness(bokeh, nearCore);
  }
  EXPECT_GT(nearSharpness[0], 3 * nearSharpness[1]) << nearSharpness[0] << " vs " << nearSharpness[1];
}

// A secondary image that does not decode fails the preparation, and the
// request then answers 0x10000001 and leaves the photo as it was.
TEST_F(RequestTest, ASecondaryImageThatDoesNotDecodeFailsThePreparation) {
  const auto pair = StereoPair(0);
  HybridJpegBuilder b;
  b.mainPixels = pair.first;
  b.secondary = Bytes(500, 0x42);
  b.records = {MakerRecord::Condition(0), MakerRecord::Calibration(CalibrationBlock()), MakerRecord::Tag3D(0)};
  const Bytes photo = b.Build();
  auto engine = Fresh(photo);
  EXPECT_EQ(engine->InitData(), -1);
  EXPECT_TRUE(engine->mMainColorReady) << "the main image decoded";
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
  EXPECT_EQ(ReadPhoto(), photo);
}

// A main image that does not decode (its frame header claims 12-bit
// samples) while its size is not what failed: the preparation answers -1 and
// the request then answers 0x10000001 and leaves the photo as it was.
TEST_F(RequestTest, AMainImageThatDoesNotDecodeFailsThePreparation) {
  const auto pair = StereoPair(0);
  HybridJpegBuilder b;
  b.mainPixels = pair.first;
  b.secondary = hybridjpeg::JpegFromRgb(pair.second);
  b.records = {MakerRecord::Condition(0), MakerRecord::Calibration(CalibrationBlock()), MakerRecord::Tag3D(0)};
  Layout layout;
  Bytes photo = b.Build(&layout);
  size_t sof = 2;
  while (sof + 4 < layout.mainSize && !(photo[sof] == 0xFF && photo[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 4, layout.mainSize);
  photo[sof + 4] = 12;  // sample precision
  auto engine = Fresh(photo);
  platform::LogCapture logs;
  EXPECT_EQ(engine->InitData(), -1);
  EXPECT_TRUE(
      logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "Failed to decode main image. Or get its width/height"));
  EXPECT_FALSE(engine->mResolutionUnsupported);
  EXPECT_FALSE(engine->mMainColorReady);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
  EXPECT_EQ(ReadPhoto(), photo);
}

// A main image whose size the camera's table does not hold: the preparation
// answers 1 without decoding, and the request's condition check writes 108
// into the photo's condition record and fails the request.
TEST_F(RequestTest, AnUnsupportedMainSizeIsReportedAsCondition108) {
  const auto pair = StereoPair(0);
  HybridJpegBuilder b;
  b.mainPixels = PhotoPixels(1000, 560);
  b.secondary = hybridjpeg::JpegFromRgb(pair.second);
  b.records = {MakerRecord::Condition(0), MakerRecord::Calibration(CalibrationBlock()), MakerRecord::Tag3D(0)};
  Layout layout;
  const Bytes photo = b.Build(&layout);
  auto engine = Fresh(photo);
  ASSERT_EQ(engine->InitData(), 1);
  EXPECT_TRUE(engine->mResolutionUnsupported);
  EXPECT_FALSE(engine->mMainImage);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x10000001});
  const Bytes after = ReadPhoto();
  ASSERT_EQ(after.size(), photo.size());
  EXPECT_EQ(Le32(&after[layout.records[0] + 12]), 108u);
}

// A focus area no camera writes (negative, or past the zone's 16-bit range)
// reaches the warp as a zone held within 0..65535.
TEST_F(RequestTest, AFarFocusAreaIsHeldWithinTheZoneRange) {
  stereodepth::Reset();
  auto engine = Fresh(StereoPhoto(0, {MakerRecord::FocusArea(-600, 3000000, 2000000000, 180)}));
  ASSERT_EQ(engine->InitData(), 1);
  engine->start();
  EXPECT_EQ(events_->Codes(), std::vector<int>{0x11000000});
  const stereodepth::FocusZone zone = stereodepth::LastFocusZone();
  EXPECT_EQ(zone.x, 0);
  EXPECT_EQ(zone.y, 65535);
  EXPECT_EQ(zone.width, 65535);
  EXPECT_EQ(zone.height, 120);  // 180 x 2 / 3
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
