// Small face records for the face utility tests.
#pragma once

#include <cstring>

#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"

namespace facetest {

inline FACE_INFO_t ResetFace() {
  FACE_INFO_t f;
  std::memset(&f, 0, sizeof f);
  CFaceUtil::InitFaceInfo(&f);
  return f;
}

inline fpf_point Pt(int x, int y, float c = 0.0f) { return fpf_point{x, y, c}; }
inline fpf_rect Rect(int x, int y, int w, int h) { return fpf_rect{x, y, w, h, 0.0f}; }

// An upright face: rectangle, eyes (confidence 1) and mouth corners.
inline FACE_INFO_t UprightFace(fpf_rect rect, fpf_point left_eye, fpf_point right_eye,
                               fpf_point left_mouth, fpf_point right_mouth) {
  FACE_INFO_t f = ResetFace();
  f.faceRect = rect;
  f.leftEye = left_eye;
  f.rightEye = right_eye;
  f.leftEye.confidence = f.rightEye.confidence = 1.0f;
  f.leftMouth = left_mouth;
  f.rightMouth = right_mouth;
  return f;
}

// A 200 × 200 face at (200, 100) with eyes 100 apart and a 60-wide mouth.
inline FACE_INFO_t StandardFace() {
  return UprightFace(Rect(200, 100, 200, 200), Pt(250, 170), Pt(350, 170), Pt(270, 250),
                     Pt(330, 250));
}

inline CFaceUtil UtilFor(int w, int h, FACE_INFO_EXTRACT_MODE_t mode) {
  CFaceUtil u;
  u.SetImageSize(w, h);
  u.SetFaceFeatureExtractMode(mode);
  return u;
}

}  // namespace facetest
