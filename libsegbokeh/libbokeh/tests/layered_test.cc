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

// The point is mapped onto the output without wrapping: through a display
// 10^8 pixels wide, and from a face rectangle far outside the depth grid.
TEST(LayeredOutput, PointsScaledBeyondAnInt) {
  {
    Scene scene;
    scene.input.mDisplayX = 100000000;
    LayeredOutputs out(1, 3, cv::Size(1280, 720));
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(50000000, 360), nullptr, nullptr, DM_MODE_856X480, &out.record);
    EXPECT_EQ(out.record.roiX, 640);
    EXPECT_EQ(out.record.roiY, 360);
    EXPECT_EQ(out.layer.at<uchar>(360, 640), 255);
  }
  {
    Scene scene;
    face_rect_t face{3000000, 200, 100, 80, 0};
    face_rect_data_t faces{1, &face};
    scene.input.pFaceData = &faces;
    LayeredOutputs out(1, 3, cv::Size(1280, 720));
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(-1, -1), nullptr, nullptr, DM_MODE_856X480, &out.record);
    EXPECT_EQ(out.record.roiX, static_cast<int>(3000050LL * 1280 / 856));
    EXPECT_EQ(out.record.roiY, (200 + 40) * 720 / 480);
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

// The focus in working coordinates: the display point scaled to the working
// size; the automatic point (-1, -1) without faces is the working size's
// centre, scaled from the 856 x 480 grid to 640 x 360 unless the full size is
// kept (1280 x 720 gives (478, 270)); a display of no width keeps the centre.
TEST(LayeredOutput, FocusInWorkingCoordinates) {
  struct Case {
    int focusX, focusY, dispW, dispH;
    CvSize size;
    bool keepFull;
    int x, y;
  };
  const Case cases[] = {
      {-1, -1, 1280, 720, {1280, 720}, false, 478, 270}, {-1, -1, 1280, 720, {1280, 720}, true, 640, 360},
      {-1, -1, 1280, 720, {856, 480}, false, 320, 180},  {100, 50, 200, 100, {640, 360}, false, 320, 180},
      {100, 50, 200, 100, {640, 360}, true, 320, 180},   {5, 5, 0, 100, {640, 360}, false, 320, 180},
  };
  for (const Case& c : cases) {
    CObjectBokeh engine;
    int x = -7, y = -7;
    engine.TranslateInputXY(nullptr, &x, &y, c.focusX, c.focusY, c.dispW, c.dispH, c.size, c.keepFull);
    EXPECT_EQ(x, c.x) << c.focusX << " " << c.size.width << " " << c.keepFull;
    EXPECT_EQ(y, c.y) << c.focusY << " " << c.size.height << " " << c.keepFull;
  }
}

// A portrait layer image takes the depth point with x and y exchanged:
// u = W - y W / depthH, v = x H / depthW; the column W is outside it.
TEST(LayeredOutput, PortraitLayerLookupAndQuantising) {
  CObjectBokeh engine;
  cv::Mat layer(856, 480, CV_8U, cv::Scalar(64));
  layer.at<uchar>(10, 470) = 255;   // (10, 10) on the 856 x 480 grid
  layer.at<uchar>(400, 240) = 128;  // (400, 240)
  IplImage h = cvIplImage(layer);
  EXPECT_EQ(engine.checkROILayerIdx(10, 10, 856, 480, &h), 0);
  EXPECT_EQ(engine.checkROILayerIdx(400, 240, 856, 480, &h), 1);
  EXPECT_EQ(engine.checkROILayerIdx(600, 100, 856, 480, &h), 2);
  EXPECT_EQ(engine.checkROILayerIdx(0, 0, 856, 480, &h), -1) << "column 480 of a 480-wide image";

  cv::Mat levels = (cv::Mat_<uchar>(1, 8) << 0, 32, 33, 96, 97, 191, 192, 255);
  IplImage q = cvIplImage(levels);
  engine.QuantizeLayerImg(&q);
  const cv::Mat expected = (cv::Mat_<uchar>(1, 8) << 0, 0, 64, 64, 128, 128, 255, 255);
  EXPECT_EQ(cv::countNonZero(levels != expected), 0);
}

