// Depth histogram members both engines carry (see Profile.h). Peak and valley
// tables hold kFlagSet or kFlagClear per bin.
#pragma once

#include "depthhist/Profile.h"

namespace depthhist {

// The share of the valid samples a hill must exceed before a long jump counts.
constexpr float kLongJumpSize = 0.07f;

// Scene statistics by depth band; sets the macro ratio (share of the valid
// samples at 500 and nearer). Returns 1.
int AnalyzeDepthHistogram(const Profile& p, RangeState& s, const uint8_t* raw, int w, int h);

// Peaks and valleys of the smoothed histogram between start and end: the sign
// changes of the difference (first form), then weak and close peaks removed
// and exactly one valley left between neighbouring peaks.
void FindCriticalPeaksAndValleys_V2(const int* smooth, int* peaks, int* valleys, int* nPeaks, int* nValleys,
                                    int* diff, int start, int end);
void FindCriticalPeaksAndValleys(const int* smooth, int* peaks, int* valleys, int* nPeaks, int* nValleys, int* diff,
                                 int start, int end);

// 1 when a hill of `size` samples jumps from oldIdx to newIdx over more than
// 22 % of the depth window.
int CheckLongJumpCriteria(const Profile& p, const RangeState& s, int size, int newIdx, int oldIdx, int maxIdx,
                          int minIdx, float sizeFraction = kLongJumpSize);
void SetLongDistanceJumpFlag(const Profile& p, RangeState& s);

// Moves the foreground's left index to the foot of its dominant peak when the
// hill's left side is long and low.
void FindHistogramMountainFoot(const Profile& p, RangeState& s, int& fgIdx, int& fgSize, const int* hist,
                               const int* peaks, int* valleys, int maxIdx, int minIdx);

// 1 when the 5 % to 95 % span of the valid depths is too narrow for the band
// its 95 % point lies in; the bins and the flatness class are written.
int CheckNarrowDepthMap(const Profile& p, const int* hist, int samples, int invalid, int* upperBin, int* lowerBin,
                        int* flatClass);

}  // namespace depthhist
