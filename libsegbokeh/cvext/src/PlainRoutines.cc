#include "cvext/BandedCv.h"
#include "PlainRoutines.h"

#include <dlfcn.h>

#include <atomic>

#include <opencv2/imgproc/imgproc_c.h>

#include "ErrorReport.h"
#include "exportguard/export_guard.h"

namespace cvext {
namespace {

using ResizeRoutine = void (*)(const CvArr*, CvArr*, int);
using SmoothRoutine = void (*)(const CvArr*, CvArr*, int, int, int, double, double);

// A lookup through the handle of OpenCV's imaging library starts at that
// library, so it finds OpenCV's definitions even though ours share the names.
// Only a handle found is kept: the look-up fails while memory is short, and
// a failure kept would refuse every later call.
void* ImgprocSymbol(const char* name) {
  static std::atomic<void*> kept{nullptr};
  void* handle = kept.load();
  if (!handle) {
    Dl_info info{};
    void* const anchor = reinterpret_cast<void*>(&cvWarpAffine);  // a routine only OpenCV defines
    if (dladdr(anchor, &info) && info.dli_fname) handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) kept.store(handle);
  }
  return handle ? dlsym(handle, name) : nullptr;
}

template <typename Routine>
Routine OpenCvRoutine(const char* name, const char* func) {
  void* const symbol = ImgprocSymbol(name);
  if (!symbol) CVEXT_RAISE(CV_StsError, func, "OpenCV's routine is not loaded");
  return reinterpret_cast<Routine>(symbol);
}

}  // namespace

void PlainResize(const CvArr* src, CvArr* dst, int interpolation) {
  static const ResizeRoutine resize = OpenCvRoutine<ResizeRoutine>("cvResize", "cvResizeOrg");
  resize(src, dst, interpolation);
}

void PlainSmooth(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2, double param3,
                 double param4) {
  static const SmoothRoutine smooth = OpenCvRoutine<SmoothRoutine>("cvSmooth", "cvSmoothOrg");
  smooth(src, dst, smoothType, param1, param2, param3, param4);
}

}  // namespace cvext

extern "C" void cvResizeOrg(const CvArr* src, CvArr* dst, int interpolation) try {
  CVEXT_CATCH_ALL("cvResizeOrg", cvext::PlainResize(src, dst, interpolation))
} EXPORT_GUARD_VOID()

extern "C" void cvSmoothOrg(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2, double param3,
                            double param4) try {
  CVEXT_CATCH_ALL("cvSmoothOrg", cvext::PlainSmooth(src, dst, smoothType, param1, param2, param3, param4))
} EXPORT_GUARD_VOID()
