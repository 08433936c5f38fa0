// The focus range of the bokeh engine: the object's raw range at the focus
// point (depthhist) turned into a sharp band on the distance scale.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BokehCommon.h"

// Turns the raw depth range around the focus point into a centre and half width on the distance
// scale. If an object mask exists and the average lies strictly between its hill limits, the raw
// range is first widened to cover the whole object and marked with mask 2, a value that also
// widens the final band. Raw depth and distance run in opposite directions, so the raw minimum
// gives the far limit. The half width is then fitted to the ends of the scale, raised to a minimum
// and possibly enlarged.
void CObjectBokeh::GetDepthRangeByHistogram(int& avg, int& max, int& min, int& mask) {
  ZLOGI(bokeh::Log(), "[Dual][Hist]orig avg:%d, max:%d, min:%d\n", avg, max, min);
  if (mObjMaskImg && m1stHillLeftIdx < avg && avg < m1stHillRightIdx) {
    min = std::min(min, m1stHillLeftIdx);
    max = std::max(max, m1stHillRightIdx);
    mask = 2;
    ZLOGI(bokeh::Log(), "[Dual][Hist]avg located in 1st object, avg:%d, max:%d, min:%d, mask:%d\n", avg, max, min,
          mask);
  }
}


// Returns 1 with the band in out, or 0 with both its fields at -1 when the variance comes back as
// -1. The debug record is optional and is left untouched on failure.
int CObjectBokeh::GetInputXYRange(face_rect_data_t* /*faces*/, uchar* raw, CvSize size, bokeh_range_t* out, int x,
                                  int y, bool /*unused*/, bokeh_range_debug_t* dbg) {
  int avg = 0, max = 0, min = 0, var = 0, mask = 0;
  GetObjectRangeByRawDepthMap(raw, x, y, size.width, size.height, &avg, &max, &min, &var, &mask);
  if (var == -1) {
    out->nObjectDetph = -1;
    out->nRange = -1;
    return 0;
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] avg=%d, max=%d, min=%d, variance=%d, mask=%d\n", avg, max, min, var, mask);
  const int disMax = TransformRawDepth(min, nLongest, nNearest);
  const int disMin = TransformRawDepth(max, nLongest, nNearest);
  const int depth2 = (disMax + disMin) / 2;
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] nObjectDetph2 = %d\n", depth2);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] nDisMax=%d, nDisMin=%d, nLongest=%d, nNearest=%d \n", disMax, disMin, nLongest,
        nNearest);
  // With limits of 120 and 80 the centre is 100. Only the upper end is capped, at 255.
  const int objectDepth = std::min(depth2, 255);
  const int range = bokeh::SharpBandHalfRange(objectDepth, disMax, disMin, min, mask);
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] Final nObjectDetph = %d, nRange = %d\n", objectDepth, range);
  out->nObjectDetph = objectDepth;
  out->nRange = range;
  if (dbg) {
    dbg->nDisMax = disMax;
    dbg->nDisMin = disMin;
    dbg->nAvg = avg;
    dbg->nMax = max;
    dbg->nMin = min;
    dbg->nVariance = var;
    dbg->nMask = mask;
  }
  return 1;
}

namespace bokeh {

// An object at either end of the scale has room on one side only, so the band must reach its other
// limit in full: centre 255 with near 250 gives 5. Elsewhere it is half the distance between the
// limits, rounded down, so 121 and 80 give 20.
int SharpBandHalfRange(int objectDepth, int far, int near, int rawMin, int mask) {
  int range = 0;
  if (objectDepth == 0 && far != 0) {
    range = far;
  } else if (objectDepth == 255) {
    range = 255 - near;
  } else {
    range = (far - near) / 2;
  }
  const int minimum = MinimumHalfRange(rawMin);
  if (range < minimum) {
    ZLOGI(Log(), "[Dual][Range]Reset nRange from %d to %d for depth min %d.\n", range, minimum, rawMin);
    range = minimum;
  } else {
    ZLOGI(Log(), "[Dual][Range]nRange %d larger than min_range %d for depth min %d.\n", range, minimum, rawMin);
  }
  // Widening comes after the minimum is applied, so it is also added to a range that has just been
  // raised.
  if (mask == 0 || mask == 2) {
    range += kRangeWidening;
    ZLOGI(Log(), "[Dual][Range]enlarge a range delta(%d) for mask %d\n", kRangeWidening, mask);
  } else {
    ZLOGI(Log(), "[Dual][Range]no range change for mask %d\n", mask);
  }
  return range;
}

}  // namespace bokeh
