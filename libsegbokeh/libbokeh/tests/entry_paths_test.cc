// The gallery's other roads through the bokeh engine: a refocus and a
// re-strength on an engine that has rendered, the two-output save, the
// portrait outputs of the show-photo modes, the masked mode, the 1280 x 720
// and 640 x 360 depth modes and the strength-curve overlay.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "bokeh_scene.h"

// Named apart from the other files of this unity-built test.
namespace entrypaths {
namespace {

using bokehscene::Scene;

constexpr int kSentinel = 7;

std::string OutputPath(const std::string& name) { return std::string(HANDSET_TEST_OUTPUT_DIR) + "/" + name + ".png"; }

cv::Rect Inset(const cv::Rect& r, int margin) {
  return cv::Rect(r.x + margin, r.y + margin, r.width - 2 * margin, r.height - 2 * margin);
}

const cv::Rect kPlane(40, 80, 300, 560);  // far plane left of the object

cv::Mat Blank(cv::Size size = cv::Size(bokehscene::kPhotoWidth, bokehscene::kPhotoHeight)) {
  return cv::Mat(size, CV_8UC3, cv::Scalar::all(kSentinel));
}

cv::Point ObjectCentre() {
  const cv::Rect o = bokehscene::PhotoObject();
  return {o.x + o.width / 2, o.y + o.height / 2};
}

// Sharpness kept on the object and on the far plane, relative to the photo.
struct Kept {
  double object;
  double plane;
};
Kept SharpnessKept(const cv::Mat& out, const cv::Mat& photo) {
  const cv::Rect object = Inset(bokehscene::PhotoObject(), 40);
  return {bokehscene::Sharpness(out, object) / bokehscene::Sharpness(photo, object),
          bokehscene::Sharpness(out, kPlane) / bokehscene::Sharpness(photo, kPlane)};
}

TEST(BokehRefocus, AnEngineThatRenderedMovesItsSharpPlane) {
  Scene scene;
  CObjectBokeh engine;
  cv::Mat first = Blank(), second = Blank();
  IplImage h1 = cvIplImage(first), h2 = cvIplImage(second);
  const cv::Point object = ObjectCentre();
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_856X480, &h1);
  ASSERT_TRUE(engine.mInited);
  engine.Bokeh_Refocus(&scene.FocusAt(150, 360), nullptr, nullptr, DM_MODE_856X480, &h2);
  cv::imwrite(OutputPath("bokeh_refocus_after_render"), second);
  EXPECT_TRUE(engine.mInited);
  const Kept before = SharpnessKept(first, scene.photo), after = SharpnessKept(second, scene.photo);
  EXPECT_GT(before.object, 0.7);
  EXPECT_LT(before.plane, 0.3);
  EXPECT_GT(after.plane, 0.7);
  EXPECT_LT(after.object, 0.3);

  // The refocus is the render a fresh engine gives for that focus.
  cv::Mat fresh = Blank();
  IplImage h3 = cvIplImage(fresh);
  CObjectBokeh other;
  other.Bokeh_StrengthByPixel(&scene.FocusAt(150, 360), nullptr, nullptr, DM_MODE_856X480, &h3);
  EXPECT_EQ(cv::norm(second, fresh, cv::NORM_INF), 0.0);
}

// A re-strength reuses the layers, the processed depth and the working photo:
// with the render's own curve it gives the render's pixels, with a weaker
// curve a less blurred plane and the same sharp object.
TEST(BokehReStrength, ReusesTheRenderAndFollowsTheCurve) {
  Scene scene;
  CObjectBokeh engine;
  const cv::Point object = ObjectCentre();
  cv::Mat rendered = Blank(), same = Blank(), weaker = Blank();
  IplImage hr = cvIplImage(rendered), hs = cvIplImage(same), hw = cvIplImage(weaker);
  scene.input.nBokehCurveType = 9;
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_856X480, &hr);
  ASSERT_NE(engine.mCachedDepthImg, nullptr);
  ASSERT_NE(engine.mCachedSrcImg, nullptr);
  IplImage* const layer0 = engine.mLayers[0];

