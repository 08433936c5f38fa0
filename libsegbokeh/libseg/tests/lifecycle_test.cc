// The engine's modes and sizes, init's four threads (working depth, colour,
// faces) and their failures, and the raw histogram verdicts.
#include <android/log.h>
#include <facekit/facekit_testing.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <filesystem>
#include <memory>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

using depthfixtures::RawDepth;

struct Input {
  IplImage header;
  seg_input_data_t data{};
  std::vector<unsigned char> matting;
  Input(cv::Mat& colour, RawDepth& raw, int workPixels) : header(cvIplImage(colour)), matting(6 * workPixels + 4, 7) {
    data.srcImage = &header;
    data.rawDepth = reinterpret_cast<unsigned short*>(raw.data());
    data.mattingMask = matting.data();
    data.touchX = data.touchY = -1;
  }
};

// The working depth as the rule says: source row (int)(i · (rawH / H)) and
// column (int)(j · (rawW / W)) in single precision, clamped; 1023 - word, and a
// word above 1023 is a hole.
std::vector<uint16_t> ExpectedWorkingDepth(RawDepth& raw, int W, int H) {
  std::vector<uint16_t> out(static_cast<size_t>(W) * H);
  const float rr = static_cast<float>(raw.height()) / H, cr = static_cast<float>(raw.width()) / W;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j) {
      const int r = std::min(static_cast<int>(i * rr), raw.height() - 1);
      const int c = std::min(static_cast<int>(j * cr), raw.width() - 1);
      const int v = raw.At(c, r);
      out[static_cast<size_t>(i) * W + j] = static_cast<uint16_t>(v > 1023 ? 0 : 1023 - v);
    }
  return out;
}

cv::Mat DepthPicture(const uint16_t* depth, int W, int H) {
  cv::Mat d(H, W, CV_16UC1, const_cast<uint16_t*>(depth)), picture;
  d.convertTo(picture, CV_8U, 255.0 / 1023);
  cv::applyColorMap(picture, picture, cv::COLORMAP_JET);
  return picture;
}

// The vector helpers empty each vector and give its storage back.
TEST(SegmentationVectors, ReleaseEmptiesAndFreesEachVector) {
  std::vector<int> one(100, 3);
  CObjectSegment::Release_1DVectorMemory(one);
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(one.capacity(), 0u);
  std::vector<int> rows[3] = {std::vector<int>(10, 1), std::vector<int>(20, 2), std::vector<int>(30, 3)};
  CObjectSegment::Release_2DVectorMemory(rows, 2);
  EXPECT_EQ(rows[0].capacity() + rows[1].capacity(), 0u);
  EXPECT_EQ(rows[2].size(), 30u) << "only the first n";
  CObjectSegment::Release_2DVectorMemory(nullptr, 3);
}

TEST(SegmentationModes, WorkingAndRawSizes) {
  struct Case {
    SEG_MODE_t seg;
    DM_MODE_t dm;
    int W, H, rawW, rawH;
  } cases[] = {
      {SEG_MODE_856X480, DM_MODE_640X360, 856, 480, 640, 360},
      {SEG_MODE_1280X720, DM_MODE_1280X720, 1280, 720, 1280, 720},
      {static_cast<SEG_MODE_t>(2), DM_MODE_856X480, 1280, 720, 640, 360},  // 856x480 still means a 640x360 raw map
  };
  for (const Case& c : cases) {
    CObjectSegment engine(1000, 500, c.dm, c.seg, 0);
    EXPECT_EQ(engine.workWidth(), c.W);
    EXPECT_EQ(engine.workHeight(), c.H);
    EXPECT_EQ(engine.rawWidth(), c.rawW);
    EXPECT_EQ(engine.rawHeight(), c.rawH);
    EXPECT_FALSE(engine.inited());
  }
}

class InitTest : public ::testing::Test {
 protected:
  platform::ScopedRoot root_;
};

TEST_F(InitTest, FourThreadsGiveWorkingDepthColourAndFaces) {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  scene.raw.Set(0, 0, 0);  // raw 0 is the nearest: working 1023
  platform::LogCapture log;
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  Input input(scene.colour, scene.raw, 856 * 480);
  engine.init(&input.data);

  ASSERT_TRUE(engine.inited());
  EXPECT_TRUE(engine.faceDetected());
  const std::vector<uint16_t> expected = ExpectedWorkingDepth(scene.raw, 856, 480);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), engine.workingDepth()));
  EXPECT_EQ(engine.workingDepth()[0], 1023);
  // A raw hole (1023) and an invalid word are working holes (0).
  const cv::Rect hole = scene.objectHole;
  const int hx = (hole.x + hole.width / 2) * 856 / 640, hy = (hole.y + hole.height / 2) * 480 / 360;
  EXPECT_EQ(engine.workingDepth()[hy * 856 + hx], 0);

  // A photo of the working size is copied as it is.
  cv::Mat working = cv::cvarrToMat(engine.workingColour());
  EXPECT_EQ(cv::norm(working, scene.colour, cv::NORM_INF), 0);
  EXPECT_EQ(engine.faceColour()->width, 1280);
  // The matting buffer is cleared.
  EXPECT_TRUE(std::all_of(input.matting.begin(), input.matting.end(), [](unsigned char b) { return b == 0; }));
  EXPECT_TRUE(log.Contains("[Dual][seg] Version is Fill hole-ver 3.1.h"));

  ASSERT_GE(engine.faces().faceNum, 1);
  const int* r = engine.faces().faceInfo[0].rect;
  const cv::Rect face(r[0], r[1], r[2], r[3]);
  EXPECT_GT((face & scene.face).area(), scene.face.area() / 2) << face << scene.face;
  cv::Mat picture = working.clone();
  cv::rectangle(picture, face, cv::Scalar(0, 255, 255), 2);
  for (int j = 0; j < kDetectorContourPoints; ++j) {
    const fpf_point& p = engine.faces().faceInfo[0].contour[j];
    cv::circle(picture, cv::Point(p.x, p.y), 2, cv::Scalar(0, 0, 255), cv::FILLED);
  }
  cv::Mat both;
  cv::hconcat(picture, DepthPicture(engine.workingDepth(), 856, 480), both);
  segscene::WritePng("seg_init_person_856x480", both);
}

