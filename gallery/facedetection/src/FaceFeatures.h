// Feature point arithmetic of one face: the four forehead points, the face
// angle estimate, and the picture's grey conversion. Points are int32 pixel
// pairs (x, y) in the face kit's contour order.
#pragma once

#include <cstdint>

#include "Export.h"

namespace facedetection {

constexpr int kKitPoints = 40;
constexpr int kFeaturePoints = 44;

// 8-bit grey of an ARGB pixel: the integer part of 0.299 R + 0.587 G + 0.114 B + 0.5, at most 255.
uint8_t GreyOfArgb(int32_t argb);

// Points 40..43 from 28, 27, 31 and 32, moved across the line from point 0
// to point 5 by 0.7 of (y12 - y10); false (points left as their sources)
// when points 0 and 5 coincide.
bool ExtraPoints(int* points);

struct FaceAngles {
  float yaw;
  float pitch;
};

// Yaw and pitch in degrees from the first 40 points; false without points.
bool EstimateFaceAngles(const int* points, FaceAngles* angles);

}  // namespace facedetection

// The slant (radians) of the face plane from the image lengths a and b, the
// model ratio r and the angle theta between the two face axes.
FACEDETECTION_API double findSlant(int a, int b, double r, double theta);
// int(b + f (b - a) + 0.5).
FACEDETECTION_API int extraPoint(int a, int b, float f);
