// The face utility's mask morphology: the shared integral morphology, whose
// working memory failures are logged here.
#include "face/morphology/IntegralMorphology.h"
#include "face/util/CFaceUtil.h"
#include "face/util/FaceUtilLog.h"

// Forwards the mask morphology to the integralmorph functions, keeping the class's static
// interface. The summed-table calls pass their arguments straight through: a caller builds the
// table from src with this method, then hands the same src, size and table to the erode or dilate
// band routines.
void CFaceUtil::CalculateSummedTable(const unsigned char* src, int* table, int w, int h) {
  integralmorph::CalculateSummedTable(src, table, w, h);
}

void CFaceUtil::ErodeOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table, int w, int h,
                                   int r, int x0, int x1, int y0, int y1) {
  integralmorph::ErodeOnSummedTable(src, dst, table, w, h, r, x0, x1, y0, y1);
}

void CFaceUtil::DilateOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table, int w, int h,
                                    int r, int x0, int x1, int y0, int y1) {
  integralmorph::DilateOnSummedTable(src, dst, table, w, h, r, x0, x1, y0, y1);
}

// The last parameter is ignored, so callers may leave it out. A false result is logged and goes no
// further, so the caller gets no sign of failure.
void CFaceUtil::ErodeByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r,
                                          unsigned char*) {
  if (!integralmorph::ErodeByIntegralProjection(src, dst, w, h, r))
    ZLOGE(faceutil::kFaceLog, "ErodeByIntegralProjection: out of memory for %d x %d", w, h);
}

void CFaceUtil::DilateByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r,
                                           unsigned char*) {
  if (!integralmorph::DilateByIntegralProjection(src, dst, w, h, r))
    ZLOGE(faceutil::kFaceLog, "DilateByIntegralProjection: out of memory for %d x %d", w, h);
}