TEST_F(InitTest, LargeWorkingSizeScalesFacesByItsOwnRatio) {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k720, depthfixtures::k720);
  CObjectSegment engine(1280, 720, DM_MODE_1280X720, SEG_MODE_1280X720, 0);
  Input input(scene.colour, scene.raw, 1280 * 720);
  engine.init(&input.data);
  const std::vector<uint16_t> expected = ExpectedWorkingDepth(scene.raw, 1280, 720);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), engine.workingDepth()));
  ASSERT_GE(engine.faces().faceNum, 1);
  const int* r = engine.faces().faceInfo[0].rect;
  const cv::Rect face(r[0], r[1], r[2], r[3]);
  // At 1280 x 720 the detection coordinates are the working ones.
  EXPECT_GT((face & scene.face).area(), scene.face.area() / 2) << face << scene.face;
}

TEST_F(InitTest, FailedThreadsLeaveNoFacesAndNoCrash) {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  {
    // A grey photo: the detection image and the working colour cannot be made.
    cv::Mat grey(480, 856, CV_8UC1, cv::Scalar(90));
    CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
    Input input(grey, scene.raw, 856 * 480);
    platform::LogCapture log;
    engine.init(&input.data);
    EXPECT_TRUE(log.Contains("[Dual] ERROR: thFuncInit() stops abnormally."));
    EXPECT_EQ(engine.faceColour(), nullptr);
    EXPECT_EQ(engine.faces().faceNum, 0);
    EXPECT_TRUE(engine.faceDetected());
    EXPECT_FALSE(engine.inited());
  }
  {
    // The face kit cannot be set up: no faces, the rest prepared.
    facekit_fail_call("OKAO_CreateDetection", 0, 0);
    CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
    Input input(scene.colour, scene.raw, 856 * 480);
    engine.init(&input.data);
    facekit_clear_failures();
    EXPECT_TRUE(engine.inited());
    EXPECT_EQ(engine.faces().faceNum, 0);
    EXPECT_TRUE(engine.faceDetected());
  }
}

// The entry points prepare an engine again while it is not prepared: what
// the half-done preparation made goes first (the leak check of the
// sanitized build sees it otherwise).
TEST_F(InitTest, PreparingAgainAfterAHalfDonePreparation) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  Input input(scene.colour, scene.raw, 856 * 480);
  input.data.rawDepth = nullptr;  // the detection image is made, the rest stops
  engine.init(&input.data);
  ASSERT_FALSE(engine.inited());
  ASSERT_NE(engine.faceColour(), nullptr);

  input.data.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  engine.init(&input.data);
  ASSERT_TRUE(engine.inited());
  const std::vector<uint16_t> expected = ExpectedWorkingDepth(scene.raw, 856, 480);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), engine.workingDepth()));
}

TEST_F(InitTest, OptionalBuffersAndValidMap) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::Size{428, 240}, depthfixtures::k360);
  CObjectSegment engine(428, 240, DM_MODE_640X360, SEG_MODE_856X480, 0);
  Input input(scene.colour, scene.raw, 856 * 480);
  input.data.mattingMask = nullptr;
  // Usable samples only in the left half of the raw map.
  std::vector<unsigned char> valid(640 * 360, 1);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 320; ++x) valid[y * 640 + x] = 0;
  input.data.validMap = valid.data();
  platform::LogCapture log;
  engine.initInner(&input.data);
  EXPECT_TRUE(log.Contains("[Dual] m_mattingMask = NULL"));
  ASSERT_TRUE(engine.inited());
  const uint8_t* mask = engine.validDepthMask();
  for (int x : {0, 100, 426, 427, 428, 429, 855})
    EXPECT_EQ(mask[200 * 856 + x], x * 640 / 856 < 320 ? 255 : 0) << x;
  // The smaller photo is resized to the working size.
  EXPECT_EQ(engine.workingColour()->width, 856);
}