// The layered path's strength-map request: the map of the working size is
// kept by the engine and handed out with 0 in its three statistics; the
// object's band is sharp (0) and the far plane blurred.
TEST(LayeredOutput, StrengthMapByRange) {
  cv::Mat photo(180, 320, CV_8UC3, cv::Scalar(40, 80, 120));
  IplImage photoHeader = cvIplImage(photo);
  cv::Mat levels(360, 640, CV_8U, cv::Scalar(200));
  levels(cv::Rect(200, 100, 200, 150)).setTo(20);
  IplImage levelsHeader = cvIplImage(levels);
  CObjectBokeh engine;
  strength_map_data_t map{0, 0, nullptr, -1, -1, -1};
  int curveType = 6;
  engine.GetBokehResultByRange(&photoHeader, cvCloneImage(&levelsHeader), nullptr, cvSize(640, 360), 20, 10, 300, 175,
                               nullptr, 0, nullptr, nullptr, DM_MODE_640X360, false, false, &map, 100, curveType,
                               nullptr);
  ASSERT_NE(map.data, nullptr);
  EXPECT_EQ(map.data, reinterpret_cast<uchar*>(engine.mStrengthMapImg->imageData));
  EXPECT_EQ(map.width, 640);
  EXPECT_EQ(map.height, 360);
  EXPECT_EQ(map.max, 0);
  EXPECT_EQ(map.min, 0);
  EXPECT_EQ(map.avg, 0);
  const int step = engine.mStrengthMapImg->widthStep;
  EXPECT_EQ(map.data[175 * step + 300], 0) << "the object";
  EXPECT_GT(map.data[20 * step + 20], 0) << "the far plane";
  EXPECT_NE(engine.mCachedDepthImg, nullptr);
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
      // Case 2 whose near end 160 passes the background edge 145: o = 47, the
      // background edge 208, BG (232, 23), MG between 160 and 208.
      {{30, 130}, {30, 130}, {184, 24}, {232, 23}},
      // Case 6 whose near end 30 is below the foreground edge 40: u = 15,
      // FG (7, 7), MG between 15 and 30.
      {{150, 120}, {7, 7}, {22, 7}, {150, 120}},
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

// Odd sizes laid out as a width x height Y plane and height / 2 chroma rows of
// width bytes: 6 x 5 is 30 + 12 bytes, 5 x 4 is 20 + 10. White stores luma 255
// and chroma 127, 127 (0.615·255 - 0.51499·255 - 0.10001·255 = 0 for V:
// (0 + 156) / 312 · 255 = 127.5 -> 127; U likewise (111 / 222 · 255)). The
// last row of an odd height and the last column of an odd width have no pair
// of their own: they keep luma only and read back as grey.
TEST(PixelUtils, OddSizesStayInsideTheirBuffer) {
  struct Case {
    int width;
    int height;
    size_t bytes;
  };
  CObjectBokeh engine;
  for (const Case& c : {Case{6, 5, 42}, Case{5, 4, 30}, Case{1, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<uchar> yuv(c.bytes, 0);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) engine.RGB2YUV(yuv.data(), x, y, c.width, c.height, 255, 255, 255);
    }
    const size_t luma = static_cast<size_t>(c.width) * c.height;
    for (size_t i = 0; i < luma; ++i) EXPECT_EQ(yuv[i], 255) << i;
    // Every byte of each pair written; with an odd width the row's last byte
    // belongs to no pair.
    for (size_t i = luma; i < c.bytes; ++i) {
      const bool inPair = static_cast<int>((i - luma) % c.width) < c.width / 2 * 2;
      EXPECT_EQ(yuv[i], inPair ? 127 : 0) << i;
    }
    // Reading back: 127 - 127.5 gives V'' = -0.6127, U'' = -0.4342, so
    // R = int(255 - 0.698) = 254, G = int(255 + 0.171 + 0.356) = 255,
    // B = int(255 - 0.882) = 254; a pixel without a pair is grey (255).
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        int r = -1, g = -1, b = -1;
        engine.YUV2RGB(yuv.data(), x, y, c.width, c.height, r, g, b);
        const bool paired = y / 2 < c.height / 2 && x / 2 * 2 + 1 < c.width;
        EXPECT_EQ(r, paired ? 254 : 255) << x << "," << y;
        EXPECT_EQ(g, 255) << x << "," << y;
        EXPECT_EQ(b, paired ? 254 : 255) << x << "," << y;
      }
    }
    // A pixel outside the buffer is refused: nothing written, nothing read.
    const std::vector<uchar> before = yuv;
    for (const cv::Point p : {cv::Point(-1, 0), cv::Point(0, -1), cv::Point(c.width, 0), cv::Point(0, c.height)}) {
      engine.RGB2YUV(yuv.data(), p.x, p.y, c.width, c.height, 0, 0, 0);
      int r = -1, g = -1, b = -1;
      engine.YUV2RGB(yuv.data(), p.x, p.y, c.width, c.height, r, g, b);
      EXPECT_EQ(r, -1);
    }
    EXPECT_EQ(yuv, before);
  }
  // Colour levels beyond 0..255 are held to it: 1000 is stored as 255 is.
  std::vector<uchar> bright(6, 0), white(6, 0);
  engine.RGB2YUV(bright.data(), 0, 0, 2, 2, 1000, 1000, 1000);
  engine.RGB2YUV(white.data(), 0, 0, 2, 2, 255, 255, 255);
  EXPECT_EQ(bright, white);
}

