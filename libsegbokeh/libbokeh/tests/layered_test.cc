// The layered output, the depth layers, the object range, the focus-range
// cleaning and the small utilities.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bokeh_scene.h"

namespace {

using bokehscene::Scene;

struct LayeredOutputs {
  cv::Mat fg, mg, bg, layer;
  IplImage fgH, mgH, bgH, layerH;
  cloud_bokeh_output_data_t record{};
  LayeredOutputs(int type, int channels, cv::Size layerSize) {
    const int t = CV_MAKETYPE(CV_8U, channels);
    fg = cv::Mat(720, 1280, t, cv::Scalar::all(7));
    mg = fg.clone();
    bg = fg.clone();
    layer = cv::Mat(layerSize, CV_8U, cv::Scalar(7));
    fgH = cvIplImage(fg);
    mgH = cvIplImage(mg);
    bgH = cvIplImage(bg);
    layerH = cvIplImage(layer);
    record.type = type;
    record.fgImg = &fgH;
    record.mgImg = &mgH;
    record.bgImg = &bgH;
    record.layerImg = &layerH;
  }
  bool Untouched() const {
    for (const cv::Mat* m : {&fg, &mg, &bg, &layer}) {
      if (cv::countNonZero(m->reshape(1) != 7)) return false;
    }
    return true;
  }
};

TEST(LayeredOutput, ThreeRendersAndTheLayerImage) {
  Scene scene;
  LayeredOutputs out(1, 3, cv::Size(1280, 720));
  CObjectBokeh engine;
  engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &out.record);
  cv::imwrite(std::string(HANDSET_TEST_OUTPUT_DIR) + "/bokeh_layer_fg.png", out.fg);
  cv::imwrite(std::string(HANDSET_TEST_OUTPUT_DIR) + "/bokeh_layer_mg.png", out.mg);
  cv::imwrite(std::string(HANDSET_TEST_OUTPUT_DIR) + "/bokeh_layer_index.png", out.layer);
  const cv::Rect object(560, 260, 160, 200);
  const cv::Rect plane(40, 80, 300, 560);
  const double objectIn = bokehscene::Sharpness(scene.photo, object);
  const double planeIn = bokehscene::Sharpness(scene.photo, plane);
  // The foreground render keeps the object, the background render the plane.
  EXPECT_GT(bokehscene::Sharpness(out.fg, object), 0.7 * objectIn);
  EXPECT_LT(bokehscene::Sharpness(out.fg, plane), 0.3 * planeIn);
  // On two planes the far plane falls in the middle layer (the background
  // layer starts beyond the histogram's last max diff).
  EXPECT_GT(bokehscene::Sharpness(out.mg, plane), 0.7 * planeIn);
  EXPECT_LT(bokehscene::Sharpness(out.mg, object), 0.3 * objectIn);
  // The background render keeps a near strength ratio of 0.7 in the engine.
  EXPECT_FLOAT_EQ(engine.mNearStrengthRatio, 0.7f);
  // Quantised layer image: the object is foreground (255), the plane middle (128).
  EXPECT_EQ(out.layer.at<uchar>(360, 640), 255);
  EXPECT_GT(cv::countNonZero(out.layer(plane) == 128), plane.area() / 2);
  EXPECT_EQ(out.record.roiX, 640);
  EXPECT_EQ(out.record.roiY, 360);
}