  const int renderedType = 9;
  scene.input.nBokehCurveType = renderedType;
  engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, DM_MODE_856X480, &hs);
  EXPECT_EQ(engine.mLayers[0], layer0) << "the layers were rebuilt";
  EXPECT_EQ(cv::norm(same, rendered, cv::NORM_INF), 0.0) << "curve type " << renderedType;

  scene.input.nBokehCurveType = 1;
  engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, DM_MODE_856X480, &hw);
  cv::imwrite(OutputPath("bokeh_restrength_weak"), weaker);
  EXPECT_EQ(engine.mLayers[0], layer0);
  const Kept strong = SharpnessKept(rendered, scene.photo), weak = SharpnessKept(weaker, scene.photo);
  EXPECT_GT(weak.object, 0.7);
  EXPECT_GT(weak.plane, strong.plane * 1.5) << "strong " << strong.plane << " weak " << weak.plane;

  // Without a photo of 8-bit BGR, as the full render, it leaves the output
  // alone (the cached render stays for the next call).
  cv::Mat grey(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC1, cv::Scalar(9));
  IplImage greyHeader = cvIplImage(grey);
  for (IplImage* photo : {static_cast<IplImage*>(nullptr), &greyHeader}) {
    cv::Mat untouched = Blank();
    IplImage hu = cvIplImage(untouched);
    scene.input.pSrcImg = photo;
    engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, DM_MODE_856X480, &hu);
    EXPECT_EQ(cv::countNonZero(untouched.reshape(1) != kSentinel), 0);
    EXPECT_EQ(engine.mLayers[0], layer0);
  }
}

// Without every layer of a render to reuse (a fresh engine, or one layer
// gone) the re-strength is the full render, the same picture
// Bokeh_StrengthByPixel gives, and the layers are built again.
TEST(BokehReStrength, WithoutItsLayersRendersInFull) {
  Scene scene;
  const cv::Point object = ObjectCentre();
  cv::Mat full = Blank(), fresh = Blank(), missing = Blank();
  IplImage hf = cvIplImage(full), hr = cvIplImage(fresh), hm = cvIplImage(missing);
  scene.input.nBokehCurveType = 9;
  CObjectBokeh reference;
  reference.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_856X480, &hf);
  CObjectBokeh engine;
  scene.input.nBokehCurveType = 9;
  engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, DM_MODE_856X480, &hr);
  EXPECT_EQ(cv::norm(fresh, full, cv::NORM_INF), 0.0) << "a fresh engine";
  ASSERT_NE(engine.mLayers[1], nullptr);
  cvReleaseImage(&engine.mLayers[1]);
  scene.input.nBokehCurveType = 9;
  engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, DM_MODE_856X480, &hm);
  EXPECT_EQ(cv::norm(missing, full, cv::NORM_INF), 0.0) << "a layer missing";
  EXPECT_NE(engine.mLayers[1], nullptr);
}

TEST(BokehSaveQuality, TwoOutputsGiveTheRenderAndTheSmallBlur) {
  Scene scene;
  CObjectBokeh engine;
  cv::Mat full = Blank(), single = Blank(cv::Size(640, 360)), portraitSingle = Blank(cv::Size(180, 320));
  IplImage hf = cvIplImage(full), hs = cvIplImage(single), hp = cvIplImage(portraitSingle);
  IplImage* outs[2] = {&hf, &hs};
  const cv::Point object = ObjectCentre();
  engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_856X480, outs);
  cv::imwrite(OutputPath("bokeh_save_two_outputs_full"), full);
  cv::imwrite(OutputPath("bokeh_save_two_outputs_single"), single);
  const Kept kept = SharpnessKept(full, scene.photo);
  EXPECT_GT(kept.object, 0.7);
  EXPECT_LT(kept.plane, 0.3);
  EXPECT_FALSE(engine.mInited) << "a full-size render keeps no layers";

  // The small blur: the whole photo softened alike, object and plane.
  cv::Mat photoSmall;
  cv::resize(scene.photo, photoSmall, single.size(), 0, 0, cv::INTER_LINEAR);
  const cv::Rect object360(object.x / 2 - 40, object.y / 2 - 40, 80, 80), plane360(20, 40, 150, 280);
  EXPECT_LT(bokehscene::Sharpness(single, object360), 0.5 * bokehscene::Sharpness(photoSmall, object360));
  EXPECT_LT(bokehscene::Sharpness(single, plane360), 0.5 * bokehscene::Sharpness(photoSmall, plane360));
  // Light pixels weigh more in the blur (highlights spread), so only the
  // coarse picture is the photo's.
  cv::Mat coarseSingle, coarsePhoto;
  cv::blur(single, coarseSingle, cv::Size(31, 31));
  cv::blur(photoSmall, coarsePhoto, cv::Size(31, 31));
  std::printf("coarse difference %.2f\n", cv::norm(coarseSingle, coarsePhoto, cv::NORM_L1) / coarsePhoto.total() / 3);
  EXPECT_LT(cv::norm(coarseSingle, coarsePhoto, cv::NORM_L1) / coarsePhoto.total() / 3, 20.0);
  EXPECT_EQ(cv::countNonZero(single.reshape(1) == kSentinel), 0) << "every pixel written";

  // Into a portrait image the small blur is turned a quarter clockwise.
  engine.GetSingleBokeh(scene.input.pSrcImg, &hp);
  cv::Mat turned;
  cv::rotate(single, turned, cv::ROTATE_90_CLOCKWISE);
  cv::resize(turned, turned, portraitSingle.size(), 0, 0, cv::INTER_AREA);
  EXPECT_LT(cv::norm(portraitSingle, turned, cv::NORM_L1) / portraitSingle.total() / 3, 6.0);

  // Without a second image only the render is written.
  cv::Mat only = Blank();
  IplImage ho = cvIplImage(only);
  IplImage* one[2] = {&ho, nullptr};
  CObjectBokeh again;
  again.Bokeh_GetSaveQualityImg(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_856X480, one);
  EXPECT_EQ(cv::norm(only, full, cv::NORM_INF), 0.0);
}

