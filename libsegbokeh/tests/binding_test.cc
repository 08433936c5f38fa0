// libsegbokeh in a process that links OpenCV's imaging library itself, so the
// process' own cvResize and cvSmooth are OpenCV's: the library's Org routines
// must reach OpenCV's, and the library's own calls must take the banded forms.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include "thread_counter.h"

namespace {

using Resize = void (*)(const CvArr*, CvArr*, int);
using Smooth = void (*)(const CvArr*, CvArr*, int, int, int, double, double);

// Looks a name up through one handle and casts the address to the caller's function type. A name
// that is not found gives null, so the tests check the result before calling it.
template <typename T>
T Symbol(void* library, const char* name) {
  return reinterpret_cast<T>(dlsym(library, name));
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    cv::RNG rng(18);
    src_.create(360, 640, CV_8UC3);
    rng.fill(src_, cv::RNG::UNIFORM, 0, 256);
    // The reference images come from OpenCV's C++ functions, not from the C names under test.
    // 640x360 doubled is 1280x720, the size of the outputs compared with this one.
    cv::resize(src_, expectedResize_, {1280, 720}, 2.0, 2.0, cv::INTER_LINEAR);
    cv::medianBlur(src_, expectedMedian_, 5);
  }

  // Threads the call started, and whether it produced `expected` in `out`.
  template <typename Call>
  long Run(Call call, cv::Mat& out, const cv::Mat& expected) {
    // Two runs share one output image, so it is cleared first: a call that wrote nothing cannot
    // pass on the pixels of the run before.
    out.setTo(cv::Scalar::all(0));
    // The counter only grows, so the threads of this call are the difference of two readings.
    const long before = ThreadsStarted();
    call();
    const long started = ThreadsStarted() - before;
    // NORM_INF is the largest absolute difference of any channel value, so 0 means the images are
    // identical.
    EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0);
    return started;
  }

  cv::Mat src_, expectedResize_, expectedMedian_;
};

TEST_F(Binding, OrgRoutinesAreOpenCvsAndExportedOnesAreBanded) {
  // RTLD_LOCAL keeps the library's cvResize out of the process' global scope, where it could be
  // confused with OpenCV's; it is reached through this handle.
  void* library = dlopen(SEGBOKEH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const Resize resize = Symbol<Resize>(library, "cvResize");
  const Resize resizeOrg = Symbol<Resize>(library, "cvResizeOrg");
  const Smooth smooth = Symbol<Smooth>(library, "cvSmooth");
  const Smooth smoothOrg = Symbol<Smooth>(library, "cvSmoothOrg");
  ASSERT_TRUE(resize && resizeOrg && smooth && smoothOrg);
  // Must come before the runs, since threads are counted only when their start routine lies in the
  // object that holds this address.
  WatchThreadsInto(reinterpret_cast<void*>(resize));
  // dlsym on a handle also searches the library's dependencies, so a non-null result alone could
  // be OpenCV's own function.
  EXPECT_NE(reinterpret_cast<void*>(resize), reinterpret_cast<void*>(&::cvResize));

  cv::Mat big(720, 1280, CV_8UC3), same(360, 640, CV_8UC3);
  // These headers share the pixels of the cv::Mat objects, so what the C calls write is what Run
  // compares.
  CvMat in = cvMat(src_), bigOut = cvMat(big), sameOut = cvMat(same);
  EXPECT_EQ(Run([&] { resizeOrg(&in, &bigOut, CV_INTER_LINEAR); }, big, expectedResize_), 0);
  EXPECT_EQ(Run([&] { resize(&in, &bigOut, CV_INTER_LINEAR); }, big, expectedResize_), 4);
  EXPECT_EQ(Run([&] { smoothOrg(&in, &sameOut, CV_MEDIAN, 5, 0, 0, 0); }, same, expectedMedian_), 0);
  EXPECT_EQ(Run([&] { smooth(&in, &sameOut, CV_MEDIAN, 5, 0, 0, 0); }, same, expectedMedian_), 4);
  dlclose(library);
}

TEST_F(Binding, LibraryCallsOfCvResizeTakeTheBandedForm) {
  void* probe = dlopen(SEGBOKEH_PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr) << dlerror();
  const Resize probeResize = Symbol<Resize>(probe, "segbokeh_probe_resize");
  ASSERT_NE(probeResize, nullptr);
  // The probe is the watched object here, so the 4 threads expected below must start in code
  // linked into the probe itself.
  WatchThreadsInto(reinterpret_cast<void*>(probeResize));

  cv::Mat big(720, 1280, CV_8UC3);
  CvMat in = cvMat(src_), out = cvMat(big);
  EXPECT_EQ(Run([&] { ::cvResize(&in, &out, CV_INTER_LINEAR); }, big, expectedResize_), 0);
  EXPECT_EQ(Run([&] { probeResize(&in, &out, CV_INTER_LINEAR); }, big, expectedResize_), 4);
  dlclose(probe);
}

}  // namespace

namespace {

TEST(Exports, TheApiAndNothingOfTheInternals) {
  void* library = dlopen(SEGBOKEH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // C++ members are looked up by mangled name. The last two differ only in their final parameter,
  // P9_IplImage against PP9_IplImage: an image pointer and a pointer to one.
  for (const char* name : {"cvResize", "cvSmooth", "cvResizeOrg", "cvSmoothOrg", "cvLoadImageFromMem",
                           "cvSaveImageToMem", "_Z22cvResizeCalculateShiftiiiiiRiS_", "_Z16cvResize_th_funcPv",
                           "_Z16cvSmooth_th_funcPv", "_ZN12CObjectBokehC1Ev",
                           "_ZN12CObjectBokeh32CreateObjMaskByRawDepthHistogramEPhiiP16face_rect_data_tP9_IplImage",
                           "_ZN12CObjectBokeh20findLowestPrioirtyFGERiS0_PiS1_S1_iiiiff",
                           "_ZN12CObjectBokeh21Bokeh_StrengthByPixelEP18bokeh_input_data_tPcS2_9DM_MODE_tP9_IplImage",
                           "_ZN12CObjectBokeh23Bokeh_GetSaveQualityImgEP18bokeh_input_data_tPcS2_9DM_MODE_tP9_IplImage",
                           "_ZN12CObjectBokeh23Bokeh_GetSaveQualityImgEP18bokeh_input_data_tPcS2_9DM_MODE_tPP9_IplImage"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  for (const char* name : {"_ZN5cvext7testing22SetBandThreadFunctionsEPFiPmPK14pthread_attr_tPFPvS5_ES5_EPFimPS5_E",
                           "_ZN5cvext8RunBandsEPFPvS0_ERA4_KS0_", "_ZN5bokeh7SumBinsEPKiii",
                           "_ZN5bokeh18SetSerialRenderingEb"})
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