TEST(LayeredOutput, RefusalsAndFormats) {
  Scene scene;
  {
    LayeredOutputs out(3, 3, cv::Size(1280, 720));
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &out.record);
    EXPECT_TRUE(out.Untouched());
  }
  {
    // Strength maps asked into 3-channel images: every layer fails, the images stay.
    LayeredOutputs out(2, 3, cv::Size(1280, 720));
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &out.record);
    EXPECT_EQ(cv::countNonZero(out.fg.reshape(1) != 7), 0);
    EXPECT_EQ(cv::countNonZero(out.bg.reshape(1) != 7), 0);
  }
  {
    // A portrait layer image of 1080 x 1440: turned, the default point with x and y exchanged.
    LayeredOutputs out(2, 1, cv::Size(1080, 1440));
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(320, 180), nullptr, nullptr, DM_MODE_856X480, &out.record);
    EXPECT_EQ(out.record.roiX, 1080 - 1280 * 180 / 720);
    EXPECT_EQ(out.record.roiY, 720 * 320 / 1280);
    // The object (near the frame's centre) lands in the middle of the turned layer image.
    EXPECT_EQ(out.layer.at<uchar>(720, 540), 255);
    EXPECT_GT(cv::countNonZero(out.fg != 7), 0);
  }
}

TEST(LayeredOutput, LayerLookup) {
  CObjectBokeh engine;
  cv::Mat layer(480, 856, CV_8U, cv::Scalar(64));
  layer(cv::Rect(0, 0, 100, 100)).setTo(255);
  layer(cv::Rect(100, 0, 100, 100)).setTo(128);
  layer.at<uchar>(300, 300) = 17;
  IplImage h = cvIplImage(layer);
  struct Case {
    int x, y, expected;
  };
  for (const Case& c : {Case{10, 10, 0}, Case{150, 10, 1}, Case{500, 400, 2}, Case{300, 300, -1},
                        Case{856, 10, -1}, Case{10, 480, -1}, Case{-1, 10, -1}}) {
    EXPECT_EQ(engine.checkROILayerIdx(c.x, c.y, 856, 480, &h), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(engine.checkROILayerIdx(1, 1, 856, 480, nullptr), -1);
}

TEST(DepthLayers, MergeCasesAndDefaults) {
  CObjectBokeh engine;
  bokeh_range_t fg, mg, bg;
  engine.GetDefaultHyperLinkBokehRanges(nullptr, &fg, &mg, &bg);
  EXPECT_EQ(fg.nObjectDetph, 0);
  EXPECT_EQ(mg.nRange, 0);
  EXPECT_EQ(bg.nObjectDetph, 127);
  EXPECT_EQ(bg.nRange, 127);

  cv::Mat depth(100, 100, CV_8U);
  for (int y = 0; y < 100; ++y) depth.row(y).setTo(y * 255 / 99);
  IplImage d = cvIplImage(depth);
  engine.mDepthImg = cvCloneImage(&d);
  cv::Mat layer(100, 100, CV_8U);
  IplImage l = cvIplImage(layer);
  struct Case {
    bokeh_range_t roi;
    bokeh_range_t fg, mg, bg;  // expected
  };
  const bokeh_range_t f0{20, 20}, b0{200, 55};  // edges 40 and 145
  const Case cases[] = {
      // rd - rr < 1: foreground side, f not above 15: case 2 (FG = ROI).
      {{10, 12}, {10, 12}, {(145 + 22) / 2, (145 - 22) / 2}, b0},
      // Foreground side with f = 30 > 0.35 * 40 and > 15: case 1 (ROI to the middle).
      {{38, 8}, {15, 15}, {38, 8}, {(46 + 255) / 2, (255 - 46) / 2}},
      // Far side before the background edge: case 3.
      {{100, 10}, {45, 45}, {100, 10}, {(110 + 255) / 2, (255 - 110) / 2}},
      // Beyond the background edge, far end below 70 % of 255: case 5.
      {{160, 10}, {75, 75}, {160, 10}, {(170 + 255) / 2, (255 - 170) / 2}},
      // Far end beyond that: case 6 (BG = ROI).
      {{230, 20}, f0, {(40 + 210) / 2, (210 - 40) / 2}, {230, 20}},
  };
  for (const Case& c : cases) {
    bokeh_range_t roi = c.roi, f = f0, m{}, b = b0;
    engine.MergeLayersByROIRange(50, 50, &l, &roi, &f, &m, &b);
    EXPECT_EQ(f.nObjectDetph, c.fg.nObjectDetph) << c.roi.nObjectDetph;
    EXPECT_EQ(f.nRange, c.fg.nRange) << c.roi.nObjectDetph;
    EXPECT_EQ(m.nObjectDetph, c.mg.nObjectDetph) << c.roi.nObjectDetph;
    EXPECT_EQ(m.nRange, c.mg.nRange) << c.roi.nObjectDetph;
    EXPECT_EQ(b.nObjectDetph, c.bg.nObjectDetph) << c.roi.nObjectDetph;
    EXPECT_EQ(b.nRange, c.bg.nRange) << c.roi.nObjectDetph;
  }
  // Equal edges: no middle layer.
  engine.createLayerImage(&d, &l, 100, 100);
  EXPECT_EQ(cv::countNonZero(layer == 128), 0);
  EXPECT_GT(cv::countNonZero(layer == 255), 0);
  EXPECT_GT(cv::countNonZero(layer == 64), 0);
}

TEST(ObjectRange, WindowsAndUnusableRanges) {
  // A focus in a hole: unusable, (-1, -1).
  depthfixtures::RawDepth holes(depthfixtures::k480, depthfixtures::kHole);
  CObjectBokeh engine;
  bokeh_range_t out{};
  EXPECT_EQ(engine.GetInputXYRange(nullptr, holes.data(), cvSize(856, 480), &out, 400, 200, true, nullptr), 0);
  EXPECT_EQ(out.nObjectDetph, -1);
  EXPECT_EQ(out.nRange, -1);

  // 200 valid samples in the first window are too few, 201 enough (no refinement).
  for (int validSamples : {200, 201}) {
    depthfixtures::RawDepth depth(depthfixtures::k480, depthfixtures::kHole);
    int placed = 0;
    for (int y = 187; y < 213 && placed < validSamples; ++y) {
      for (int x = 387; x < 413 && placed < validSamples; ++x, ++placed) depth.Set(x, y, 500);
    }
    CObjectBokeh e;
    e.mObjRangeCheck = false;
    int avg = 0, max = 0, min = 0, var = 0, mask = 0;
    e.GetObjectRangeByRawDepthMap(depth.data(), 400, 200, 856, 480, &avg, &max, &min, &var, &mask);
    EXPECT_EQ(var, validSamples == 200 ? -1 : 0) << validSamples;
    if (validSamples == 201) {
      EXPECT_EQ(avg, 500);
      EXPECT_EQ(max, 500);
      EXPECT_EQ(min, 500);
    }
  }

  // A neighbour that touches the first column is never used.
  Rect_Region_Info region{};
  region.nLeft = 26;
  region.nTop = 100;
  region.nRight = 52;
  region.nBottom = 126;
  region.nRoiWidth = region.nRoiHeight = 26;
  region.nImgWidth = 856;
  region.nImgHeight = 480;
  region.nArea = 676;
  const std::vector<Rect_Region_Info> n = engine.GetROINeighborRegions(region);
  EXPECT_EQ(n[0].nArea, 0);  // up-left: left 0
  EXPECT_EQ(n[1].nArea, 676);
  EXPECT_EQ(n[3].nArea, 0);
  EXPECT_EQ(n[4].nCenterX, 52 + 13);
}

TEST(LumivoClean, IslandsAndHoles) {
  CObjectBokeh engine;
  cv::Mat depth(360, 640, CV_8U, cv::Scalar(200));
  depth(cv::Rect(200, 100, 240, 160)).setTo(50);  // the subject, in range
  depth(cv::Rect(300, 160, 4, 4)).setTo(70);      // a small hole inside it, near the range
  depth(cv::Rect(350, 160, 4, 4)).setTo(200);     // a small hole far from the range
  depth(cv::Rect(20, 20, 20, 20)).setTo(50);      // a far island in range
  IplImage h = cvIplImage(depth);
  engine.LumivoClean(&h, 50, 10, nullptr, cvPoint(320, 180));
  EXPECT_EQ(depth.at<uchar>(180, 320), 50);  // subject unchanged
  EXPECT_EQ(depth.at<uchar>(161, 301), 60);  // hole pulled to the range's far end
  EXPECT_EQ(depth.at<uchar>(161, 351), 200);  // left alone
  EXPECT_EQ(depth.at<uchar>(30, 30), 200);   // island filled from its ring
  // A range covering everything changes nothing.
  cv::Mat before = depth.clone();
  engine.LumivoClean(&h, 128, 200, nullptr, cvPoint(320, 180));
  EXPECT_EQ(cv::norm(before, depth, cv::NORM_INF), 0.0);
}

TEST(PixelUtils, ConversionsResamplingOverlap) {
  CObjectBokeh engine;
  std::vector<uchar> yuv(4 * 4 * 3 / 2, 0);
  engine.RGB2YUV(yuv.data(), 1, 1, 4, 4, 255, 255, 255);
  EXPECT_EQ(yuv[5], 255);
  EXPECT_EQ(yuv[16], 127);
  EXPECT_EQ(yuv[17], 127);
  std::vector<uchar> black(4 * 4 * 3 / 2, 0);
  int r = -1, g = -1, b = -1;
  engine.YUV2RGB(black.data(), 0, 0, 4, 4, r, g, b);
  EXPECT_EQ(r, 0);

  std::vector<unsigned short> src(856 * 480), dst(856 * 480, 1);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned short>(i % 1024);
  engine.ChangeRawDepthMapResFrom720p(src.data(), dst.data(), 856, 480);
  EXPECT_EQ(src, dst);

  cv::Mat mask(50, 50, CV_8U, cv::Scalar(255));
  IplImage m = cvIplImage(mask);
  EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(cvRect(5, 5, 10, 10), cvRect(5, 5, 10, 10), &m), 1.0f);
  EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(cvRect(0, 0, 5, 5), cvRect(20, 20, 5, 5), &m), 0.0f);
  EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(cvRect(0, 0, 0, 5), cvRect(0, 0, 5, 5), &m), 0.0f);
}

