/*
 * Generates the matting tests' input, so that the right answer is known at every pixel.
 * Scene::Build runs a chain in which each step needs the one before: shape to mask, mask to
 * foreground share, share to colour frame. A test that edits the mask must therefore redo the
 * later steps. Scene::Matte then runs the matting on the result, while the face records and the
 * saved tuning globals are supplied separately.
 */
#include "matting_scene.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "face/records/LandmarkRoles.h"

namespace matting_test {

FACE_INFO_t MakeFace(const FaceRows& r) {
  FACE_INFO_t f;
  std::memset(&f, 0, sizeof f);
  // Points not placed below stay at -1 with a zero score, since the zeroed record alone would put
  // them on pixel (0, 0).
  for (auto& p : f.landmarks) p = {-1, -1, 0.f};
  auto set = [&](int k, int x, int y) { f.landmarks[k] = {x, y, 1.f}; };
  set(landmark::kLeftBrowBottom, r.centreX - r.halfWidth / 2, r.eyeRow);
  set(landmark::kRightBrowBottom, r.centreX + r.halfWidth / 2, r.eyeRow);
  set(landmark::kLeftCheek, r.centreX - r.halfWidth, r.earRow);
  set(landmark::kRightCheek, r.centreX + r.halfWidth, r.earRow);
  set(landmark::kChin, r.centreX, r.chinRow);
  set(landmark::kLeftNoseWing, r.centreX - r.halfWidth / 5, (r.eyeRow + r.earRow) / 2);
  return f;
}

FaceList::FaceList(const FaceRows& rows) : face(MakeFace(rows)) {
  meta.number_of_faces = 1;
  // The container points at this object's own face, so later edits to face are seen through meta,
  // and the FaceList must stay alive and in place while meta is used.
  meta.faces = &face;
  meta.reserved = 0;
}

std::vector<unsigned char> PersonMask(int width, int height, const PersonShape& s) {
  std::vector<unsigned char> mask(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - s.headX) / static_cast<double>(s.headA);
      const double dy = (y - s.headY) / static_cast<double>(s.headB);
      // The outline counts as head: with centre row 240 and half axis 125, row 115 gives dy = -1
      // and is the first head row.
      const bool head = dx * dx + dy * dy <= 1.0;
      const bool body = y >= s.bodyTop && x >= s.bodyLeft && x < s.bodyRight;
      if (head || body) mask[static_cast<size_t>(y) * width + x] = 255;
    }
  }
  return mask;
}

cv::Mat ForegroundShare(const std::vector<unsigned char>& mask, int width, int height, float ramp) {
  cv::Mat m(height, width, CV_8UC1, const_cast<unsigned char*>(mask.data()));
  // distanceTransform measures to the nearest zero pixel, so distances outside the person need the
  // inverted mask.
  cv::Mat inv = 255 - m;
  cv::Mat din, dout;
  cv::distanceTransform(m, din, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  cv::distanceTransform(inv, dout, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  cv::Mat share(height, width, CV_32FC1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Signed distance of the pixel centre to the outline, positive inside.
      const float sd = m.at<unsigned char>(y, x) ? din.at<float>(y, x) - 0.5f : 0.5f - dout.at<float>(y, x);
      // With a ramp of 6, a pixel just inside the outline (distance 1, sd 0.5) gets 0.5 + 0.5 / 6
      // = 0.58, and one just outside gets 0.42.
      share.at<float>(y, x) = std::min(1.f, std::max(0.f, 0.5f + sd / ramp));
    }
  }
  return share;
}

cv::Mat MixFrame(const cv::Mat& share, Bgr bg, Bgr skin, Bgr hair, int hairBelow) {
  cv::Mat frame(share.rows, share.cols, CV_8UC3);
  for (int y = 0; y < share.rows; ++y) {
    const Bgr fg = y < hairBelow ? hair : skin;
    for (int x = 0; x < share.cols; ++x) {
      const float t = share.at<float>(y, x);
      cv::Vec3b& p = frame.at<cv::Vec3b>(y, x);
      p[0] = static_cast<unsigned char>(std::lround(bg.b + t * (fg.b - bg.b)));
      p[1] = static_cast<unsigned char>(std::lround(bg.g + t * (fg.g - bg.g)));
      p[2] = static_cast<unsigned char>(std::lround(bg.r + t * (fg.r - bg.r)));
    }
  }
  return frame;
}

// The header shares the pixels of m, which must outlive it.
IplImage AsIpl(cv::Mat& m) { return cvIplImage(m); }

TuningGuard::TuningGuard() : saved_(MattingTuning::Snapshot()) {}

TuningGuard::~TuningGuard() {
// The field list drives the restore, so a global added to it is put back without a change here.
#define MATTING_RESTORE(type, name, def) ::name = saved_.name;
  MATTING_TUNING_FIELDS(MATTING_RESTORE)
#undef MATTING_RESTORE
}

void Scene::Build() {
  mask = PersonMask(width, height, shape);
  share = ForegroundShare(mask, width, height, ramp);
  frame = MixFrame(share, background, skin, hair, hairBelow);
}

int Scene::Matte(MattingOA& oa, std::vector<unsigned char>* out) {
  *out = mask;
  // The matting writes its result over the mask it is given, hence the copy above; the frame is
  // passed without one.
  IplImage ipl = AsIpl(frame);
  return oa.lineMatting(out->data(), &ipl, false);
}

}  // namespace matting_test
