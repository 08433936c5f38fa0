// The depth map hole filling for the caller on generated 856 x 480 scenes,
// both roads: holes inside the object, across its outline and in the
// background are filled, and depth does not cross the object's outline.
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

constexpr int W = 856, H = 480;
constexpr int kFarWorkingMin = 1023 - (segscene::kFarRaw + 30);  // the leaning wall's nearest working depth
constexpr int kNearWorking = 1023 - segscene::kNearRaw;
constexpr int kNearTolerance = 12;  // about 2 %: filled object depth comes from averages
// Samples from kBandNear to kBandFar pixels outside the object's outline
// must keep the wall's depth, those as far inside it the object's.
constexpr int kBandNear = 4, kBandFar = 16;

class Engine : public CObjectSegment {
 public:
  explicit Engine(int width = W, int height = H, SEG_MODE_t mode = SEG_MODE_856X480)
      : CObjectSegment(width, height, DM_MODE_640X360, mode, 0) {}
  using CObjectSegment::m_faceHoleFill;
  using CObjectSegment::m_useAggressiveRemoveNoise;
  using CObjectSegment::mMacroRatio;
};

struct FillRun {
  int result;
  cv::Mat filled;  // working depth from the caller's buffer (1023 - raw), CV_16UC1
};

// The raw maps are 640 x 360; rectangles are given at the photo's 856 x 480.
constexpr double kRawScaleX = 640.0 / W, kRawScaleY = 360.0 / H;
depthfixtures::Rect ToRaw(const cv::Rect& r) {
  const int x0 = static_cast<int>(r.x * kRawScaleX), y0 = static_cast<int>(r.y * kRawScaleY);
  const int x1 = static_cast<int>(r.br().x * kRawScaleX), y1 = static_cast<int>(r.br().y * kRawScaleY);
  return depthfixtures::Rect{x0, y0, x1 - x0, y1 - y0};
}
void FillRaw(segscene::Scene& scene, const cv::Rect& photoRect, int word) { scene.raw.FillRect(ToRaw(photoRect), word); }

// The caller's side: photo, raw map, optional valid map (raw size, 0 marks a
// usable sample) and filled-depth buffer.
FillRun Fill(Engine& engine, segscene::Scene& scene, const std::vector<uint8_t>* valid, bool wantFilled = true,
         uint8_t faceAngle = 0) {
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  input.touchX = input.touchY = -1;
  input.faceAngle = faceAngle;
  input.validMap = valid ? const_cast<uint8_t*>(valid->data()) : nullptr;
  std::vector<uint16_t> filled(static_cast<size_t>(engine.workWidth()) * engine.workHeight(), 0xABCD);
  input.filledDepth = wantFilled ? filled.data() : nullptr;
  FillRun run{engine.DepthMapHoleFilling(&input, nullptr, 0, 0, 0, 0, false), cv::Mat()};
  if (wantFilled) {
    cv::Mat raw(engine.workHeight(), engine.workWidth(), CV_16UC1, filled.data());
    run.filled = 1023 - raw;
  }
  return run;
}

cv::Mat Colourised(const cv::Mat& depth) {
  cv::Mat eight, colour;
  depth.convertTo(eight, CV_8U, 255.0 / 1023);
  cv::applyColorMap(eight, colour, cv::COLORMAP_JET);
  colour.setTo(cv::Scalar(0, 0, 0), depth == 0);
  return colour;
}

// The caller's map (holes black) beside the filled one.
cv::Mat Picture(segscene::Scene& scene, const cv::Mat& filled) {
  cv::Mat raw(scene.raw.height(), scene.raw.width(), CV_16UC1, scene.raw.data()), working, picture;
  cv::resize(raw, working, cv::Size(W, H), 0, 0, cv::INTER_NEAREST);
  working = 1023 - cv::min(working, 1023);
  cv::hconcat(Colourised(working), Colourised(filled), picture);
  return picture;
}

// Pixels at distances [near, far] outside (or inside) the mask's outline.
cv::Mat Band(const cv::Mat& mask, int near, int far, bool outside) {
  cv::Mat region = outside ? 255 - mask : mask.clone(), distance;
  cv::distanceTransform(region, distance, cv::DIST_L2, 3);
  return (distance >= near) & (distance <= far);
}

// The two-plane scene with holes in the box, across its left side, and in the wall.
segscene::Scene HoledTwoPlanes() {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  const cv::Rect box = cv::boundingRect(scene.truth);
  for (const cv::Rect& r : {cv::Rect(box.x + box.width / 2, box.y + box.height / 2, 30, 30),
                            cv::Rect(box.x - 20, box.y + 40, 40, 30), cv::Rect(60, 300, 40, 40)})
    FillRaw(scene, r, depthfixtures::kHole);
  return scene;
}