TEST(ForegroundMask, RuleChainMakesTheObjectMask) {
  depthfixtures::RawDepth depth =
      depthfixtures::TwoPlanes(depthfixtures::k480, 200, 600, bokehscene::kDepthObject, 8);
  CObjectBokeh engine;
  engine.mMacroRatio = 0.25f;  // exactly 0.25 is not macro: the chain runs
  engine.m2ndHillLeftIdx = engine.m2ndHillRightIdx = 5;
  ASSERT_EQ(engine.CreateForegroundMask(depth.data(), 856, 480, nullptr, nullptr), 1);
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(engine.mFgRuleId, 1);
  EXPECT_EQ(engine.m2ndHillLeftIdx, 0);
  EXPECT_EQ(engine.m2ndHillRightIdx, 0);
  EXPECT_EQ(engine.m1stHillRightIdx, engine.mDepthMaxIdx);
  // Every mask pixel lies on the object and in [left index, max).
  const cv::Mat mask = cv::cvarrToMat(engine.mObjMaskImg);

  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 856; ++x) {
      if (!mask.at<uchar>(y, x)) continue;

      const int v = depth.At(x, y) & 1023;
      ASSERT_TRUE(bokehscene::kDepthObject.Contains(x, y));
      ASSERT_GE(v, engine.m1stHillLeftIdx);
      ASSERT_LT(v, engine.m1stHillRightIdx);
    }
  }
  // Macro mode takes its own rule.
  CObjectBokeh macro;
  macro.mMacroRatio = 0.3f;
  depthfixtures::RawDepth close = depthfixtures::MacroScene(depthfixtures::k480, 700, 200, 0.3);
  macro.CreateForegroundMask(close.data(), 856, 480, nullptr, nullptr);
  EXPECT_EQ(macro.mDetectedBokehType, 10);
}

}  // namespace
