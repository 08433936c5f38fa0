// The depth range of the object under a point and the point of the nearest
// depth band, as both engines find them (see Profile.h).
#pragma once

#include <vector>

#include "depthhist/Profile.h"
#include "depthhist/RegionInfo.h"

namespace depthhist {

// Raw statistics of a square window around (x, y), refined from its eight
// neighbour windows when it is noisy or empty, widened to the first object
// when the point lies on the object mask. var is -1 when the range is
// unusable; mask becomes 1 when the object widened it.
void GetObjectRangeByRawDepthMap(const Profile& p, RangeState& s, const uint8_t* raw, int x, int y, int w, int h,
                                 int* avg, int* max, int* min, int* var, int* mask);
// The eight windows around a region, each empty (area 0) unless it lies
// inside the image.
std::vector<Rect_Region_Info> GetROINeighborRegions(const Rect_Region_Info& region);
// Takes the statistics of the best neighbour window; 1 when they changed the
// region. 0 without a change, or (logged) when a window holds an invalid
// sample under the profile: the region is then left as it was.
int GetObjectRangeBySquareROI(const Profile& p, RangeState& s, const uint8_t* raw, Rect_Region_Info& region);
// Widens [min, max] to the first object's bounds when (x, y) lies on the
// object mask.
void GetDepthRangeByObjDetection(RangeState& s, int x, int y, int& max, int& min, int& mask);
// 1 when (x, y) lies on the object mask (logged either way).
int CheckInputXYonMask(const RangeState& s, int x, int y);

// A point on the largest region of the nearest depth band after nIter + 1
// Otsu cuts of the 5 % to 95 % span; (x, y) stay when no region is found.
void RefineROIbyNoRefocus(const Profile& p, const uint8_t* raw, int w, int h, int& x, int& y, int nIter);

}  // namespace depthhist