// Modes 3 and 4 show the photo; a portrait output gets it turned a quarter
// clockwise, from every entry that renders.
TEST(BokehShowPhoto, PortraitOutputsOfModesThreeAndFour) {
  Scene scene;
  const cv::Size portrait(360, 640);
  cv::Mat expected;
  cv::rotate(scene.photo, expected, cv::ROTATE_90_CLOCKWISE);
  cv::resize(expected, expected, portrait, 0, 0, cv::INTER_LINEAR);
  for (int mode : {3, 4}) {
    for (int entry = 0; entry < 3; ++entry) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " entry " << entry);
      scene.input.nMode = mode;
      cv::Mat out = Blank(portrait);
      IplImage h = cvIplImage(out);
      CObjectBokeh engine;
      if (entry == 0) engine.Bokeh_StrengthByPixel(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &h);
      if (entry == 1) engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &h);
      if (entry == 2) {
        scene.input.nMode = 0;
        engine.Bokeh_StrengthByPixel(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &h);
        scene.input.nMode = mode;
        engine.Bokeh_Refocus(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &h);
      }
      if (mode == 4 && entry == 0) cv::imwrite(OutputPath("bokeh_mode4_portrait"), out);
      EXPECT_LE(cv::norm(out, expected, cv::NORM_INF), 1.0);
    }
  }
}

// Masked mode: the object is where the mask is 0, whatever the focus says.
// The working photo is black there (the full-size photo is put back over
// the sharp object at the end).
TEST(BokehMaskedMode, FocusesOnTheMaskedObject) {
  Scene scene;
  cv::Mat mask(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC1, cv::Scalar(255));
  mask(bokehscene::PhotoObject()).setTo(0);
  IplImage maskHeader = cvIplImage(mask);
  scene.input.pMaskImg = &maskHeader;
  scene.input.nMode = 2;
  cv::Mat out = Blank();
  IplImage h = cvIplImage(out);
  CObjectBokeh engine;
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(150, 360), nullptr, nullptr, DM_MODE_856X480, &h);
  cv::imwrite(OutputPath("bokeh_masked_mode"), out);
  const Kept kept = SharpnessKept(out, scene.photo);
  EXPECT_GT(kept.object, 0.7);
  EXPECT_LT(kept.plane, 0.3);
  const cv::Mat working = cv::cvarrToMat(engine.mCachedSrcImg);
  EXPECT_EQ(working.at<cv::Vec3b>(180, 320), cv::Vec3b(0, 0, 0)) << "on the object";
  EXPECT_NE(working.at<cv::Vec3b>(20, 20), cv::Vec3b(0, 0, 0)) << "off the object";
  EXPECT_GT(cv::norm(out(Inset(bokehscene::PhotoObject(), 40)), cv::NORM_INF), 100.0) << "the object is not black";
}