TEST(ForegroundMask, RuleChainMakesTheObjectMask) {
  // A near plane whose depths spread widely: its histogram has valleys of its
  // own, and the first-priority rule walks down to the plane's far side.
  depthfixtures::RawDepth depth =
      depthfixtures::TwoPlanes(depthfixtures::k480, 200, 600, bokehscene::kDepthObject, 32);
  CObjectBokeh engine;
  engine.mMacroRatio = 0.25f;  // exactly 0.25 is not macro: the chain runs
  engine.m2ndHillLeftIdx = engine.m2ndHillRightIdx = 5;
  ASSERT_EQ(engine.CreateForegroundMask(depth.data(), 856, 480, nullptr, nullptr), 1);
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(engine.mFgRuleId, 1);
  EXPECT_EQ(engine.m2ndHillLeftIdx, 0);
  EXPECT_EQ(engine.m2ndHillRightIdx, 0);
  EXPECT_EQ(engine.m1stHillRightIdx, engine.mDepthMaxIdx);
  // The mask covers the object and nothing else.
  const cv::Mat mask = cv::cvarrToMat(engine.mObjMaskImg);
  const depthfixtures::Rect& o = bokehscene::kDepthObject;
  EXPECT_GT(cv::countNonZero(mask(cv::Rect(o.x, o.y, o.width, o.height))), 0.9 * o.width * o.height);
  EXPECT_EQ(cv::countNonZero(mask), cv::countNonZero(mask(cv::Rect(o.x, o.y, o.width, o.height))));

  // Macro mode takes its own rule.
  CObjectBokeh macro;
  macro.mMacroRatio = 0.3f;
  depthfixtures::RawDepth close = depthfixtures::MacroScene(depthfixtures::k480, 700, 200, 0.3);
  macro.CreateForegroundMask(close.data(), 856, 480, nullptr, nullptr);
  EXPECT_EQ(macro.mDetectedBokehType, 10);
}

// The rules see valleys only where the smoothed histogram turns: across a
// wide empty gap between a narrow near hill and the far plane there is none.
// The first-priority rule's first step is then a long jump to the far end
// that takes too many depths, so it keeps the foreground it started from (the
// empty range at max) and the chain stops there: an empty mask, result 1.
TEST(ForegroundMask, NarrowNearHillAcrossAnEmptyGapGivesAnEmptyMask) {
  depthfixtures::RawDepth depth =
      depthfixtures::TwoPlanes(depthfixtures::k480, 200, 600, bokehscene::kDepthObject, 4);
  CObjectBokeh engine;
  ASSERT_EQ(engine.CreateForegroundMask(depth.data(), 856, 480, nullptr, nullptr), 1);
  EXPECT_EQ(engine.mFgRuleId, 1);
  EXPECT_EQ(engine.m1stHillLeftIdx, engine.m1stHillRightIdx);
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(engine.mObjMaskImg)), 0);
  // The valley walk of the first mask builder finds the near hill on the same depth.
  CObjectBokeh walk;
  ASSERT_EQ(walk.CreateObjMaskByRawDepthHistogram(depth.data(), 856, 480, nullptr, nullptr), 1);
  EXPECT_GT(cv::countNonZero(cv::cvarrToMat(walk.mObjMaskImg)), 0);
}

// A distance image of rows 0 .. 255 and the layers FG (20, 20), BG (200, 55):
// edges 40 and 145, so row 10 lies in the foreground, row 50 in the middle
// and row 80 in the background. Column 160 is off the mask: no layer. The
// images are landscape, so the lookup takes the point as it is.
struct RoiLayerFixture {
  CObjectBokeh engine;
  cv::Mat depth = cv::Mat(100, 160, CV_8U);
  cv::Mat layer = cv::Mat(100, 160, CV_8U);
  IplImage d, l;
  RoiLayerFixture() {
    for (int y = 0; y < 100; ++y) depth.row(y).setTo(y * 255 / 99);
    d = cvIplImage(depth);
    l = cvIplImage(layer);
    engine.mDepthImg = cvCloneImage(&d);
  }
};

