/*
 * Resizes an image as four horizontal bands on separate threads, or passes the whole call to
 * PlainResize when the sizes, types or interpolation do not fit. cvResize enters BandedResize,
 * which takes the overlap from cvResizeCalculateShift, fills one task per band and has RunBands
 * run cvResize_th_func on them. The bands write separate destination rows, so they need no lock.
 * An exception in a band is kept in its task and rethrown on the calling thread once all bands
 * have ended.
 */
#include "cvext/BandedCv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <opencv2/core.hpp>

#include "BandThreads.h"
#include "ErrorReport.h"
#include "MatView.h"
#include "PlainRoutines.h"
#include "exportguard/export_guard.h"

namespace cvext {
namespace {

bool SameShape(const CvMat& a, const CvMat& b) { return a.rows == b.rows && a.cols == b.cols; }

// Nearest and linear sampling of a shrink reads no row outside its band;
// everything else needs rows from the neighbouring bands.
bool NeedsOverlap(int srcHeight, int dstHeight, int interpolation) {
  // Equal heights count as a shrink, even if the widths differ. Linear 720 to 480 rows needs no
  // overlap, linear 360 to 720 does.
  const bool nearestOrLinear = interpolation == CV_INTER_NN || interpolation == CV_INTER_LINEAR;
  return !(nearestOrLinear && srcHeight >= dstHeight);
}

// Source and destination windows must keep the scale of the whole image. For 360 to 720 rows with
// overlaps 1 and 2, band 1 reads rows 89 to 180 (92 rows) and makes rows 178 to 361 (184 rows),
// still a factor of 2.
void RunResizeBand(const ResizeBandTask& task) {
  const int srcTop = std::max(0, task.srcBandStart - task.srcOverlap);
  const int srcBottom = std::min(task.srcBandStart + task.srcBandRows + task.srcOverlap, task.srcHeight);
  const int dstTop = std::max(0, task.dstBandStart - task.dstOverlap);
  const int dstBottom = std::min(task.dstBandStart + task.dstBandRows + task.dstOverlap, task.dstHeight);

  CvMat srcWindow;
  cvInitMatHeader(&srcWindow, srcBottom - srcTop, task.srcWidth, task.elementType,
                  const_cast<unsigned char*>(task.srcPixels) + size_t(srcTop) * task.srcStep,
                  static_cast<int>(task.srcStep));
  // Without overlap the window is the band itself: resize straight into the
  // destination's rows.
  if (dstTop == task.dstBandStart && dstBottom - dstTop == task.dstBandRows) {
    // Band 0 with an overlap does not come here: its window starts at the band's first row too,
    // but is longer than the band.
    CvMat dstBand;
    cvInitMatHeader(&dstBand, task.dstBandRows, task.dstWidth, task.elementType,
                    task.dstPixels + size_t(task.dstBandStart) * task.dstStep, static_cast<int>(task.dstStep));
    return PlainResize(&srcWindow, &dstBand, task.interpolation);
  }
  // Overlapping windows share destination rows with their neighbours, so writing them directly
  // would let threads overwrite each other. The window goes to a scratch image and just the band's
  // own rows are copied out.
  cv::Mat result(dstBottom - dstTop, task.dstWidth, task.elementType);
  CvMat resultHeader = cvMat(result);
  PlainResize(&srcWindow, &resultHeader, task.interpolation);

  const size_t rowBytes = RowBytes(resultHeader);
  // Skips the overlap rows above the band: in the 360 to 720 case band 1 starts at scratch row 180
  // - 178 = 2. Copying goes row by row because the two images can have different steps.
  for (int row = 0; row < task.dstBandRows; ++row)
    std::memcpy(task.dstPixels + size_t(task.dstBandStart + row) * task.dstStep,
                result.ptr(task.dstBandStart - dstTop + row), rowBytes);
}

void BandedResize(const CvArr* srcArr, CvArr* dstArr, int interpolation) {
  CvMat srcStub, dstStub;
  CvMat* src = nullptr;
  CvMat* dst = nullptr;
  // The views are made first because the later tests read through them. Both heights must divide
  // by four so that each band covers the same share of source and destination: 360 and 720 give 90
  // and 180 rows, while a height of 90 goes to PlainResize.
  if (!WholeMatView(srcArr, &srcStub, &src) || !WholeMatView(dstArr, &dstStub, &dst) ||
      SameShape(*src, *dst) || CV_MAT_TYPE(src->type) != CV_MAT_TYPE(dst->type) || src->rows % kBands != 0 ||
      dst->rows % kBands != 0 || interpolation == CV_INTER_AREA)
    return PlainResize(srcArr, dstArr, interpolation);

  const int srcBand = src->rows / kBands;
  const int dstBand = dst->rows / kBands;
  int srcOverlap = 0;
  int dstOverlap = 0;
  if (NeedsOverlap(src->rows, dst->rows, interpolation) &&
      cvResizeCalculateShift(src->rows, dst->rows, srcBand, dstBand, interpolation, srcOverlap, dstOverlap) != 0)
    return PlainResize(srcArr, dstArr, interpolation);

  // The tasks can live on this stack because RunBands returns after every band has run.
  ResizeBandTask tasks[kBands];
  void* taskPointers[kBands];
  for (int band = 0; band < kBands; ++band) {
    const bool last = band == kBands - 1;
    tasks[band] = ResizeBandTask{src->data.ptr,
                                 dst->data.ptr,
                                 CV_MAT_TYPE(src->type),
                                 src->cols,
                                 src->rows,
                                 size_t(src->step),
                                 last ? src->rows - band * srcBand : srcBand,
                                 band * srcBand,
                                 srcOverlap,
                                 dst->cols,
                                 dst->rows,
                                 size_t(dst->step),
                                 last ? dst->rows - band * dstBand : dstBand,
                                 band * dstBand,
                                 dstOverlap,
                                 interpolation,
                                 nullptr};
    taskPointers[band] = &tasks[band];
  }
  RunBands(cvResize_th_func, taskPointers);
  // The first error in band order is the one rethrown; rows written by other bands stay in the
  // destination.
  for (const ResizeBandTask& task : tasks)
    if (task.error) std::rethrow_exception(task.error);
}

}  // namespace
}  // namespace cvext

