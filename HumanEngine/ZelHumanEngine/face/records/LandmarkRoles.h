// The 44 contour landmarks of a face record (FACE_INFO_t::landmarks and the
// landmark pairs of camera_face) and the role each index plays. "Left" and
// "right" are as the points appear in the frame of an upright face: the left
// eye has the smaller x. Every producer (the camera metadata, the detector
// stand-in, the test face generator) and every consumer addresses landmarks
// through these names only.
//
// A sketch of an upright face (the synthetic test face places them so):
//
//                         43 (head top, written by the segmentation)
//                 25                      29           brow tops
//   38      28    (brow)   27        31    (brow)   32      39   face sides
//                 26                      30           brow bottoms
//                  3         10            8           upper lids, nose root
//            2     0     1            6    5     7     outer corner, eye, inner corner
//                  4                       9           lower lids
//                          17      18                  nose sides, upper
//                          15      16                  nose sides, lower
//                              12                      nose tip (face centre)
//                      13      11      14              nose wings, nose bottom
//   36                         40                  37  cheeks, philtrum
//                              21                      upper lip (outer edge)
//                              23                      opening (upper inner edge)
//               19                          20         mouth corners
//                              24                      opening (lower inner edge)
//                              22                      lower lip (outer edge)
//        34                                       35   jaw
//                              33                      chin
#pragma once

namespace landmark {

enum Role : int {
  // Left eye: centre, inner and outer corner, upper and lower lid.
  kLeftEye = 0,
  kLeftEyeInner = 1,
  kLeftEyeOuter = 2,
  kLeftEyeTop = 3,
  kLeftEyeBottom = 4,
  // Right eye, in the same order.
  kRightEye = 5,
  kRightEyeInner = 6,
  kRightEyeOuter = 7,
  kRightEyeTop = 8,
  kRightEyeBottom = 9,
  // Root of the nose, between the eyes below the brows; the face ellipse's top
  // is this point pushed away from the chin.
  kNoseRoot = 10,
  // Base of the nose, just above the philtrum.
  kNoseBottom = 11,
  // Nose tip: the face centre and the split line of the body sides.
  kFaceCentre = 12,
  // Nose wings, where they meet the cheeks.
  kLeftNoseWing = 13,
  kRightNoseWing = 14,
  // Sides of the nose at two thirds and one third of the way from the root to
  // the wings; together they span the nose's skin box.
  kLeftNoseLower = 15,
  kRightNoseLower = 16,
  kLeftNoseUpper = 17,
  kRightNoseUpper = 18,
  // Mouth: corners, outer lip points and the inner edges of the opening.
  kLeftMouth = 19,
  kRightMouth = 20,
  kUpperLip = 21,
  kLowerLip = 22,
  kUpperMouthOpening = 23,
  kLowerMouthOpening = 24,
  // Left brow: top and bottom of its middle, inner and outer end.
  kLeftBrowTop = 25,
  kLeftBrowBottom = 26,
  kLeftBrowInner = 27,
  kLeftBrowOuter = 28,
  // Right brow, in the same order.
  kRightBrowTop = 29,
  kRightBrowBottom = 30,
  kRightBrowInner = 31,
  kRightBrowOuter = 32,
  // Outline of the lower face.
  kChin = 33,
  kLeftJaw = 34,
  kRightJaw = 35,
  kLeftCheek = 36,
  kRightCheek = 37,
  kLeftFaceSide = 38,
  kRightFaceSide = 39,
  // Written by the landmark pipeline (the refined philtrum point); the camera's
  // value at this index is overwritten.
  kPhiltrum = 40,
  // Not carried by any producer.
  kUnused41 = 41,
  kUnused42 = 42,
  // Written by the human segmentation (the head-top point).
  kHeadTop = 43,
};

constexpr int kCount = 44;
// Landmarks 0..40 come from the camera metadata; the rest are never copied in.
constexpr int kCameraCount = 41;
// The contour points the face detector delivers (0..39).
constexpr int kDetectorCount = 40;

}  // namespace landmark
