// Face geometry shared by the beautification filters: the landmark face
// ellipse, ellipse radius tables, falloff tables, and the ranges of the
// strengths a caller gives. (The orientation rule: face/records/FaceAxis.h.)
// Angles are radians with image y pointing down, so "up" is positive.
#pragma once

#include <algorithm>
#include <vector>

#include "face/records/FaceReach.h"
#include "face/records/FaceRecords.h"

namespace beauty {

// Faces a filter visits: the container's count, at most the MAX_FACE_NUM
// records every face container holds; 0 without a container.
inline int FaceCount(const face_frame_metadata_t* faces) {
  if (faces == nullptr || faces->faces == nullptr || faces->number_of_faces <= 0) return 0;
  return faces->number_of_faces < MAX_FACE_NUM ? faces->number_of_faces : MAX_FACE_NUM;
}

// Whether a filter on a width x height frame works on the record in `slot`:
// one of the visited faces, with its points within the frame's reach (a
// record beyond it is left out, as no face: its arithmetic could overflow
// and its walks would cover far more than the frame).
inline bool UsableFace(const face_frame_metadata_t* faces, int slot, int width, int height) {
  return slot >= 0 && slot < FaceCount(faces) && facereach::WithinFrameReach(faces->faces[slot], width, height);
}

// atan2(yA - yB, xB - xA) in double, rounded to float.
float AxisAngle(const fpf_point& a, const fpf_point& b);

double Distance(const fpf_point& a, const fpf_point& b);

// Strengths a caller gives, held to the ranges the exposure curves are made
// for: a lift (whitening, teeth) 0-255, a reddening -255-255.
constexpr int kMaxLift = 255;
constexpr int kMaxRed = 255;
inline int LiftStrength(int v) { return std::clamp(v, 0, kMaxLift); }
inline int RedStrength(int v) { return std::clamp(v, -kMaxRed, kMaxRed); }
// A smoothing strength keeps its sign (the HSI method has a form for negative
// strengths) and is held to the same bound.
inline int SmoothStrength(int v) { return std::clamp(v, -kMaxLift, kMaxLift); }

struct LandmarkEllipse {
  fpf_point A, B, T, Q;  // side points, chin point, forehead point
  int cx = 0, cy = 0;
  float phi = 0.0f;      // angle of the A-B axis
  int a = 0, b = 0;      // floor(|AB|) / 2 and floor(|QT|) / 2
};

// Side points from landmarks 36/38 and 37/39, chin landmark 33, forehead
// landmark 10 pushed away from the chin by 0.7 of their distance.
LandmarkEllipse MakeLandmarkEllipse(const FACE_INFO_t& face);
// The same with another point standing in for the chin, and the forehead
// pushed away from it by `foreheadReach` of their distance.
LandmarkEllipse MakeLandmarkEllipse(const FACE_INFO_t& face, fpf_point chin, float foreheadReach);

// Ellipse radius by direction: entry k holds the radius (or squared radius)
// at angle k/100 - 6.28 from the `a` axis; 1257 entries.
constexpr int kRadiusTableSize = 1257;
std::vector<int> RadiusTable(int a, int b);
std::vector<int> SquaredRadiusTable(int a, int b);
// Index of the direction from (xc, yc) to (x, y) relative to the axis angle.
int RadiusIndex(int x, int y, int xc, int yc, float phi);

// w[i] = 1 - (i/100)^2, looked up with int(d / r x 100) for d < r.
const float* QuadraticFalloff();
// W[c] = (1 - (c/78)^1.5) x 65535, looked up with int(d^2 / r^2 x 78).
const unsigned short* SmoothFalloff();

}  // namespace beauty