// The other two depth map modes: 1280 x 720 depth renders at full working
// size (nothing is scaled back), 640 x 360 depth at 640 x 360.
TEST(BokehDepthModes, FullAndSmallDepthGiveTheSameFocus) {
  struct Case {
    depthfixtures::Size size;
    DM_MODE_t mode;
    const char* name;
  };
  for (const Case& c : {Case{depthfixtures::k720, DM_MODE_1280X720, "bokeh_depth_1280x720"},
                        Case{depthfixtures::k360, DM_MODE_640X360, "bokeh_depth_640x360"}}) {
    SCOPED_TRACE(c.name);
    Scene scene;
    const depthfixtures::Rect o = bokehscene::kDepthObject;
    const depthfixtures::Rect scaled{o.x * c.size.width / 856, o.y * c.size.height / 480,
                                     o.width * c.size.width / 856, o.height * c.size.height / 480};
    depthfixtures::RawDepth depth =
        depthfixtures::TwoPlanes(c.size, bokehscene::kFarRaw, bokehscene::kNearRaw, scaled, 4);
    scene.input.pDepth = depth.data();
    cv::Mat onObject = Blank(), onPlane = Blank();
    IplImage h1 = cvIplImage(onObject), h2 = cvIplImage(onPlane);
    const cv::Point object = ObjectCentre();
    CObjectBokeh engine;
    engine.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, c.mode, &h1);
    ASSERT_NE(engine.mDepthImg, nullptr);
    EXPECT_EQ(engine.mDepthImg->width, c.mode == DM_MODE_1280X720 ? 1280 : 640);
    cv::imwrite(OutputPath(c.name), onObject);
    const Kept kept = SharpnessKept(onObject, scene.photo);
    EXPECT_GT(kept.object, 0.7);
    EXPECT_LT(kept.plane, 0.3);
    CObjectBokeh other;
    other.Bokeh_StrengthByPixel(&scene.FocusAt(150, 360), nullptr, nullptr, c.mode, &h2);
    const Kept plane = SharpnessKept(onPlane, scene.photo);
    EXPECT_GT(plane.plane, 0.7);
    EXPECT_LT(plane.object, 0.3);
  }
}

// One engine asked at one depth size and then at another: the depth kept
// from the first size is not the second call's depth, so the second call
// works on its own depth (sharp object, blurred plane at full size) and a
// strength map after it has the second size.
TEST(BokehDepthModes, ACallAtAnotherSizeWorksOnItsOwnDepth) {
  const auto scaledDepth = [](depthfixtures::Size size) {
    const depthfixtures::Rect o = bokehscene::kDepthObject;
    return depthfixtures::TwoPlanes(size, bokehscene::kFarRaw, bokehscene::kNearRaw,
                                    {o.x * size.width / 856, o.y * size.height / 480, o.width * size.width / 856,
                                     o.height * size.height / 480},
                                    4);
  };
  depthfixtures::RawDepth small = scaledDepth(depthfixtures::k360);
  depthfixtures::RawDepth full = scaledDepth(depthfixtures::k720);
  Scene scene;
  CObjectBokeh engine;
  cv::Mat first = Blank(), second = Blank();
  IplImage h1 = cvIplImage(first), h2 = cvIplImage(second);
  const cv::Point object = ObjectCentre();
  scene.input.pDepth = small.data();
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_640X360, &h1);
  ASSERT_TRUE(engine.mInited);

  scene.input.pDepth = full.data();
  engine.Bokeh_Refocus(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_1280X720, &h2);
  const Kept kept = SharpnessKept(second, scene.photo);
  EXPECT_GT(kept.object, 0.7);
  EXPECT_LT(kept.plane, 0.3);

  strength_map_data_t map{};
  ASSERT_TRUE(engine.Bokeh_GetStrengthMap(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_1280X720,
                                          &map));
  ASSERT_NE(map.data, nullptr);
  EXPECT_EQ(map.width, 1280);
  EXPECT_EQ(map.height, 720);
  EXPECT_EQ(map.data[static_cast<size_t>(object.y) * 1280 + object.x], 0) << "the object is sharp";
  EXPECT_GT(map.data[100 * 1280 + 100], 100) << "the far plane is blurred";

  // Back at the first size, the fast re-strength does not blend the full-size
  // layers into a small render: its output is the sharp object again.
  cv::Mat third = Blank();
  IplImage h3 = cvIplImage(third);
  scene.input.pDepth = small.data();
  engine.Bokeh_Refocus(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_640X360, &h3);
  engine.Bokeh_ReStrength(&scene.FocusAt(object.x, object.y), nullptr, nullptr, DM_MODE_640X360, &h3);
  EXPECT_GT(SharpnessKept(third, scene.photo).object, 0.7);
}

