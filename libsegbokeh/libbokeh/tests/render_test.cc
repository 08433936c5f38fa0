// The render pipeline on the generated scene, the entry points' own cases,
// and the masked filters against direct computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "RenderThreads.h"
#include "bokeh_scene.h"

namespace {

using bokehscene::Scene;

constexpr int kSentinel = 7;

std::string OutputPath(const std::string& name) { return std::string(HANDSET_TEST_OUTPUT_DIR) + "/" + name + ".png"; }

cv::Mat Render(Scene& scene, int fx, int fy) {
  cv::Mat out(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC3, cv::Scalar::all(kSentinel));
  IplImage header = cvIplImage(out);
  CObjectBokeh engine;
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(fx, fy), nullptr, nullptr, DM_MODE_856X480, &header);
  return out;
}

const cv::Rect kObjectInside = bokehscene::PhotoObject() - cv::Point(0, 0) + cv::Size(0, 0);

cv::Rect Inset(const cv::Rect& r, int margin) {
  return cv::Rect(r.x + margin, r.y + margin, r.width - 2 * margin, r.height - 2 * margin);
}

// The far plane left of the object, away from its seam.
const cv::Rect kPlane(40, 80, 300, 560);

TEST(BokehRender, FocusKeepsTheFocusedPlaneSharpAndBlursTheOther) {
  Scene scene;
  const cv::Rect object = Inset(bokehscene::PhotoObject(), 40);
  const double objectIn = bokehscene::Sharpness(scene.photo, object);
  const double planeIn = bokehscene::Sharpness(scene.photo, kPlane);
  const cv::Rect photoObject = bokehscene::PhotoObject();

  const cv::Mat onObject = Render(scene, photoObject.x + photoObject.width / 2, photoObject.y + photoObject.height / 2);
  cv::imwrite(OutputPath("bokeh_focus_object"), onObject);
  EXPECT_GT(bokehscene::Sharpness(onObject, object), 0.7 * objectIn);
  EXPECT_LT(bokehscene::Sharpness(onObject, kPlane), 0.3 * planeIn);

  const cv::Mat onPlane = Render(scene, 150, 360);
  cv::imwrite(OutputPath("bokeh_focus_plane"), onPlane);
  EXPECT_GT(bokehscene::Sharpness(onPlane, kPlane), 0.7 * planeIn);
  EXPECT_LT(bokehscene::Sharpness(onPlane, object), 0.3 * objectIn);

  // The thresholds refuse an unblurred and a uniformly blurred picture.
  cv::Mat uniform;
  cv::blur(scene.photo, uniform, cv::Size(9, 9));
  EXPECT_FALSE(bokehscene::Sharpness(scene.photo, kPlane) < 0.3 * planeIn);
  EXPECT_FALSE(bokehscene::Sharpness(uniform, object) > 0.7 * objectIn);
}

TEST(BokehRender, FocusOnAVeryWideDisplayIsScaledWithoutWrapping) {
  // The middle of a display 10^8 pixels wide is the object's column; the
  // scaled product (856 x 5 x 10^7) is beyond an int.
  Scene scene;
  scene.input.mDisplayX = 100000000;
  const cv::Rect photoObject = bokehscene::PhotoObject();
  const cv::Mat out = Render(scene, 50000000, photoObject.y + photoObject.height / 2);
  const cv::Rect object = Inset(photoObject, 40);
  EXPECT_GT(bokehscene::Sharpness(out, object), 0.7 * bokehscene::Sharpness(scene.photo, object));
  EXPECT_LT(bokehscene::Sharpness(out, kPlane), 0.3 * bokehscene::Sharpness(scene.photo, kPlane));
}

TEST(BokehRender, OneThreadGivesTheSamePixels) {
  Scene scene;
  const cv::Mat threaded = Render(scene, 640, 360);
  bokeh::SetSerialRendering(true);
  const cv::Mat serial = Render(scene, 640, 360);
  bokeh::SetSerialRendering(false);
  EXPECT_EQ(cv::norm(threaded, serial, cv::NORM_INF), 0.0);
  EXPECT_GT(cv::norm(threaded, scene.photo, cv::NORM_INF), 0.0);
}

struct EntryCase {
  const char* name;
  int focusX;
  int focusY;
  bool touched;
};

class BokehEntryFocus : public testing::TestWithParam<EntryCase> {};

TEST_P(BokehEntryFocus, OutOfRangeFocusLeavesOutputAlone) {
  Scene scene;
  const EntryCase& c = GetParam();
  const cv::Mat out = Render(scene, c.focusX, c.focusY);
  const bool untouched = cv::countNonZero(out.reshape(1) != kSentinel) == 0;
  EXPECT_EQ(!untouched, c.touched);
}

