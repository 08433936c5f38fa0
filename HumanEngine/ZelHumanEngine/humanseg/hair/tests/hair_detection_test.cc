// Hair style detection on a generated still: a face of skin framed by a hair
// band of known colour.
#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <vector>

#include "humanseg/hair/CHairDetection.h"

namespace {

constexpr int kW = 200, kH = 150;

// Hair (30, 30, 40) with a little texture everywhere except the face
// rectangle x 70..129, y 40..119, which is skin (110, 150, 210).
struct Still {
  Still() : frame(kH, kW, CV_8UC3) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The offset t runs from -10 to 10. At (60, 20) the sum is 680, 680 % 21 is 8 and t is -2,
        // which gives the colour (28, 28, 38).
        const int t = (x * 7 + y * 13) % 21 - 10;
        const bool face = x >= 70 && x < 130 && y >= 40 && y < 120;
        frame.at<cv::Vec3b>(y, x) = face ? cv::Vec3b(110, 150, 210) : cv::Vec3b(30 + t, 30 + t, 40 + t);
      }
    std::memset(&face, 0, sizeof face);
    face.faceRect = {70, 40, 60, 80, 0.f};  // centre x 100
    // One face, with 0 in `reserved`, so the constructor selects index 0.
    faces = {1, &face, 0};
    // cvIplImage makes a header over the pixels of `frame` without copying them. Since `ipl` and
    // `faces` point into this object, a copied or moved Still would refer to the old one.
    ipl = cvIplImage(frame);
  }
  // The detector copies the image and the name but keeps a pointer to `face`, so the Still must
  // outlive it. CHairDetection cannot be copied; returning it by value relies on the object being
  // built directly in the caller's variable.
  CHairDetection Detector() {
    char name[] = "front";
    return CHairDetection(kW, kH, nullptr, &ipl, &faces, 0, median, name);
  }
  cv::Mat frame;
  IplImage ipl;
  FACE_INFO_t face;
  face_frame_metadata_t faces;
  int median[3] = {30, 30, 40};
};

std::vector<CvPoint> HeadPoints() {
  std::vector<CvPoint> pts;
  // Forty points on row 20, above the face rectangle that starts at row 40, so only hair colour is
  // learnt.
  for (int x = 60; x < 140; x += 2) pts.push_back(cvPoint(x, 20));
  return pts;
}

// Points in a column of hair (x < 70 or x >= 130) or of skin.
std::vector<CvPoint> Column(int x, int from, int to) {
  std::vector<CvPoint> pts;
  // Every fourth row is taken: 50 to 110 gives 15 points, the last at y = 106.
  for (int y = from; y < to; y += 4) pts.push_back(cvPoint(x, y));
  return pts;
}

std::vector<CvPoint> Join(std::vector<CvPoint> a, const std::vector<CvPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HairDetection, VotesHairOnTheBandAndNotOnTheFace) {
  // Columns 60 and 140 lie in the hair on either side of the centre at 100, while 80 and 120 lie
  // inside the face. Each side present gets 15 points of one kind, which keeps the votes far from
  // the one-half limit.
  struct Case {
    const char* name;
    std::vector<CvPoint> side;
    int want;
  } cases[] = {
      {"hair on both sides", Join(Column(60, 50, 110), Column(140, 50, 110)), CHairDetection::kSideHairBoth},
      {"skin on both sides", Join(Column(80, 50, 110), Column(120, 50, 110)), CHairDetection::kNoSideHair},
      {"hair on the left only", Join(Column(60, 50, 110), Column(120, 50, 110)), CHairDetection::kSideHairLeft},
      {"hair on the right only", Join(Column(80, 50, 110), Column(140, 50, 110)), CHairDetection::kSideHairRight},
      {"no side points", {}, CHairDetection::kNoSideHair},
      {"points outside the image are not counted", Join(Column(60, 50, 110), Column(140, 50, 110)),
       CHairDetection::kSideHairBoth},
  };
  // Neither (-5, 10) nor (203, 159) lies in the image; both must drop out, leaving 15 counted
  // points on each side.
  cases[5].side.push_back(cvPoint(-5, 10));
  cases[5].side.push_back(cvPoint(kW + 3, kH + 9));
  for (const Case& c : cases) {
    Still st;
    CHairDetection hd = st.Detector();
    EXPECT_EQ(hd.HairStyleRecog(nullptr, HeadPoints(), c.side), c.want) << c.name;
  }
}