// The strength map's statistics are the focus object's raw disparities: on
// a flat near plane of raw 600 in front of a far plane of 200, the window
// under the focus holds 600 only, so its average, upper and lower bound are
// all 600 (the map's own pixels run from 0 to well above 100).
TEST(BokehStrengthMap, StatisticsAreTheFocusObjectsDisparities) {
  const depthfixtures::Rect o{200, 90, 240, 180};
  depthfixtures::RawDepth depth = depthfixtures::TwoPlanes(depthfixtures::k360, 200, 600, o);
  Scene scene;
  scene.input.pDepth = depth.data();
  strength_map_data_t map{};
  CObjectBokeh engine;
  ASSERT_TRUE(engine.Bokeh_GetStrengthMap(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_640X360, &map));
  ASSERT_NE(map.data, nullptr);
  EXPECT_EQ(map.max, 600);
  EXPECT_EQ(map.min, 600);
  EXPECT_EQ(map.avg, 600);
}

// The strength-curve overlay: red axes from (50, 150) to (305, 150) and up to
// row 50, a blue line at the object's depth level, on the output at its size.
TEST(BokehCurveOverlay, DrawsTheChartOnEveryRoad) {
  Scene scene;
  const cv::Point object = ObjectCentre();
  auto isRed = [](const cv::Vec3b& p) { return p[2] > 200 && p[1] < 60 && p[0] < 60; };
  auto isBlue = [](const cv::Vec3b& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
  for (DM_MODE_t mode : {DM_MODE_856X480, DM_MODE_1280X720}) {
    SCOPED_TRACE(static_cast<int>(mode));
    depthfixtures::RawDepth depth = mode == DM_MODE_1280X720
                                        ? depthfixtures::TwoPlanes(depthfixtures::k720, bokehscene::kFarRaw,
                                                                   bokehscene::kNearRaw, {450, 180, 384, 360}, 4)
                                        : scene.depth;
    scene.input.pDepth = depth.data();
    CObjectBokeh engine;
    engine.EnableDrawCurve(true);
    cv::Mat out = Blank(), plain = Blank();
    IplImage h = cvIplImage(out), hp = cvIplImage(plain);
    engine.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, mode, &h);
    if (mode == DM_MODE_856X480) cv::imwrite(OutputPath("bokeh_curve_overlay"), out);
    int redAxis = 0;
    for (int x = 60; x < 300; ++x) redAxis += isRed(out.at<cv::Vec3b>(150, x));
    EXPECT_GT(redAxis, 200);
    int redLeft = 0;
    for (int y = 55; y < 145; ++y) redLeft += isRed(out.at<cv::Vec3b>(y, 50));
    EXPECT_GT(redLeft, 80);
    const int objectColumn = 50 + engine.mObjectDepth;
    int blue = 0;
    for (int y = 55; y < 145; ++y) blue += isBlue(out.at<cv::Vec3b>(y, objectColumn));
    EXPECT_GT(blue, 60) << "object level " << engine.mObjectDepth;

    // Off, the same corner is the blurred photo.
    CObjectBokeh off;
    off.Bokeh_StrengthByPixel(&scene.FocusAt(object.x, object.y), nullptr, nullptr, mode, &hp);
    int redOff = 0;
    for (int x = 60; x < 300; ++x) redOff += isRed(plain.at<cv::Vec3b>(150, x));
    EXPECT_LT(redOff, 10);

    // A re-strength with the overlay draws it again.
    if (mode == DM_MODE_856X480) {
      cv::Mat again = Blank();
      IplImage ha = cvIplImage(again);
      scene.input.nBokehCurveType = 4;
      engine.Bokeh_ReStrength(&scene.input, nullptr, nullptr, mode, &ha);
      int redAgain = 0;
      for (int x = 60; x < 300; ++x) redAgain += isRed(again.at<cv::Vec3b>(150, x));
      EXPECT_GT(redAgain, 200);
      scene.input.nBokehCurveType = -1;
    }
  }
}

}  // namespace
}  // namespace entrypaths
