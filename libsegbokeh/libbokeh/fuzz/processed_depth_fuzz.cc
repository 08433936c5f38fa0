// The processed depth (distance table, histogram rules, strength levels) of
// outside raw depth.
#include <zellog/zellog.h>

#include <cstddef>
#include <cstdint>

#include "libbokeh/CObjectBokeh.h"
#include "raw_depth_case.h"

// Decodes each input into a small depth map and processes it with a fresh engine, so no engine
// state carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zellog_set_mask("", 0), true);
  (void)silenced;
  bokeh_fuzz::RawDepthCase input;
  if (!bokeh_fuzz::DecodeRawDepthCase(data, size, &input)) return 0;

  CObjectBokeh engine;
  // The byte that picks the width also sets this: 0x40 (64) gives width 4 + 64 % 45 = 23 with
  // landscape on.
  engine.mLandscape = (input.switches & 0x40) != 0;
  IplImage* out = cvCreateImage(cvSize(input.width, input.height), IPL_DEPTH_8U, 1);
  int longest = 0;
  int nearest = 0;
  engine.ProcessDepthMap(input.depth.data(), input.width, input.height, out, &longest, &nearest);
  cvReleaseImage(&out);
  return 0;
}
