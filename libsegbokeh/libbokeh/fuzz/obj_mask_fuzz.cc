// The object mask (with the scene classification behind it) on outside raw
// depth, with or without a faces record.
#include <zellog/zellog.h>

#include <cstddef>
#include <cstdint>

#include "libbokeh/CObjectBokeh.h"
#include "raw_depth_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zellog_set_mask("", 0), true);
  (void)silenced;
  bokeh_fuzz::RawDepthCase input;
  if (!bokeh_fuzz::DecodeRawDepthCase(data, size, &input)) return 0;

  face_rect_t face{1, 1, 2, 2, input.switches * 4};
  face_rect_data_t faces{(input.switches >> 7) & 1, &face};
  CObjectBokeh engine;
  engine.mLandscape = (input.switches & 0x40) != 0;
  engine.CreateObjMaskByRawDepthHistogram(input.depth.data(), input.width, input.height,
                                          (input.switches & 0x20) ? nullptr : &faces, nullptr);
  return 0;
}