INSTANTIATE_TEST_SUITE_P(Focus, BokehEntryFocus,
                         testing::Values(EntryCase{"inside", 640, 360, true},
                                         EntryCase{"last_column", 1279, 360, true},
                                         EntryCase{"at_display_width", 1280, 360, false},
                                         EntryCase{"at_display_height", 640, 720, false},
                                         EntryCase{"negative", -5, 100, false},
                                         EntryCase{"automatic", -1, -1, true}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(BokehEntry, OwnCases) {
  Scene scene;
  cv::Mat out(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC3, cv::Scalar::all(kSentinel));
  IplImage header = cvIplImage(out);

  // A fresh engine's refocus runs the full render.
  CObjectBokeh fresh;
  fresh.Bokeh_Refocus(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &header);
  EXPECT_TRUE(fresh.mInited);
  EXPECT_GT(cv::countNonZero(out.reshape(1) != kSentinel), 0);

  // No map record: false.
  EXPECT_FALSE(fresh.Bokeh_GetStrengthMap(&scene.input, nullptr, nullptr, DM_MODE_856X480, nullptr));

  // The detected type is written back, also over a type the caller asked for.
  CObjectBokeh engine;
  scene.input.nBokehCurveType = 3;
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &header);
  EXPECT_EQ(scene.input.nBokehCurveType, engine.mDetectedBokehType);

  // A strength map of the scene: sharp object, blurred plane.
  strength_map_data_t map{};
  CObjectBokeh mapper;
  ASSERT_TRUE(mapper.Bokeh_GetStrengthMap(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &map));
  ASSERT_NE(map.data, nullptr);
  EXPECT_EQ(map.width, 640);
  EXPECT_EQ(map.height, 360);
  EXPECT_EQ(map.data[180 * 640 + 320], 0);
  EXPECT_GT(map.data[20 * 640 + 20], 100);
  // Its statistics are the focused object's raw disparities: the near plane
  // is written at kNearRaw +- 4 (the lower bound may reach down the foot of
  // the object's histogram hill, but never to the far plane).
  EXPECT_GE(map.avg, bokehscene::kNearRaw - 4);
  EXPECT_LE(map.avg, bokehscene::kNearRaw + 4);
  EXPECT_LE(map.min, map.avg);
  EXPECT_GT(map.min, bokehscene::kFarRaw + 4);
  EXPECT_GE(map.max, map.avg);
  EXPECT_LE(map.max, bokehscene::kNearRaw + 4);
}

TEST(BokehEntry, StrengthMapWithoutObjectIsEmpty) {
  Scene scene;
  depthfixtures::PunchHoles(scene.depth, 1);
  strength_map_data_t map{};
  CObjectBokeh engine;
  ASSERT_TRUE(engine.Bokeh_GetStrengthMap(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &map));
  EXPECT_EQ(map.data, nullptr);
  EXPECT_EQ(map.width, 0);
  EXPECT_EQ(map.height, 0);
  EXPECT_EQ(map.max, -1);
  EXPECT_EQ(map.min, -1);
  EXPECT_EQ(map.avg, -1);
}

// Direct masked mean with replicated borders: only out-of-range levels count.
cv::Mat DirectMaskedMean(const cv::Mat& depth, int a, int centre, int range) {
  cv::Mat out = depth.clone();
  for (int y = 0; y < depth.rows; ++y) {
    for (int x = 0; x < depth.cols; ++x) {
      if (std::abs(depth.at<uchar>(y, x) - centre) <= range) continue;
      int sum = 0, count = 0;
      for (int dy = -a; dy <= a; ++dy) {
        for (int dx = -a; dx <= a; ++dx) {
          const int v = depth.at<uchar>(std::clamp(y + dy, 0, depth.rows - 1), std::clamp(x + dx, 0, depth.cols - 1));
          if (std::abs(v - centre) > range) {
            sum += v;
            ++count;
          }
        }
      }
      out.at<uchar>(y, x) = static_cast<uchar>(std::min(sum / count, 255));
    }
  }
  return out;
}

cv::Mat RandomDepth(int width, int height) {
  cv::Mat depth(height, width, CV_8U);
  cv::RNG rng(5);
  rng.fill(depth, cv::RNG::UNIFORM, 0, 256);
  return depth;
}

TEST(MaskedFilters, BoxFilterEqualsDirectMaskedMean) {
  for (int a : {5, 7, 11}) {
    cv::Mat depth = RandomDepth(160, 96);
    const cv::Mat expected = DirectMaskedMean(depth, a, 100, 10);
    IplImage header = cvIplImage(depth);
    CObjectBokeh engine;
    engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&header, a, 100, 10);
    EXPECT_EQ(cv::norm(depth, expected, cv::NORM_INF), 0.0) << "a=" << a;
  }
}

