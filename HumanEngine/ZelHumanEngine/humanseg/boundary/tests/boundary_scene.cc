/*
 * Draws a synthetic person and derives from it all a matting test needs: the frame, the exact
 * mask, a coarse mask that is off by a chosen margin, and a matching face record. Tests set the
 * fields of Scene and then call Build, which computes everything from them. The outline distance
 * kept by Build is what DistanceToTruth reads, so it has no answer before that. The masks and the
 * frame come from the same shape, so an error measured against the truth belongs to the code under
 * test.
 */
#include "boundary_scene.h"

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>

#include "face/records/LandmarkRoles.h"

using namespace landmark;

namespace boundary_test {

namespace {

// Draws head, neck and shoulders as one filled shape, with its free edges moved inwards by inset.
// With the default sizes and no inset the neck's left edge is column 185 and the shoulder starts
// at row 380, so it meets the left border at row 380 + 185 * 2 / 3 = 503.
cv::Mat PersonShape(const Scene& s, int inset) {
  cv::Mat m = cv::Mat::zeros(s.height, s.width, CV_8UC1);
  cv::ellipse(m, cv::Point(s.headX, s.headY), cv::Size(s.headA - inset, s.headB - inset), 0, 0, 360,
              cv::Scalar(255), cv::FILLED);
  const int cx = s.headX;
  // Shoulders fall 2 rows every 3 columns from the neck to the image sides.
  const int left = cx - s.neckHalf + inset, right = cx + s.neckHalf - inset, top = s.shoulderY + inset;
  std::vector<cv::Point> body = {
      {left, s.headY + s.headB / 2},
      {right, s.headY + s.headB / 2},
      {right, top},
      {s.width - 1, top + (s.width - 1 - right) * 2 / 3},
      {s.width - 1, s.height - 1},
      {0, s.height - 1},
      {0, top + left * 2 / 3},
      {left, top},
  };
  cv::fillPoly(m, std::vector<std::vector<cv::Point>>{body}, cv::Scalar(255));
  return m;
}

void SetLandmark(FACE_INFO_t& f, int k, int x, int y) {
  f.landmarks[k].x = x;
  f.landmarks[k].y = y;
  f.landmarks[k].confidence = 1.f;
}

}  // namespace

// Call it again after changing a field or copying a Scene: faces points at the face member of the
// object it was built on, and a plain copy would still point there.
void Scene::Build() {
  const cv::Mat person = PersonShape(*this, 0);
  truth.assign(person.data, person.data + person.total());
  const cv::Mat small = shrink >= 0 ? PersonShape(*this, shrink) : cv::Mat();
  cv::Mat grown;
  // Growing uses an ellipse whose radius is the margin: a shrink of -3 gives a 7 x 7 kernel.
  if (shrink < 0) cv::dilate(person, grown, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(1 - 2 * shrink, 1 - 2 * shrink)));
  const cv::Mat& c = shrink >= 0 ? small : grown;
  coarse.assign(c.data, c.data + c.total());

  frame.create(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Bgr colour = background;
      if (TruthAt(x, y)) {
        const double fx = (x - headX) / static_cast<double>(faceA), fy = (y - faceY) / static_cast<double>(faceB);
        const bool inFace = y >= hairBelow && fx * fx + fy * fy <= 1.0;
        // The order decides: clothes from the shoulder row down, then skin in the face ellipse or
        // on the neck, hair for what is left. By default (240, 250) is skin, (240, 150) hair and
        // (240, 320) neck.
        colour = y >= shoulderY ? clothes : inFace || y > headY + headB - 30 ? skin : hair;
      }
      // Hair is painted just outside the true mask, so the frame shows side hair that truth does
      // not contain.
      const bool sideHair = sideHairTo > 0 && y >= hairBelow && y < sideHairTo && !TruthAt(x, y) &&
                            std::abs(x - headX) < headA + sideHairWidth && std::abs(x - headX) > headA - 30;
      if (sideHair) colour = hair;
      frame.at<cv::Vec3b>(y, x) = cv::Vec3b(colour.b, colour.g, colour.r);
    }

  cv::Mat eroded, edge, inverted;
  cv::erode(person, eroded, cv::Mat());
  // What one erosion removes is the outermost ring of the person. Erosion ignores what lies beyond
  // the image, so the body's run along the border is not part of it.
  edge = person - eroded;
  // distanceTransform measures the way to the nearest zero pixel, so the outline has to be the
  // zeros.
  inverted = 255 - edge;
  cv::distanceTransform(inverted, outlineDistance_, cv::DIST_L2, 3);

  std::memset(&face, 0, sizeof face);
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k) face.landmarks[k] = {-1, -1, 0.f};
  const int cx = headX;
  // With the defaults the eyes lie on row 215 and the chin on row 335, both inside the head
  // ellipse, which spans rows 120 to 340.
  const int eyeY = headY - 15;
  SetLandmark(face, kLeftEyeOuter, cx - 60, eyeY);
  SetLandmark(face, kRightEyeOuter, cx + 60, eyeY);
  SetLandmark(face, kLeftFaceSide, cx - 80, eyeY);
  SetLandmark(face, kRightFaceSide, cx + 80, eyeY);
  SetLandmark(face, kLeftBrowInner, cx - 20, eyeY - 20);
  SetLandmark(face, kRightBrowInner, cx + 20, eyeY - 20);
  SetLandmark(face, kNoseBottom, cx, headY + 30);
  SetLandmark(face, kLowerLip, cx, headY + 70);
  SetLandmark(face, kChin, cx, headY + 105);
  SetLandmark(face, kLeftJaw, cx - 55, headY + 80);
  SetLandmark(face, kRightJaw, cx + 55, headY + 80);
  SetLandmark(face, kLeftCheek, cx - 75, headY + 40);
  SetLandmark(face, kRightCheek, cx + 75, headY + 40);
  SetLandmark(face, kHeadTop, cx, headY - headB);
  face.faceRect = {cx - 85, eyeY - 65, 170, 190, 0.f};
  faces = {1, &face, 0};
}

float Scene::DistanceToTruth(int x, int y) const { return outlineDistance_.at<float>(y, x); }

// The header shares the pixels of m, which has to outlive it.
IplImage AsIpl(cv::Mat& m) { return cvIplImage(m); }

}  // namespace boundary_test