int cvResizeCalculateShift(int srcHeight, int dstHeight, int, int, int, int& srcShift, int& dstShift) try {
  const bool srcIsLarger = srcHeight >= dstHeight;
  const long long larger = srcIsLarger ? srcHeight : dstHeight;
  const long long smaller = srcIsLarger ? dstHeight : srcHeight;
  if (smaller <= 0) return 1;
  // One row is tried even for very short images; beyond that the overlap stays below a quarter of
  // the shorter one. For 720 and 480 rows, 1 fails and 2 gives 2 * 720 / 480 = 3, so the shifts
  // are 3 and 2. For 100 and 104 rows it would take 25, which the limit excludes. The products are
  // long long because they can pass the int range.
  for (long long rows = 1; rows == 1 || rows < smaller / 4; ++rows) {
    if (rows * larger % smaller != 0) continue;
    const int largerRows = static_cast<int>(rows * larger / smaller);
    srcShift = srcIsLarger ? largerRows : static_cast<int>(rows);
    dstShift = srcIsLarger ? static_cast<int>(rows) : largerRows;
    return 0;
  }
  return 1;
} EXPORT_GUARD(1)

void* cvResize_th_func(void* task) try {
  auto* band = static_cast<ResizeBandTask*>(task);
  try {
    cvext::RunResizeBand(*band);
  } catch (...) {
    // An exception leaving a thread's start function would end the process, so it is stored for
    // BandedResize to rethrow.
    band->error = std::current_exception();
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

extern "C" void cvResize(const CvArr* src, CvArr* dst, int interpolation) try {
  CVEXT_CATCH_ALL("cvResize", cvext::BandedResize(src, dst, interpolation))
} EXPORT_GUARD_VOID()