TEST(HairDetection, HalfOfASideIsNotEnough) {
  Still st;
  CHairDetection hd = st.Detector();
  // Left: 4 hair and 4 skin points (ratio 0.5); right: all hair.
  std::vector<CvPoint> side = Join(Column(60, 50, 66), Column(80, 50, 66));
  side = Join(side, Column(140, 50, 110));
  // Four of eight is 0.5, which fails the strict comparison, so only the right side remains.
  EXPECT_EQ(hd.HairStyleRecog(nullptr, HeadPoints(), side), CHairDetection::kSideHairRight);
  EXPECT_FALSE(hd.leftPositive());
  EXPECT_TRUE(hd.rightPositive());
  // The face centre column counts as right.
  EXPECT_EQ(hd.faceMaskCentreX(), 100);
}

TEST(HairDetection, CountsDecisionsAndRepeatsWithoutLeaking) {
  Still st;
  CHairDetection hd = st.Detector();
  // The counters are static and keep the decisions of earlier tests, so only differences are
  // compared.
  const int calls = CHairDetection::s_recogCount, both = CHairDetection::s_bothSidesCount;
  const int other = CHairDetection::s_otherCount;
  platform::LogCapture log;
  hd.HairStyleRecog(nullptr, HeadPoints(), Join(Column(60, 50, 110), Column(140, 50, 110)));
  // A second call on the same object replaces its tables, and without side points it counts as
  // another negative decision.
  hd.HairStyleRecog(nullptr, HeadPoints(), {});
  EXPECT_EQ(CHairDetection::s_recogCount, calls + 2);
  EXPECT_EQ(CHairDetection::s_bothSidesCount, both + 1);
  EXPECT_EQ(CHairDetection::s_otherCount, other + 1);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "", "QEV_side_hair_detect Positive!!!!"));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "", "QEV_side_hair_detect Negative"));
}

TEST(HairDetection, UniformHeadColourConcentratesTheDensity) {
  Still st;
  CHairDetection hd = st.Detector();
  cv::Mat flat(20, 20, CV_8UC3, cv::Scalar(100, 100, 100));
  IplImage ipl = cvIplImage(flat);
  std::vector<CvPoint> pts;
  // The points cover the first five rows of 20, so each channel's histogram holds 100 counts at
  // value 100 and nothing else.
  for (int i = 0; i < 100; ++i) pts.push_back(cvPoint(i % 20, i / 20));
  float density[3 * 256], thresholds[3];
  ASSERT_EQ(hd.ColorKDE_vectorpt(&ipl, pts, density, thresholds, GAUSSIAN_HD_BW_20), 1);
  // Reference: 100 counts at 100, each kernel product truncated, sigma 20.
  double ref[256], sum = 0;
  for (int v = 0; v < 256; ++v) {
    // The divisor 800 is 2 * 20 * 20. Truncation follows BuildKde's raw path: v = 120 gives 60.65,
    // stored as 60, and from a distance of 61 on the product falls below 1 and becomes 0.
    ref[v] = std::abs(v - 100) <= 127 ? static_cast<int>(100 * static_cast<float>(std::exp(-(v - 100.0) * (v - 100.0) / 800.0))) : 0;
    sum += ref[v];
  }
  double mu = 0, var = 0;
  for (int v = 0; v < 256; ++v) mu += v * ref[v] / sum;
  for (int v = 0; v < 256; ++v) var += (v - mu) * (v - mu) * ref[v] / sum;
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) ASSERT_NEAR(density[c * 256 + v], ref[v] / sum, 1e-6) << c << " " << v;
  // Adding 0.5 before floor rounds to the nearest level, as BuildKde does. The smaller density of
  // the two ends is the threshold.
  const int lo = static_cast<int>(std::floor(mu - 2.5 * std::sqrt(var) + 0.5));
  const int hi = static_cast<int>(std::floor(mu + 2.5 * std::sqrt(var) + 0.5));
  EXPECT_NEAR(thresholds[0], std::min(ref[lo], ref[hi]) / sum, 1e-6);
  // Chroma of a grey pixel is 255 / 3 = 85 in every channel.
  float chroma[3 * 256], chromaThr[3];
  ASSERT_EQ(hd.ColorKDENorRGB_vectorpt(&ipl, pts, chroma, chromaThr, GAUSSIAN_HD_BW_20), 1);
  int peak = 0;
  for (int v = 1; v < 256; ++v)
    if (chroma[v] > chroma[peak]) peak = v;
  EXPECT_EQ(peak, 85);
  float probs[3];
  const float len = hd.ColorKDE_probEst_vectorpt(&ipl, cvPoint(3, 3), density, probs);
  // The return value is the length of the three densities as a vector; equal channels give sqrt(3)
  // times one density. The tolerance leaves room for the approximate inverse square root.
  EXPECT_NEAR(len, std::sqrt(3.0) * density[100], 1e-4);
  EXPECT_EQ(hd.ColorKDE_probEst_vectorpt(&ipl, cvPoint(30, 3), density, probs), 0.f) << "outside the image";
}