// The raw map's holes at the working size, grown by the 2 pixels the
// non-face road erodes and one more for the resampling.
cv::Mat WorkingHoles(segscene::Scene& scene) {
  cv::Mat raw(scene.raw.height(), scene.raw.width(), CV_16UC1, scene.raw.data()), holes;
  cv::resize(raw == depthfixtures::kHole, holes, cv::Size(W, H), 0, 0, cv::INTER_NEAREST);
  cv::dilate(holes, holes, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)));
  return holes;
}

// The object as the raw map draws it at the working size: the photo's
// object where the raw map is not wall (its rectangles are cut to whole raw
// samples, so a row or column can differ).
cv::Mat WorkingTruth(segscene::Scene& scene) {
  cv::Mat raw(scene.raw.height(), scene.raw.width(), CV_16UC1, scene.raw.data()), notWall;
  cv::resize(raw > segscene::kFarRaw + 30, notWall, cv::Size(W, H), 0, 0, cv::INTER_NEAREST);
  return scene.truth & notWall;
}

// Outside the object's outline (kBandNear..kBandFar pixels) every sample
// keeps the wall's depth; inside, every sample that was no hole keeps the
// object's. A hole across the outline is open to the background, so the
// roads fill all of it as background: it is left out inside.
void ExpectNoLeak(const cv::Mat& filled, const cv::Mat& truth, const cv::Mat& holes, const char* road) {
  const cv::Mat outside = Band(truth, kBandNear, kBandFar, true), inside = Band(truth, kBandNear, kBandFar, false);
  EXPECT_EQ(cv::countNonZero(outside & (filled < kFarWorkingMin)), 0)
      << road << ": nearer than the wall within " << kBandNear << ".." << kBandFar << " px outside the object";
  EXPECT_EQ(cv::countNonZero(inside & ~holes & (cv::abs(filled - kNearWorking) > kNearTolerance)), 0)
      << road << ": not the object's depth within " << kBandNear << ".." << kBandFar << " px inside it";
}

class HoleFillingTest : public ::testing::Test {
 protected:
  platform::ScopedRoot root_;
};

TEST_F(HoleFillingTest, NonFaceRoadFillsEveryHoleWithoutLeaking) {
  segscene::Scene scene = HoledTwoPlanes();
  Engine engine;
  const FillRun run = Fill(engine, scene, nullptr);
  EXPECT_EQ(run.result, DM_MODE_856X480);
  EXPECT_FALSE(engine.m_faceHoleFill);
  EXPECT_TRUE(engine.m_useAggressiveRemoveNoise);
  EXPECT_EQ(cv::countNonZero(run.filled == 0), 0) << "holes left";
  ExpectNoLeak(run.filled, WorkingTruth(scene), WorkingHoles(scene), "non-face road");
  const cv::Rect box = cv::boundingRect(scene.truth);
  EXPECT_NEAR(run.filled.at<uint16_t>(box.y + box.height / 2 + 15, box.x + box.width / 2 + 15), kNearWorking,
              kNearTolerance)
      << "the hole inside the object";
  EXPECT_GE(run.filled.at<uint16_t>(320, 80), kFarWorkingMin) << "the hole in the wall";
  segscene::WritePng("seg_hole_filling_non_face", Picture(scene, run.filled));
}

// Faces found but no raw depth to prepare with: the face road says the engine
// could not be prepared, answers the mode and writes nothing.
TEST_F(HoleFillingTest, FaceRoadOfAnUnpreparedEngineWritesNothing) {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine;
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.touchX = input.touchY = -1;
  std::vector<uint8_t> valid(640 * 360, 0);
  input.validMap = valid.data();
  std::vector<uint16_t> filled(W * H, 0xABCD);
  input.filledDepth = filled.data();
  platform::LogCapture log;
  EXPECT_EQ(engine.DepthMapHoleFilling(&input, nullptr, 0, 0, 0, 0, false), DM_MODE_856X480);
  ASSERT_GT(engine.faces().faceNum, 0) << "the face thread still found the face";
  EXPECT_TRUE(log.Contains("[Dual][seg] the engine could not be prepared\n"));
  EXPECT_EQ(std::count(filled.begin(), filled.end(), 0xABCD), W * H);
}

