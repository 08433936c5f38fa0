// The side-to-side axis of a face counts as horizontal when its angle
// (radians, y up) lies within 45 degrees of the x axis, in either direction;
// the filters, the face mask and the face utility take a face's centre by
// this rule. (Eye brightening has a rule of its own, in degrees.)
#pragma once

namespace faceaxis {

inline bool IsHorizontal(float phi) {
  return (phi > -0.7854f && phi < 0.7854f) || phi > 2.3562f || phi < -2.3562f;
}

}  // namespace faceaxis