TEST(MaskedFilters, BoxFilterWithNothingInRangeIsABoxFilter) {
  cv::Mat depth = RandomDepth(200, 120);
  cv::Mat reference;
  cv::boxFilter(depth, reference, -1, cv::Size(11, 11), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
  IplImage header = cvIplImage(depth);
  CObjectBokeh engine;
  engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&header, 5, 0, -1);
  EXPECT_LE(cv::norm(depth, reference, cv::NORM_INF), 1.0);
}

TEST(MaskedFilters, RangeEdgesAndAllInRange) {
  cv::Mat depth(40, 40, CV_8U, cv::Scalar(105));
  depth.at<uchar>(20, 20) = 110;  // in range: unchanged
  depth.at<uchar>(10, 10) = 111;  // out of range, alone in its window: keeps itself
  IplImage header = cvIplImage(depth);
  CObjectBokeh engine;
  const cv::Mat before = depth.clone();
  engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&header, 5, 100, 10);
  EXPECT_EQ(cv::norm(depth, before, cv::NORM_INF), 0.0);
}

TEST(MaskedFilters, MedianFollowsItsMask) {
  cv::Mat colour(48, 64, CV_8UC3);
  cv::RNG(9).fill(colour, cv::RNG::UNIFORM, 0, 256);
  cv::Mat mask = cv::Mat::zeros(48, 64, CV_8U);
  mask(cv::Rect(10, 10, 30, 20)).setTo(255);
  cv::Mat dst(48, 64, CV_8UC3, cv::Scalar::all(0));
  IplImage src = cvIplImage(colour), out = cvIplImage(dst), m = cvIplImage(mask);
  CObjectBokeh engine;
  engine.DoMedianFilter(&src, &out, 2, &m);
  // The smallest value whose running count in the window passes 25 / 2.
  auto windowMedian = [&](int y, int x) {
    cv::Vec3b m;
    for (int c = 0; c < 3; ++c) {
      int hist[256] = {};
      for (int v = y - 2; v <= y + 2; ++v) {
        for (int u = x - 2; u <= x + 2; ++u) ++hist[colour.at<cv::Vec3b>(v, u)[c]];
      }
      int running = 0, value = 0;
      while ((running += hist[value]) <= 25 / 2) ++value;
      m[c] = static_cast<uchar>(value);
    }
    return m;
  };
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool filtered = mask.at<uchar>(y, x) && y >= 2 && y < 46 && x >= 2 && x < 62;
      ASSERT_EQ(dst.at<cv::Vec3b>(y, x), filtered ? windowMedian(y, x) : colour.at<cv::Vec3b>(y, x))
          << x << "," << y;
    }
  }
  // A zero mask copies the source.
  mask.setTo(0);
  engine.DoMedianFilter(&src, &out, 2, &m);
  EXPECT_EQ(cv::norm(dst, colour, cv::NORM_INF), 0.0);
}

TEST(BlurLayers, LayerRadiiAndTheMix) {
  CObjectBokeh engine;
  cv::Mat photo(360, 640, CV_8UC3);
  cv::RNG(3).fill(photo, cv::RNG::UNIFORM, 0, 256);
  cv::Mat strength(360, 640, CV_8U, cv::Scalar(255));
  strength(cv::Rect(0, 0, 320, 360)).setTo(0);
  IplImage p = cvIplImage(photo), s = cvIplImage(strength);
  ASSERT_TRUE(engine.GenerateBokehLayers(&p, &s, &p, 100));
  ASSERT_TRUE(engine.mLayers[3]);
  cv::Mat out(360, 640, CV_8UC3, cv::Scalar::all(0));
  IplImage o = cvIplImage(out);
  engine.DoProgressiveBokeh(engine.mLayers, engine.mLayerCount, &s, nullptr, &o);
  // Strength 0 copies layer 0 (the photo); 255 mixes layers 2 and 3 with f = 0.98828125.
  EXPECT_EQ(cv::norm(out(cv::Rect(0, 0, 320, 360)), photo(cv::Rect(0, 0, 320, 360)), cv::NORM_INF), 0.0);
  const cv::Mat l2 = cv::cvarrToMat(engine.mLayers[2]), l3 = cv::cvarrToMat(engine.mLayers[3]);
  const float f = 0.98828125f;
  const cv::Vec3b a = l2.at<cv::Vec3b>(100, 500), b = l3.at<cv::Vec3b>(100, 500);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(out.at<cv::Vec3b>(100, 500)[c], static_cast<uchar>(static_cast<unsigned>(b[c] * f + a[c] * (1 - f))));
  }
  // The blurred layers are smoother than the photo.
  EXPECT_LT(bokehscene::Sharpness(l3, cv::Rect(400, 50, 200, 250)), 0.2 * bokehscene::Sharpness(photo, cv::Rect(400, 50, 200, 250)));

  engine.mLayerCount = 8;  // above the strongest radius at 360 rows (7)
  EXPECT_FALSE(engine.GenerateBokehLayers(&p, &s, &p, 100));
  engine.mLayerCount = kBokehMaxLayers;
}

