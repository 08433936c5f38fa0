/*
 * Smooths a matrix in kBands horizontal bands and exports the result as the C function cvSmooth.
 * BandedSmooth hands the call unchanged to PlainSmooth unless both arguments have whole-matrix
 * views and SuitsBands accepts them. Otherwise it cuts overlapping source windows, runs one task
 * per window through RunBands and joins the results. An exception in a task is kept in that task's
 * error field, and BandedSmooth rethrows it once RunBands returns.
 */
#include "cvext/BandedCv.h"

#include <algorithm>
#include <array>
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

// Fewer than kBands rows would leave bands empty, and an odd param1 gives the kernel a centre row.
// Size and type must match because finished rows are copied byte for byte.
bool SuitsBands(int smoothType, int param1, int param2, const CvMat& src, const CvMat& dst) {
  const bool bandedType = smoothType == CV_GAUSSIAN || smoothType == CV_MEDIAN || smoothType == CV_BILATERAL;
  return bandedType && param1 > 0 && param1 % 2 == 1 && param2 >= 0 && src.rows == dst.rows &&
         src.cols == dst.cols && CV_MAT_TYPE(src.type) == CV_MAT_TYPE(dst.type) && src.rows >= kBands;
}

// Rows of the kernel above and below its centre row.
int Halo(int smoothType, int param1, int param2) {
  // Only a Gaussian takes its kernel height from param2, with zero meaning param1: 5 and 0 give a
  // halo of 2, 5 and 9 give 4.
  const int extent = smoothType == CV_GAUSSIAN && param2 != 0 ? param2 : param1;
  return extent / 2;
}

void CopyRows(const unsigned char* from, size_t fromStep, unsigned char* to, size_t toStep, int rows,
              size_t rowBytes) {
  for (int row = 0; row < rows; ++row) std::memcpy(to + row * toStep, from + row * fromStep, rowBytes);
}

void RunSmoothBand(const SmoothBandTask& task) {
  PlainSmooth(task.srcWindow, task.resultWindow, task.smoothType, task.param1, task.param2, task.param3,
              task.param4);
}

// Each band smooths its rows and halo, read in place from the source, into a
// result window of its own; the band rows go to the destination only after
// every band has finished, so the destination may be the source itself.
void BandedSmooth(const CvArr* srcArr, CvArr* dstArr, int smoothType, int param1, int param2, double param3,
                  double param4) {
  // A view may point at its stub, so the stubs must live as long as src and dst are used.
  CvMat srcStub, dstStub;
  CvMat* src = nullptr;
  CvMat* dst = nullptr;
  if (!WholeMatView(srcArr, &srcStub, &src) || !WholeMatView(dstArr, &dstStub, &dst) ||
      !SuitsBands(smoothType, param1, param2, *src, *dst))
    return PlainSmooth(srcArr, dstArr, smoothType, param1, param2, param3, param4);

  const int halo = Halo(smoothType, param1, param2);
  const int height = src->rows;
  const int band = height / kBands;
  const int type = CV_MAT_TYPE(src->type);
  const size_t rowBytes = RowBytes(*src);

  struct Window {
    int top, rows;
  };
  std::array<Window, kBands> windows;
  int resultRows = 0;
  for (int b = 0; b < kBands; ++b) {
    // The last band takes the remainder. With four bands, height 10 and halo 1, bands start at
    // rows 0, 2, 4 and 6, and their windows hold 3, 4, 4 and 5 rows.
    const int start = b * band;
    const int rows = b == kBands - 1 ? height - start : band;
    const int top = std::max(0, start - halo);
    windows[b] = {top, std::min(start + rows + halo, height) - top};
    resultRows += windows[b].rows;
  }
  // One block holds the four result windows, one after another.
  cv::Mat results(resultRows, src->cols, type);
  // Tasks point into these arrays and taskPointers into tasks, so none of them may move or go away
  // before the final copy.
  std::array<CvMat, kBands> srcHeaders, resultHeaders;
  SmoothBandTask tasks[kBands];
  void* taskPointers[kBands];
  // resultTop must grow by the current window's height before b advances; in the example above it
  // runs 0, 3, 7, 11.
  for (int b = 0, resultTop = 0; b < kBands; resultTop += windows[b].rows, ++b) {
    const int start = b * band;
    const int rows = b == kBands - 1 ? height - start : band;
    cvInitMatHeader(&srcHeaders[b], windows[b].rows, src->cols, type,
                    src->data.ptr + size_t(windows[b].top) * src->step, src->step);
    cvInitMatHeader(&resultHeaders[b], windows[b].rows, src->cols, type, results.ptr(resultTop),
                    static_cast<int>(results.step));
    tasks[b] = SmoothBandTask{&srcHeaders[b], &resultHeaders[b], start, rows, start - windows[b].top,
                              smoothType, param1, param2, param3, param4, nullptr};
    taskPointers[b] = &tasks[b];
  }
  RunBands(cvSmooth_th_func, taskPointers);
  // Rethrowing before the first copy leaves the destination untouched when a band fails.
  for (const SmoothBandTask& task : tasks)
    if (task.error) std::rethrow_exception(task.error);
  for (const SmoothBandTask& task : tasks)
    CopyRows(task.resultWindow->data.ptr + size_t(task.bandOffset) * task.resultWindow->step,
             task.resultWindow->step, dst->data.ptr + size_t(task.dstStart) * dst->step, dst->step, task.bandRows,
             rowBytes);
}

}  // namespace
}  // namespace cvext

// Stores whatever the band throws in the task, so that the thread calling RunBands can raise it
// again.
void* cvSmooth_th_func(void* task) try {
  auto* band = static_cast<SmoothBandTask*>(task);
  try {
    cvext::RunSmoothBand(*band);
  } catch (...) {
    band->error = std::current_exception();
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

extern "C" void cvSmooth(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2, double param3,
                         double param4) try {
  CVEXT_CATCH_ALL("cvSmooth", cvext::BandedSmooth(src, dst, smoothType, param1, param2, param3, param4))
} EXPORT_GUARD_VOID()