TEST(DepthLayers, ReplaceAndShiftByTheTouchedLayer) {
  const bokeh_range_t f0{20, 20}, m0{90, 50}, b0{200, 55}, roi{100, 10};
  using Op = void (CObjectBokeh::*)(int, int, IplImage*, bokeh_range_t*, bokeh_range_t*, bokeh_range_t*,
                                    bokeh_range_t*);
  struct Case {
    const char* what;
    Op op;
    int x, y;
    bokeh_range_t fg, mg, bg;  // expected
  };
  const Op replace = &CObjectBokeh::ReplaceLayerByROIRange, shift = &CObjectBokeh::ShiftLayersByROIRange;
  const Case cases[] = {
      {"replace FG", replace, 50, 10, roi, m0, b0},
      {"replace MG", replace, 50, 50, f0, roi, b0},
      {"replace BG", replace, 50, 80, f0, m0, roi},
      {"replace off the mask", replace, 160, 50, f0, m0, b0},
      // ROI edge 110 up to the background edge 145.
      {"shift FG", shift, 50, 10, roi, {127, 17}, b0},
      // FG up to 90, BG from 110.
      {"shift MG", shift, 50, 50, {45, 45}, roi, {182, 72}},
      // The foreground edge 40 up to the ROI's near end 90.
      {"shift BG", shift, 50, 80, f0, {65, 25}, roi},
      {"shift off the mask", shift, 160, 50, f0, m0, b0},
  };
  for (const Case& c : cases) {
    RoiLayerFixture fx;
    bokeh_range_t r = roi, f = f0, m = m0, b = b0;
    (fx.engine.*c.op)(c.x, c.y, &fx.l, &r, &f, &m, &b);
    EXPECT_EQ(f.nObjectDetph, c.fg.nObjectDetph) << c.what;
    EXPECT_EQ(f.nRange, c.fg.nRange) << c.what;
    EXPECT_EQ(m.nObjectDetph, c.mg.nObjectDetph) << c.what;
    EXPECT_EQ(m.nRange, c.mg.nRange) << c.what;
    EXPECT_EQ(b.nObjectDetph, c.bg.nObjectDetph) << c.what;
    EXPECT_EQ(b.nRange, c.bg.nRange) << c.what;
    // The mask is drawn from the layers as they were and not redrawn.
    EXPECT_EQ(fx.layer.at<uchar>(10, 0), 255) << c.what;
    EXPECT_EQ(fx.layer.at<uchar>(50, 0), 128) << c.what;
    EXPECT_EQ(fx.layer.at<uchar>(80, 0), 64) << c.what;
  }
}

TEST(DepthLayers, CloudRangesFollowTheHistogramEdges) {
  // Three plateaus, so the histogram's max diffs give two distinct edges.
  cv::Mat depth(120, 160, CV_8U);
  depth.rowRange(0, 30).setTo(30);
  depth.rowRange(30, 80).setTo(120);
  depth.rowRange(80, 120).setTo(220);
  IplImage d = cvIplImage(depth);
  CObjectBokeh probe;
  int f = 0, b = 0;
  probe.getLayerIdxsByDistHistogram(&d, &f, &b);
  ASSERT_LT(0, f);
  ASSERT_LT(f, b);
  struct Case {
    int layer, centre, range;
  };
  for (const Case& c : {Case{0, f / 2, f / 2}, Case{1, (b + f) / 2, (b - f) / 2}, Case{2, (b + 255) / 2, (255 - b) / 2},
                        Case{3, -7, -7}}) {
    CObjectBokeh engine;
    engine.mNearStrengthRatio = 1.0f;
    cv::Mat layer(120, 160, CV_8U, cv::Scalar(0));
    IplImage l = cvIplImage(layer);
    int centre = -7, range = -7;
    engine.GetCloudBokehRange(0, 0, &d, &l, c.layer, &centre, &range, 0);
    EXPECT_EQ(centre, c.centre) << c.layer;
    EXPECT_EQ(range, c.range) << c.layer;
    EXPECT_FLOAT_EQ(engine.mNearStrengthRatio, c.layer == 2 ? 0.7f : 1.0f) << c.layer;
    EXPECT_EQ(layer.at<uchar>(0, 0), 30 <= f ? 255 : 128) << "the layer mask is drawn";
  }
  // Without images the edges are 0.
  CObjectBokeh engine;
  int centre = -7, range = -7;
  engine.GetCloudBokehRange(0, 0, nullptr, nullptr, 2, &centre, &range, 0);
  EXPECT_EQ(centre, 127);
  EXPECT_EQ(range, 127);
}

