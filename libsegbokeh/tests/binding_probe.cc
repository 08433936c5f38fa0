// A library built and linked the way libsegbokeh is, whose own code calls
// cvResize: the stand-in for the engines that will call it.
#include <opencv2/imgproc/imgproc_c.h>

extern "C" __attribute__((visibility("default"))) void segbokeh_probe_resize(const CvArr* src, CvArr* dst,
                                                                             int interpolation) {
  cvResize(src, dst, interpolation);
}
