// Pastes the masked pixels of a front NV21 frame over a main NV21 frame (the
// front frame lands at the main frame's top-left corner) and saves debug
// images. Part of the library's exported interface; the merge does not use it.
#pragma once

#include <opencv2/core/core_c.h>

#include "base/Export.h"

HP_API_BEGIN

class CImageBlend {
 public:
  CImageBlend(int width, int height);
  virtual ~CImageBlend();
  CImageBlend(const CImageBlend&) = delete;
  CImageBlend& operator=(const CImageBlend&) = delete;

  // `mask` is frontWidth x frontHeight bytes; a non-zero byte takes the front
  // pixel's luma and its chroma pair (a last odd row of the main frame has
  // none, so it takes the luma only). Frames are NV21 with even widths; a
  // front frame reaching past the main frame is pasted only where they
  // overlap. Returns 0, or -1 (nothing written) on a missing main frame or
  // mask, a non-positive size or an odd width. Without a front frame the
  // top-left 200 x 200 luma block (clipped to the frame) is set to 255 as a
  // visible error mark and -1 is returned.
  int ExecImageBlend(unsigned char* mainNV21, int mainWidth, int mainHeight, unsigned char* frontNV21,
                     int frontWidth, int frontHeight, unsigned char* mask);

  // The debug folder is "/data/preview/", mapped under the configured root.
  // "<debug folder>_<counter>.jpg"; the counter grows by one per call.
  void SaveDebugImage(IplImage* image, unsigned char* unused, bool, bool);
  // width x height bytes of `mask` as a grey image,
  // "<debug folder>_<counter>_<suffix>.jpg" or, without a suffix,
  // "<debug folder>_<counter>.jpg".
  void SaveDebugImage(unsigned char* mask, unsigned char* unused, const char* suffix, bool);

 private:
  int m_width;
  int m_height;
  unsigned char* m_preMask = nullptr;
  unsigned char* m_curMask = nullptr;
  int m_debugCounter = 0;
  [[maybe_unused]] unsigned char m_flag = 1;  // part of the record; nothing reads it
  char m_debugPath[256] = {};
};

HP_API_END