// Deciles counted from the far end, a decile taken where the running count
// passes (strictly) 10 %, 20 % ...: with half the bytes at 60, the rest at 10
// and a few nearer, the deciles are 60, 59, 58, 57, then 10 and below, and
// the start 0. The widest gap (57 .. 10) gives 33, the median; ties of one
// bin give 59 (60 .. 59). The near edge takes the median's place only while
// the share of bytes up to it stays below 10 %.
TEST(DepthLayers, NearEdgeMovesToTheMedianWhenItHoldsFewBytes) {
  struct Case {
    int nearValue, nearRows;  // rows of 100 at nearValue; then rows at 10 up to 50, 50 at 60
    int fg, bg;               // expected edges
  };
  // 7 % at 2: deciles 60 .. 57, 10, 9, 8, 7, 6, 0; near edge (6 + 0) / 2 = 3
  // holding 7 %: below 10 %, so 33 (the 5 % rule alone would keep 3).
  // 12 % at 0: deciles 60 .. 57, 10, 9, 8, 7, 0, 0; near edge (7 + 0) / 2 = 3
  // holding 12 %: kept.
  for (const Case& c : {Case{2, 7, 33, 59}, Case{0, 12, 3, 59}}) {
    cv::Mat depth(100, 100, CV_8U, cv::Scalar(60));
    depth.rowRange(0, c.nearRows).setTo(c.nearValue);
    depth.rowRange(c.nearRows, 50).setTo(10);
    IplImage d = cvIplImage(depth);
    CObjectBokeh engine;
    int f = -1, b = -1;
    engine.getLayerIdxsByDistHistogram(&d, &f, &b);
    EXPECT_EQ(f, c.fg) << c.nearRows;
    EXPECT_EQ(b, c.bg) << c.nearRows;
  }
}

TEST(ObjectRange, RefineWithoutRefocusFindsTheNearestObject) {
  // A far plane, a middle plane over the lower rows and a smaller near box
  // (more than 5 % of the samples, so the 95 % point reaches it).
  depthfixtures::RawDepth depth = depthfixtures::ThreePlanes(depthfixtures::k480, 150, 350, 300, 350,
                                                             depthfixtures::Rect{0, 0, 0, 0}, 3);
  const depthfixtures::Rect nearBox{600, 40, 200, 160};
  depth.FillRect(nearBox, 700);
  struct Case {
    int passes;
    cv::Rect area;  // where the point must land
  };
  // One Otsu cut leaves the middle plane and the box (the plane, joined to the
  // far plane's nearest samples, is the larger region); two leave the box. No
  // cut: every valid depth, the whole frame, and its centre.
  const cv::Rect middlePlane(0, 300, 856, 180);
  const cv::Rect box(nearBox.x, nearBox.y, nearBox.width, nearBox.height);
  for (const Case& c : {Case{0, middlePlane}, Case{1, box}, Case{-1, cv::Rect(425, 237, 6, 6)}}) {
    CObjectBokeh engine;
    int x = -1, y = -1;
    engine.RefineROIbyNoRefocus(depth.data(), 856, 480, x, y, c.passes);
    EXPECT_TRUE(c.area.contains(cv::Point(x, y))) << c.passes << ": " << x << "," << y;
  }
  // Only holes: nothing found, the point stays.
  depthfixtures::RawDepth holes(depthfixtures::Size{30, 20}, depthfixtures::kHole);
  CObjectBokeh engine;
  int x = 5, y = 6;
  engine.RefineROIbyNoRefocus(holes.data(), 30, 20, x, y, 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  engine.RefineROIbyNoRefocus(nullptr, 30, 20, x, y, 1);
  EXPECT_EQ(x, 5);
  // A width that is not a multiple of four still reads its rows right. Three
  // samples at 101 make the cut fall between the far plane and the box.
  depthfixtures::RawDepth odd(depthfixtures::Size{30, 20}, 100);
  for (int xx = 0; xx < 3; ++xx) odd.Set(xx, 19, 101);
  odd.FillRect(depthfixtures::Rect{20, 2, 7, 6}, 600);
  engine.RefineROIbyNoRefocus(odd.data(), 30, 20, x, y, 1);
  EXPECT_EQ(x, 23);
  EXPECT_EQ(y, 4);
}

}  // namespace
