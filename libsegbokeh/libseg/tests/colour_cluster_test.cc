// Object masks from the three-cluster k-means of the colour image: which
// cluster dominates the face rectangle or the window around the ROI centre,
// and the refinement that merges the cluster with an object mask.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

#include <set>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

class ClusterSegment : public CObjectSegment {
 public:
  ClusterSegment() : CObjectSegment(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0) {}
  void SetFaceCount(int n) { m_faces.faceNum = n; }
  void SetRoiCentre(int x, int y) { m_ROI.center = cvPoint(x, y); }
};

const cv::Vec3b kBlue(200, 60, 30), kRed(30, 60, 200), kGreen(30, 200, 60);

// The cluster mask of hand-made labels: 40 x 30, label 0 almost everywhere,
// label 1 on the last four columns, label 2 on the lower left 10 x 15 block.
struct LabelledImage {
  cv::Mat colour = cv::Mat(30, 40, CV_8UC3, cv::Scalar::all(0));
  cv::Mat labels = cv::Mat(40 * 30, 1, CV_32SC1, cv::Scalar(0));
  cv::Mat out = cv::Mat(30, 40, CV_8UC1, cv::Scalar(7));
  LabelledImage() {
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) labels.at<int>(y * 40 + x) = x >= 36 ? 1 : (x < 10 && y >= 15 ? 2 : 0);
  }
  // Which label the mask picked: -1 for an empty mask, -2 for a mixed one.
  int Picked() const {
    std::set<int> picked;
    for (int i = 0; i < 40 * 30; ++i)
      if (out.data[i] == 255) picked.insert(labels.at<int>(i));
    for (int i = 0; i < 40 * 30; ++i)
      if (out.data[i] != 255 && out.data[i] != 0) return -2;
    if (picked.empty()) return -1;
    return picked.size() == 1 ? *picked.begin() : -2;
  }
};

TEST(SegColourCluster, DominantClusterAroundTheRoiCentreOrInTheFaceRectangle) {
  struct Case {
    const char* what;
    int faces, x, y, w, h;  // the ROI centre without faces, the face rectangle with them (working coordinates)
    int picked;
  } cases[] = {
      // 40 / 856 scales the centre (both coordinates): 10 -> 0, 214 -> 10, 621 -> 29.
      {"window on the left edge continues at the end of the row above", 0, 10, 214, 0, 0, 1},
      {"window on the bottom-right corner continues at the start of the next row", 0, 855, 621, 0, 0, 2},
      {"window at the first pixel only loses what lies before it", 0, 0, 0, 0, 0, 1},
      {"window on the lower left block", 0, 107, 535, 0, 0, 2},
      {"window in the background only: nothing but the background there", 0, 428, 107, 0, 0, -1},
      {"face rectangle on the last columns", 1, 749, 0, 107, 214, 1},
      {"face rectangle over the block and beyond the image", 1, -200, 300, 500, 900, 2},
  };
  for (const Case& c : cases) {
    ClusterSegment engine;
    LabelledImage image;
    engine.SetFaceCount(c.faces);
    engine.SetRoiCentre(c.x, c.y);
    IplImage colour = cvIplImage(image.colour), out = cvIplImage(image.out);
    CvMat labels = cvMat(image.labels);
    engine.GetObjFromSDEONE(&colour, &out, &labels, c.x, c.y, c.w, c.h);
    EXPECT_EQ(image.Picked(), c.picked) << c.what;
  }
}

TEST(SegColourCluster, UnusableInputsLeaveTheMaskAlone) {
  ClusterSegment engine;
  LabelledImage image;
  IplImage colour = cvIplImage(image.colour), out = cvIplImage(image.out);
  cv::Mat shortLabels(100, 1, CV_32SC1, cv::Scalar(0)), floatLabels(40 * 30, 1, CV_32FC1, cv::Scalar(0));
  CvMat tooFew = cvMat(shortLabels), wrongType = cvMat(floatLabels);
  engine.GetObjFromSDEONE(&colour, &out, &tooFew, 0, 0, 0, 0);
  engine.GetObjFromSDEONE(&colour, &out, &wrongType, 0, 0, 0, 0);
  engine.GetObjFromSDEONE(nullptr, &out, &wrongType, 0, 0, 0, 0);
  EXPECT_EQ(cv::countNonZero(image.out != 7), 0);
  EXPECT_EQ(engine.SDEONETwoMean(&colour, &tooFew), -1);

  cv::Mat grey(30, 40, CV_8UC1, cv::Scalar(0));
  IplImage greyImage = cvIplImage(grey);
  engine.RefineContourBySDEONE(&out, &greyImage, 0, 0, 0, 0, nullptr);
  engine.RefineContourBySDEONE(nullptr, &colour, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(cv::countNonZero(image.out != 7), 0);
}

// 96 x 64: a blue background, a red person (a body and a head) standing on
// the bottom edge, a green badge on the body and a green patch in the
// background.
struct ClusterScene {
  cv::Mat colour = cv::Mat(64, 96, CV_8UC3, cv::Scalar(kBlue));
  cv::Mat person = cv::Mat(64, 96, CV_8UC1, cv::Scalar(0));
  ClusterScene() {
    cv::rectangle(person, cv::Rect(30, 26, 36, 38), cv::Scalar(255), cv::FILLED);
    cv::circle(person, cv::Point(48, 16), 10, cv::Scalar(255), cv::FILLED);
    colour.setTo(kRed, person);
    colour(cv::Rect(42, 40, 12, 8)).setTo(kGreen);
    colour(cv::Rect(4, 4, 14, 10)).setTo(kGreen);
  }
};

TEST(SegColourCluster, ClusteringSeparatesTheThreeColours) {
  ClusterScene scene;
  ClusterSegment engine;
  cv::theRNG().state = 27;
  cv::Mat labels(64 * 96, 1, CV_32SC1, cv::Scalar(-1));
  IplImage colour = cvIplImage(scene.colour);
  CvMat labelMat = cvMat(labels);
  EXPECT_GE(engine.SDEONETwoMean(&colour, &labelMat), 0);
  auto label = [&](int x, int y) { return labels.at<int>(y * 96 + x); };
  const int blue = label(0, 0), red = label(48, 30), green = label(45, 44);
  EXPECT_EQ(std::set<int>({blue, red, green}).size(), 3u);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      const cv::Vec3b c = scene.colour.at<cv::Vec3b>(y, x);
      ASSERT_EQ(label(x, y), c == kBlue ? blue : c == kRed ? red : green) << x << "," << y;
    }
}

