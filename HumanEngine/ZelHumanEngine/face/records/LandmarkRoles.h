// The 44 contour landmarks of a face record (FACE_INFO_t::landmarks and the
// landmark pairs of camera_face) and the role each index plays. "Left" and
// "right" are as the points appear in the frame of an upright face: the left
// eye has the smaller x. Every producer (the camera metadata, the detector
// stand-in, the test face generator) and every consumer addresses landmarks
// through these names only.
//
//            25                    29
//      28  (brow)  27        31  (brow)  32
//            26                    30
//      2   3   1      10       6   8   7
//          0 (eye)    12        5 (eye)
//      38  4     17        18    9     39     <- face sides
//              13   11   14
//     36        15  (nose) 16         37     <- cheeks
//                   40 (philtrum)
//            19  21 / 23 / 24 / 22  20        <- mouth
//        34                           35     <- jaw
//                      33 (chin)
//                      43: head top (above everything, written by segmentation)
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
  // Between the brows; the face ellipse's top is this point pushed away from the chin.
  kForehead = 10,
  // Base of the nose, just above the philtrum.
  kNoseBottom = 11,
  // Middle of the nose bridge: the face centre and the split line of the body sides.
  kFaceCentre = 12,
  kLeftNoseSide = 13,
  kRightNoseSide = 14,
  // Nostril wings; with the upper nose sides they span the nose's skin box.
  kLeftNoseWing = 15,
  kRightNoseWing = 16,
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