// The seam band of ProcessBoundary: dilate and erode iterations by working
// height, so its width across a straight edge of the strength map is their
// sum; the band is marked and blurred. 720 rows is the full-size render.
TEST(BoundaryProcess, SeamBandBySizeAndFace) {
  struct Case {
    int height;
    bool face;
    int bandWidth;
  };
  for (const Case& c : {Case{360, true, 2}, Case{360, false, 4}, Case{480, true, 4}, Case{480, false, 4},
                        Case{720, true, 6}, Case{720, false, 2}, Case{240, true, 2}, Case{240, false, 0}}) {
    const int width = c.height * 16 / 9;
    cv::Mat image(c.height, width, CV_8UC3);
    cv::RNG(c.height).fill(image, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat before = image.clone();
    cv::Mat strength(c.height, width, CV_8U, cv::Scalar(0));
    strength.colRange(width / 2, width).setTo(255);
    cv::Mat marks(c.height, width, CV_8U, cv::Scalar(0));
    IplImage o = cvIplImage(image), s = cvIplImage(strength), m = cvIplImage(marks);
    CObjectBokeh engine;
    engine.ProcessBoundary(&o, &s, c.face, &m, 1.0f);
    const cv::Mat row = marks.row(c.height / 2);
    EXPECT_EQ(cv::countNonZero(row), c.bandWidth) << c.height << (c.face ? " face" : "");
    const int changed = cv::countNonZero(cv::Mat(image != before).reshape(1).row(c.height / 2));
    // A blur of aperture 1 (240 rows) leaves the pixels as they are.
    EXPECT_EQ(changed > 0, c.bandWidth > 0 && c.height != 240) << c.height << (c.face ? " face" : "");
  }
}

// A full-size save of the landscape photo into a portrait output: rendered at
// the output's size turned on its side, then turned a quarter clockwise.
TEST(BokehRender, SaveQualityIntoAPortraitOutput) {
  Scene scene;
  const cv::Size portrait(540, 720);
  cv::Mat out(portrait, CV_8UC3, cv::Scalar::all(kSentinel));
  IplImage header = cvIplImage(out);
  CObjectBokeh engine;
  const cv::Rect object = bokehscene::PhotoObject();
  engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(object.x + object.width / 2, object.y + object.height / 2), nullptr,
                                 nullptr, DM_MODE_856X480, &header);
  cv::imwrite(OutputPath("bokeh_save_portrait"), out);
  // Photo (x, y) lands on column (H - 1 - y) and row x, scaled.
  cv::Mat expectedPhoto;
  cv::rotate(scene.photo, expectedPhoto, cv::ROTATE_90_CLOCKWISE);
  cv::resize(expectedPhoto, expectedPhoto, portrait, 0, 0, cv::INTER_AREA);
  const double sx = portrait.width / 720.0, sy = portrait.height / 1280.0;
  const cv::Rect turnedObject(static_cast<int>((720 - object.br().y) * sx), static_cast<int>(object.x * sy),
                              static_cast<int>(object.height * sx), static_cast<int>(object.width * sy));
  const cv::Rect objectCore = Inset(turnedObject, 20);
  const cv::Rect farCore(40, 20, portrait.width - 80, turnedObject.y - 60);
  const double objectKept = bokehscene::Sharpness(out, objectCore) / bokehscene::Sharpness(expectedPhoto, objectCore);
  const double farKept = bokehscene::Sharpness(out, farCore) / bokehscene::Sharpness(expectedPhoto, farCore);
  EXPECT_GT(objectKept, 0.6);
  EXPECT_LT(farKept, 0.3);
}

}  // namespace