// Half the samples at a, half at b: vmin = a, vmax = b (b > a).
RawDepth TwoValueMap(int a, int b) {
  return RawDepth(depthfixtures::Size{64, 36}, [&](int x, int) { return x % 2 ? b : a; });
}

TEST(RawHistogramVerdict, ScenesAndBounds) {
  struct Case {
    const char* what;
    RawDepth raw;
    int verdict;
  };
  segscene::Scene person = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  // The person scene's invalid words are the abnormal case; without them it is usable.
  RawDepth clean = person.raw;
  for (int y = 0; y < clean.height(); ++y)
    for (int x = 0; x < clean.width(); ++x)
      if (clean.At(x, y) > 1023) clean.Set(x, y, segscene::kFarRaw);
  std::vector<Case> cases = {
      {"person", clean, RAW_HIST_USABLE},
      {"far wall", RawDepth(depthfixtures::k360, [](int x, int y) { return 20 + (x + y) % 25; }), RAW_HIST_TOO_FAR},
      {"flat wall", RawDepth(depthfixtures::k360, [](int x, int y) { return 300 + (x + y) % 10; }), RAW_HIST_TOO_FLAT},
      {"all holes", RawDepth(depthfixtures::k360, 1023), RAW_HIST_ABNORMAL},
      {"invalid words", person.raw, RAW_HIST_ABNORMAL},
      {"diff 80 at 501", TwoValueMap(421, 501), RAW_HIST_TOO_FLAT},
      {"diff 81 at 501", TwoValueMap(420, 501), RAW_HIST_USABLE},
      {"diff 25 at 80", TwoValueMap(55, 80), RAW_HIST_USABLE},
      {"diff 25 at 81", TwoValueMap(56, 81), RAW_HIST_TOO_FLAT},
  };
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  for (Case& c : cases) {
    platform::LogCapture log;
    EXPECT_EQ(engine.AnalyzeRawDepthHistogramInner(c.raw.data(), c.raw.width(), c.raw.height()), c.verdict) << c.what;
    if (std::string(c.what) == "invalid words") {
      EXPECT_TRUE(log.Contains("[Dual]FATAL: pixout > 1023!"));
    }
  }
}

TEST_F(InitTest, HistogramThreadStoresTheVerdict) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  Input input(scene.colour, scene.raw, 856 * 480);
  engine.init(&input.data);
  EXPECT_EQ(engine.rawHistResult(), RAW_HIST_USABLE);
  EXPECT_EQ(engine.AnalyzeRawDepthHistogram(nullptr, 0, 0), RAW_HIST_USABLE);
}

// The working depth's debug colouring: pixel (j, i) takes the first pixel of
// row v of the colour index under the root (v the raw word it came from); a
// word above 1023 is a hole and keeps its pixel; without the index the
// colouring is skipped and logged, the depth still made.
TEST(RawDepthColouring, DebugImageTakesTheColourIndexRow) {
  platform::ScopedRoot root;
  const depthfixtures::Rect hole{100, 100, 200, 150};
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k360, 600, 2000, hole);
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  std::vector<uint16_t> depth(856 * 480, 1);
  const cv::Vec3b kSentinel(9, 9, 9);
  const cv::Point inHole(200 * 856 / 640, 170 * 480 / 360), onPlane(700, 400);
  cv::Mat debug(480, 856, CV_8UC3);
  IplImage debugHeader;

  // No index: logged, the debug image left alone.
  debug.setTo(kSentinel);
  debugHeader = cvIplImage(debug);
  {
    platform::LogCapture log;
    engine.TransferRawDepthMap(raw.data(), nullptr, depth.data(), 856, 480, DM_MODE_640X360, &debugHeader);
    EXPECT_TRUE(log.Contains("[Dual] load file failed!\n\n"));
  }
  EXPECT_EQ(cv::countNonZero(debug.reshape(1) != 9), 0);
  EXPECT_EQ(depth[onPlane.y * 856 + onPlane.x], 1023 - 600);

  // Row v of the index coloured (v % 256, v / 4, 7), 8 pixels wide.
  cv::Mat index(1024, 8, CV_8UC3);
  for (int v = 0; v < 1024; ++v) index.row(v).setTo(cv::Scalar(v % 256, v / 4, 7));
  ASSERT_TRUE(std::filesystem::create_directories(root.path() + "/data"));
  ASSERT_TRUE(cv::imwrite(root.path() + "/data/ColorIndex.bmp", index));
  debug.setTo(kSentinel);
  engine.TransferRawDepthMap(raw.data(), nullptr, depth.data(), 856, 480, DM_MODE_640X360, &debugHeader);
  EXPECT_EQ(debug.at<cv::Vec3b>(onPlane), cv::Vec3b(600 % 256, 600 / 4, 7));
  EXPECT_EQ(debug.at<cv::Vec3b>(0, 0), cv::Vec3b(600 % 256, 600 / 4, 7));
  EXPECT_EQ(debug.at<cv::Vec3b>(inHole), kSentinel);
  EXPECT_EQ(depth[inHole.y * 856 + inHole.x], 0);
}

}  // namespace
