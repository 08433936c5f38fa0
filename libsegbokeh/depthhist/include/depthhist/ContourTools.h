// Otsu's threshold on a window of a raw depth histogram and the largest shape
// of a two-level mask, as both engines carry them (see Profile.h).
#pragma once

#include "depthhist/Profile.h"

namespace depthhist {

enum OtsuSide { kOtsuAuto = 0, kOtsuLower = 1, kOtsuUpper = 2 };

// Otsu's threshold over bins start..end of a 2048-bin histogram; -1 (logged)
// for no pixels, a negative start or an end past the last bin.
int OtsuAlgorithm_4_OnRawDepth(const int* hist, int pixels, int start, int end, int step);
// The threshold becomes the lower or upper bound (kOtsuAuto: the side with
// the fewer pixels); 0 when there is none.
int GetVaidRangeByOtsu(const int* hist, int pixels, int start, int end, int* lower, int* upper, int side);

// Keeps the largest outer contour (by area) filled with its holes.
void FilterMaxContourByCV(const Profile& p, IplImage* mask);
// Keeps the outer shape whose bounding box is largest, filled.
void KeepMaxContour(IplImage* mask);
// A point of the mask's 255 pixels: their centroid when it lies on them,
// else the middle one in row order. Rows are read `width` bytes apart; the
// point stays when there is no such pixel.
void GetMaxComponentXYByCV(const Profile& p, IplImage* mask, int* x, int* y, int width, int height);

}  // namespace depthhist
