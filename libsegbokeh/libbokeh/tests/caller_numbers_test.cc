// Numbers a caller gives that lie anywhere in an int: face rectangles, points,
// rectangles and scale factors are worked without int overflow (UBSan stops
// the test at one) and give the answer their nearest sound value gives.
#include <gtest/gtest.h>

#include <climits>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "bokeh_scene.h"

// Named apart from the other files of this unity-built test.
namespace callernumbers {
namespace {

using bokehscene::Scene;

cv::Rect Inset(const cv::Rect& r, int margin) {
  return cv::Rect(r.x + margin, r.y + margin, r.width - 2 * margin, r.height - 2 * margin);
}

const cv::Rect kPlane(40, 80, 300, 560);  // far plane left of the object

struct FaceCase {
  const char* name;
  face_rect_t face;
  bool onObject;  // the face's centre, held to the depth map, lies on the object
};

// The automatic focus goes to the first face's centre; a centre off the depth
// map focuses on its nearest point, a corner of the far plane.
class BokehFaceNumbers : public testing::TestWithParam<FaceCase> {};

TEST_P(BokehFaceNumbers, AutomaticFocusOnAFaceAnywhere) {
  Scene scene;
  face_rect_t face = GetParam().face;
  face_rect_data_t faces{1, &face};
  scene.input.pFaceData = &faces;
  cv::Mat out(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC3, cv::Scalar::all(7));
  IplImage header = cvIplImage(out);
  CObjectBokeh engine;
  engine.Bokeh_StrengthByPixel(&scene.FocusAt(-1, -1), nullptr, nullptr, DM_MODE_856X480, &header);
  const cv::Rect object = Inset(bokehscene::PhotoObject(), 40);
  const double objectKept = bokehscene::Sharpness(out, object) / bokehscene::Sharpness(scene.photo, object);
  const double planeKept = bokehscene::Sharpness(out, kPlane) / bokehscene::Sharpness(scene.photo, kPlane);
  if (GetParam().onObject) {
    EXPECT_GT(objectKept, 0.7);
    EXPECT_LT(planeKept, 0.3);
  } else {
    EXPECT_GT(planeKept, 0.7);
    EXPECT_LT(objectKept, 0.3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, BokehFaceNumbers,
    testing::Values(FaceCase{"on_the_object", {380, 200, 100, 80, 600}, true},
                    FaceCase{"beyond_the_far_corner", {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, 600}, false},
                    FaceCase{"before_the_near_corner", {INT_MIN, INT_MIN, 2, 2, 600}, false},
                    FaceCase{"spanning_every_int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN}, false}),
    [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// The full-quality render works on the 856 x 480 depth grid itself, where
// the face rectangles lie: the automatic focus takes the face's centre as it
// is. A face just right of the object (centre 600, 240; the object spans
// columns 300 to 555) focuses on the far plane; taken as a 640 x 360 point it
// would land on the object.
TEST(BokehFaceNumbers, FullQualityFocusesOnTheFaceOnTheDepthGrid) {
  struct Case {
    face_rect_t face;
    bool onObject;
  };
  for (const Case& c : {Case{{380, 200, 100, 80, 600}, true}, Case{{570, 210, 60, 60, 200}, false}}) {
    Scene scene;
    face_rect_t face = c.face;
    face_rect_data_t faces{1, &face};
    scene.input.pFaceData = &faces;
    cv::Mat out(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC3, cv::Scalar::all(7));
    IplImage header = cvIplImage(out);
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(-1, -1), nullptr, nullptr, DM_MODE_856X480, &header);
    const cv::Rect object = Inset(bokehscene::PhotoObject(), 40);
    const double objectKept = bokehscene::Sharpness(out, object) / bokehscene::Sharpness(scene.photo, object);
    const double planeKept = bokehscene::Sharpness(out, kPlane) / bokehscene::Sharpness(scene.photo, kPlane);
    SCOPED_TRACE(c.onObject ? "face on the object" : "face on the far plane");
    EXPECT_GT(c.onObject ? objectKept : planeKept, 0.7);
    EXPECT_LT(c.onObject ? planeKept : objectKept, 0.3);
  }
}

// The layered output reports the face's centre mapped onto its outputs
// without wrapping: one beyond every int is held at the end of int.
TEST(BokehFaceNumbers, LayeredOutputReportsAFarFaceWithoutWrapping) {
  Scene scene;
  face_rect_t face{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, 600};
  face_rect_data_t faces{1, &face};
  scene.input.pFaceData = &faces;
  cv::Mat fg(720, 1280, CV_8UC3), mg = fg.clone(), bg = fg.clone(), layer(720, 1280, CV_8U);
  IplImage fgH = cvIplImage(fg), mgH = cvIplImage(mg), bgH = cvIplImage(bg), layerH = cvIplImage(layer);
  cloud_bokeh_output_data_t record{};
  record.type = 1;
  record.fgImg = &fgH;
  record.mgImg = &mgH;
  record.bgImg = &bgH;
  record.layerImg = &layerH;
  CObjectBokeh engine;
  engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(-1, -1), nullptr, nullptr, DM_MODE_856X480, &record);
  EXPECT_EQ(record.roiX, INT_MAX);
  EXPECT_EQ(record.roiY, INT_MAX);
}

// A face depth outside the raw range is no depth: a lone small portrait face
// with it leaves the detected type alone, as 0 and 1023 do.
TEST(BokehFaceNumbers, FaceDepthOutsideTheRawRangeIsNoDepth) {
  for (int depth : {0, 1023, INT_MIN, INT_MAX, -5}) {
    face_rect_t face{10, 10, 20, 20, depth};
    face_rect_data_t faces{1, &face};
    CObjectBokeh engine;
    engine.mLandscape = false;
    engine.mDepthMaxIdx = 1000;
    engine.CheckMidRangeFaceInfo(&faces);
    EXPECT_EQ(engine.mDetectedBokehType, 10) << depth;
  }
}

TEST(BokehCallerNumbers, ObjectDepthWindowAnywhere) {
  cv::Mat img(10, 10, CV_8U, cv::Scalar(7));
  IplImage h = cvIplImage(img);
  CObjectBokeh engine;
  struct Case {
    int x, y, expected;
  };
  // -1: no pixel of the window lies in the image.
  for (const Case& c : {Case{5, 5, 7}, Case{INT_MAX, INT_MAX, -1}, Case{INT_MIN, 5, -1}, Case{5, INT_MIN, -1},
                        Case{INT_MAX, 5, -1}, Case{-20, 5, -1}, Case{-19, 5, 7}}) {
    EXPECT_EQ(engine.GetObjectDepth(nullptr, &h, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST(BokehCallerNumbers, OverlapOfRectanglesAnywhere) {
  cv::Mat mask(50, 50, CV_8U, cv::Scalar(255));
  IplImage m = cvIplImage(mask);
  CObjectBokeh engine;
  struct Case {
    CvRect a, b;
    float expected;
  };
  // a = 10 x 10 at the origin: the share of its 100 pixels that b (inclusive
  // edges) and the all-set mask cover.
  for (const Case& c : {Case{cvRect(0, 0, 10, 10), cvRect(0, 0, INT_MAX, INT_MAX), 1.0f},
                        Case{cvRect(0, 0, 10, 10), cvRect(5, 5, INT_MAX, INT_MAX), 0.25f},
                        Case{cvRect(0, 0, 10, 10), cvRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0.0f},
                        Case{cvRect(INT_MAX - 5, INT_MAX - 5, 10, 10), cvRect(0, 0, INT_MAX, INT_MAX), 0.0f},
                        Case{cvRect(0, 0, INT_MAX, INT_MAX), cvRect(INT_MAX - 5, 0, 10, 10), 0.0f}}) {
    EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(c.a, c.b, &m), c.expected) << c.a.x << "," << c.b.x;
  }
}

// A rectangle with negative sides holds no pixels, wherever it starts: the
// smaller-area walk over one whose edges lie below int's range reads nothing
// outside the 3 x 2 mask and ends at once.
TEST(BokehCallerNumbers, OverlapWithARectangleOfNegativeSides) {
  cv::Mat mask(2, 3, CV_8U, cv::Scalar(255));
  IplImage m = cvIplImage(mask);
  CObjectBokeh engine;
  struct Case {
    CvRect a, b;
  };
  for (const Case& c : {Case{cvRect(0, 0, 24, 2), cvRect(INT_MIN, INT_MIN, -6, -6)},
                        Case{cvRect(1, -6, 24, 2), cvRect(-7, INT_MIN, 1, -6)},
                        Case{cvRect(0, 0, 24, 2), cvRect(0, INT_MIN, -6, -6)},
                        Case{cvRect(0, 0, 24, 2), cvRect(INT_MIN, 0, -6, -6)}}) {
    EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(c.a, c.b, &m), 0.0f) << c.b.x << "," << c.b.y;
  }
}

TEST(BokehCallerNumbers, ScaledDepthValuesForAnyFactor) {
  CObjectBokeh engine;
  struct Case {
    int num, den;
    uchar in, expected;
  };
  // unsigned(num / den x v), its low byte; a negative product is 0, one past
  // the unsigned range its top (low byte 255).
  for (const Case& c : {Case{1, 2, 100, 50}, Case{3, 1, 100, 44}, Case{-1, 1, 100, 0}, Case{1, -3, 90, 0},
                        Case{INT_MAX, 1, 255, 255}, Case{INT_MIN, 1, 255, 0}}) {
    cv::Mat src(2, 3, CV_8U, cv::Scalar(c.in)), dst(2, 3, CV_8U, cv::Scalar(9));
    IplImage s = cvIplImage(src), d = cvIplImage(dst);
    engine.ScaleDepthMapValue(&s, &d, c.num, c.den);
    EXPECT_EQ(cv::countNonZero(dst != c.expected), 0) << c.num << "/" << c.den << " of " << int(c.in);
  }
}

}  // namespace
}  // namespace callernumbers
