// Edge scoring shared by the lip and chin searches.
#pragma once

#include "face/landmarks/LandmarkGeometry.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"

namespace landmark {

// Edge score modes of CFaceUtil::GetPointEdgeScore.
constexpr int kPrewittEdge = 2;
constexpr int kDirectedSobelEdge = 3;
// Distance along the eye line of the two side samples of a lip or chin score.
constexpr int kSideSampleDistance = 20;

// Edge scores are taken only where the 3 × 3 neighbourhood of every pixel of
// the point's own 3 × 3 neighbourhood lies in the frame.
inline fpf_rect EdgeSearchRect(int width, int height) {
  return fpf_rect{1, 1, width - 3, height - 3, 0.0f};
}

// An edge across the perpendicular that runs along the eye line: the directed
// Sobel scores at p and at the two points 20 pixels from it along the eye line.
inline int ThreePointEdgeScore(const CFaceUtil& util, const unsigned char* luma,
                               const fpf_point& p, const fpf_rect& searchRect,
                               const EyeLine& line) {
  fpf_point a{}, b{};
  CFaceUtil::GetPointsWithDistance(p, line.vertical, line.slope, kSideSampleDistance, &a, &b);
  return util.GetPointEdgeScore(luma, p, searchRect, line.angle, kDirectedSobelEdge) +
         util.GetPointEdgeScore(luma, a, searchRect, line.angle, kDirectedSobelEdge) +
         util.GetPointEdgeScore(luma, b, searchRect, line.angle, kDirectedSobelEdge);
}

}  // namespace landmark