TEST_F(HoleFillingTest, FaceRoadFillsEveryHoleAndDropsTheUntrustedHalo) {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  // Holes across the person's left outline and in the wall, and a halo of
  // untrusted samples at the person's depth 14 to 22 pixels beside the head,
  // as stereo matching leaves them.
  const cv::Rect across(scene.portrait.x - 15, scene.portrait.y + scene.portrait.height / 2, 30, 30);
  const cv::Rect halo(scene.portrait.x - 22, scene.portrait.y + 10, 8, 60);
  for (const cv::Rect& r : {across, cv::Rect(60, 300, 40, 40)}) FillRaw(scene, r, depthfixtures::kHole);
  FillRaw(scene, halo, segscene::kNearRaw);
  std::vector<uint8_t> valid(640 * 360, 0);
  const depthfixtures::Rect haloRaw = ToRaw(halo);
  cv::Mat(360, 640, CV_8UC1, valid.data())(cv::Rect(haloRaw.x, haloRaw.y, haloRaw.width, haloRaw.height)).setTo(1);
  Engine engine;
  const FillRun run = Fill(engine, scene, &valid, true, 1);
  ASSERT_GT(engine.faces().faceNum, 0) << "the scene's face must be found for this road";
  EXPECT_EQ(run.result, DM_MODE_856X480);
  EXPECT_TRUE(engine.m_faceHoleFill);
  EXPECT_EQ(cv::countNonZero(run.filled == 0), 0) << "holes left";
  EXPECT_EQ(cv::countNonZero(run.filled(halo) < kFarWorkingMin), 0) << "the untrusted halo keeps the person's depth";
  ExpectNoLeak(run.filled, WorkingTruth(scene), WorkingHoles(scene), "face road");
  const cv::Rect& hole = scene.objectHole;  // raw coordinates
  EXPECT_NEAR(run.filled.at<uint16_t>((hole.y + hole.height / 2) * H / 360, (hole.x + hole.width / 2) * W / 640),
              kNearWorking, kNearTolerance)
      << "the hole inside the suit";
  EXPECT_GE(run.filled.at<uint16_t>(320, 80), kFarWorkingMin) << "the hole in the wall";
  segscene::WritePng("seg_hole_filling_face", Picture(scene, run.filled));
}

TEST_F(HoleFillingTest, RoadChoiceOutputAndSize) {
  // Faces without a valid map: the non-face road.
  segscene::Scene person = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine;
  const FillRun run = Fill(engine, person, nullptr, false, 1);
  EXPECT_GT(engine.faces().faceNum, 0);
  EXPECT_FALSE(engine.m_faceHoleFill);
  // Without a filled-depth buffer the map is still filled inside the engine.
  EXPECT_EQ(run.result, DM_MODE_856X480);
  const cv::Mat working(H, W, CV_16UC1, const_cast<uint16_t*>(engine.workingDepth()));
  EXPECT_EQ(cv::countNonZero(working == 0), 0);

  // No input, or a photo the engine cannot be prepared from: nothing runs,
  // the mode still comes back.
  Engine bare;
  EXPECT_EQ(bare.DepthMapHoleFilling(nullptr, nullptr, 0, 0, 0, 0, false), DM_MODE_856X480);
  seg_input_data_t empty{};
  empty.touchX = empty.touchY = -1;
  EXPECT_EQ(bare.DepthMapHoleFilling(&empty, nullptr, 0, 0, 0, 0, false), DM_MODE_856X480);
  EXPECT_FALSE(bare.inited());
}

TEST_F(HoleFillingTest, LargeWorkingSizeGivesModeZero) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(W, H, SEG_MODE_1280X720);
  EXPECT_EQ(engine.workWidth(), 1280);
  EXPECT_EQ(Fill(engine, scene, nullptr).result, 0);
}

TEST_F(HoleFillingTest, MacroSceneSkipsTheAggressiveRemoval) {
  // A blob at the object's depth well before its left edge, above the
  // ordinary noise limit: the aggressive removal takes it. In the macro
  // scene the object and a floor along the bottom lie at raw 600, over a
  // quarter of the samples, and the blob stays.
  for (bool macro : {false, true}) {
    segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
    const int near = macro ? 600 : segscene::kNearRaw;
    if (macro) {
      FillRaw(scene, cv::boundingRect(scene.truth), near);
      FillRaw(scene, cv::Rect(0, H * 4 / 5, W, H / 5), near);
    }
    FillRaw(scene, cv::Rect(30, 200, 40, 40), near);
    Engine engine;
    const FillRun run = Fill(engine, scene, nullptr);
    EXPECT_EQ(engine.mMacroRatio > 0.25f, macro);
    EXPECT_EQ(engine.m_useAggressiveRemoveNoise, !macro);
    EXPECT_EQ(run.filled.at<uint16_t>(220, 50) == 1023 - near, macro) << macro;
    if (macro) segscene::WritePng("seg_hole_filling_macro", Picture(scene, run.filled));
  }
}

// A touch point on a 1280 x 720 photo is taken to the 856 x 480 working size
// (x = 856 x / 1280, y = 480 y / 720) and handed back so; the filling goes on
// as without it.
TEST_F(HoleFillingTest, TouchPointIsTakenToTheWorkingSize) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k720, depthfixtures::k360);
  Engine engine(1280, 720);
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  input.touchX = 640;
  input.touchY = 360;
  std::vector<uint16_t> filled(856 * 480, 0xABCD);
  input.filledDepth = filled.data();
  EXPECT_EQ(engine.DepthMapHoleFilling(&input, nullptr, 0, 0, 0, 0, false), DM_MODE_856X480);
  EXPECT_EQ(input.touchX, 428);
  EXPECT_EQ(input.touchY, 240);
  EXPECT_EQ(std::count(filled.begin(), filled.end(), 0xABCD), 0) << "the filled depth is written";
}

}  // namespace