TEST(HairDetection, KernelTables) {
  Still st;
  CHairDetection hd = st.Detector();
  EXPECT_FLOAT_EQ(hd.GaussianKernel(128, 128, GAUSSIAN_HD_BW_20), 1.f);
  // A difference of 20 at sigma 20 and one of -5 at sigma 5 are both one sigma from the peak, so
  // both give exp(-0.5), and between them they cover both halves of the table.
  EXPECT_NEAR(hd.GaussianKernel(148, 128, GAUSSIAN_HD_BW_20), std::exp(-0.5), 1e-6);
  EXPECT_NEAR(hd.GaussianKernel(123, 128, GAUSSIAN_HD_BW_5), std::exp(-0.5), 1e-6);
  EXPECT_EQ(hd.GaussianKernel(255, 127, GAUSSIAN_HD_BW_20), 0.f) << "beyond 127";
  // A difference of 127 reaches index 255, the last entry; 128, tested above, would fall past the
  // table.
  EXPECT_GT(hd.GaussianKernel(255, 128, GAUSSIAN_HD_BW_65), 0.f);
  // The enumerators run from 0 to 12, so 13 equals GAUSSIAN_HD_BW_NUM and is the first invalid
  // bandwidth.
  EXPECT_EQ(hd.GaussianKernel(128, 128, static_cast<GAUSSIAN_HD_BW>(13)), 0.f);
}

TEST(HairDetection, WithoutAnImageThereIsNoDecision) {
  Still st;
  char name[] = "x";
  // A null image and a null median are both accepted by the constructor; the missing image shows
  // only when a decision is asked for.
  CHairDetection hd(kW, kH, nullptr, nullptr, &st.faces, 0, nullptr, name);
  EXPECT_EQ(hd.HairStyleRecog(nullptr, HeadPoints(), Column(60, 50, 110)), CHairDetection::kHairAllocFailed);
}

}  // namespace

namespace {

// A face record from a caller at the ends of int, or past the faces' reach
// (16384 from the origin), is no face: the image's middle column splits the
// sides. At the reach the record is taken without leaving int (UBSan).
TEST(HairDetection, FaceRecordsBeyondReachAreNoFace) {
  // The list has both ends of int, the first values past the reach on each side, and the reach
  // itself. At 16384 the centre becomes 16384 + 8192 = 24576, which still fits an int.
  for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 16385, -16385, 16384, -16384}) {
    SCOPED_TRACE(v);
    Still st;
    st.face.faceRect = {v, v, v, v, 0.f};
    for (fpf_point& p : st.face.landmarks) p = {v, v, 1.f};
    CHairDetection hd = st.Detector();
    hd.HairStyleRecog(nullptr, HeadPoints(), Join(Column(60, 50, 110), Column(140, 50, 110)));
    // The cast to long comes before abs because the smallest int has no positive counterpart in
    // int. At the reach no centre is asserted; those cases only have to run through.
    if (std::abs(static_cast<long>(v)) > 16384) EXPECT_EQ(hd.faceMaskCentreX(), kW / 2);
  }
}

}  // namespace