TEST(SegColourCluster, RefinementKeepsWhatTheObjectEnclosesAndDropsWhatTheBorderReaches) {
  ClusterScene scene;
  const cv::Mat expected = scene.person.clone();

  // Mask at the working size (8 x the photo): the person, a band from the
  // body to the right edge, a blob in the background, a hole in the body.
  auto working = [](const cv::Mat& photo) {
    cv::Mat big;
    cv::resize(photo, big, cv::Size(), 8, 8, cv::INTER_NEAREST);
    return big;
  };
  cv::Mat rough = scene.person.clone();
  rough(cv::Rect(66, 30, 30, 6)).setTo(255);
  rough(cv::Rect(76, 4, 10, 10)).setTo(255);
  rough(cv::Rect(36, 50, 6, 6)).setTo(0);

  struct Case {
    const char* what;
    cv::Mat mask;
    int faces;
  } cases[] = {
      {"a mask that matches the cluster", working(scene.person), 0},
      {"a rough mask, ROI centre on the body", working(rough), 0},
      {"a rough mask, face rectangle on the head", working(rough), 1},
  };
  for (Case& c : cases) {
    ClusterSegment engine;
    engine.SetFaceCount(c.faces);
    engine.SetRoiCentre(8 * 48, 8 * 32);
    cv::theRNG().state = 27;
    IplImage mask = cvIplImage(c.mask), colour = cvIplImage(scene.colour);
    engine.RefineContourBySDEONE(&mask, &colour, 8 * 42, 8 * 8, 8 * 12, 8 * 14, nullptr);
    cv::Mat refined;
    cv::resize(c.mask, refined, scene.person.size(), 0, 0, cv::INTER_NEAREST);
    EXPECT_EQ(cv::countNonZero(refined != expected), 0) << c.what;
    EXPECT_EQ(cv::countNonZero(c.mask != working(expected)), 0) << c.what << ": back at the working size";
  }

  // For a person to look at: the rough mask (grey) under the refined one (white).
  cv::Mat refined = working(rough);
  ClusterSegment engine;
  engine.SetRoiCentre(8 * 48, 8 * 32);
  IplImage mask = cvIplImage(refined), colour = cvIplImage(scene.colour);
  engine.RefineContourBySDEONE(&mask, &colour, 0, 0, 0, 0, nullptr);
  cv::Mat picture;
  cv::resize(scene.colour, picture, cv::Size(), 4, 4, cv::INTER_NEAREST);
  cv::Mat roughBig, refinedBig;
  cv::resize(rough, roughBig, picture.size(), 0, 0, cv::INTER_NEAREST);
  cv::resize(refined, refinedBig, picture.size(), 0, 0, cv::INTER_NEAREST);
  cv::Mat view(picture.size(), CV_8UC3, cv::Scalar::all(0));
  view.setTo(cv::Scalar::all(110), roughBig);
  view.setTo(cv::Scalar::all(255), refinedBig);
  cv::hconcat(picture, view, picture);
  segscene::WritePng("seg_colour_cluster_refine", picture);
}

TEST(SegColourCluster, RefinementClearsWhatTheBorderReachesUnderAnOverhang) {
  // A red bar with a leg on its right (an upside-down L), a green patch; the
  // mask also holds a blue block under the bar, open to the left edge. Rows
  // swept from the left meet the bar first and may only creep one pixel a row
  // under it; the sweep back from the bottom clears the block.
  cv::Mat colour(64, 96, CV_8UC3, cv::Scalar(kBlue));
  cv::Mat object(64, 96, CV_8UC1, cv::Scalar(0));
  object(cv::Rect(10, 20, 41, 5)).setTo(255);
  object(cv::Rect(46, 20, 5, 44)).setTo(255);
  colour.setTo(kRed, object);
  colour(cv::Rect(70, 4, 14, 10)).setTo(kGreen);
  cv::Mat mask = object.clone();
  mask(cv::Rect(20, 25, 21, 16)).setTo(255);

  ClusterSegment engine;
  engine.SetRoiCentre(48 * 856 / 96, 30 * 856 / 96);
  cv::theRNG().state = 27;
  IplImage maskImage = cvIplImage(mask), colourImage = cvIplImage(colour);
  engine.RefineContourBySDEONE(&maskImage, &colourImage, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(cv::countNonZero(mask != object), 0);
}

}  // namespace
