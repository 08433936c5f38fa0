// The merge's decode jobs: one JPEG decoded, brought to its working size,
// converted to NV21 and (front photo) re-encoded as the blob's payload. The
// two jobs of a merge run on their own threads; the records are the
// process-wide array `threadInfo` (job 0 main, job 1 front), so one merge
// runs at a time.
#pragma once

#include <opencv2/core/core_c.h>

#include <cstddef>

#include "base/Export.h"

HP_API_BEGIN

struct decode_thread_info_t {
  int jpegLength;
  unsigned char* jpegData;
  IplImage** decoded;        // the decoded photo at full size
  IplImage** resized;        // the working-size image, when it differs from the decoded size
  unsigned char** nv21;      // the working-size NV21 frame (malloc'd by the job)
  float scale;               // 2.5
  bool reencode;             // front job: also the working-size JPEG
  unsigned char** jpegOut;   // that JPEG (malloc'd; the job frees the buffer it replaces)
  int* jpegOutLength;        // its length up to the first end-of-image marker, or -1
};

extern "C" {
extern decode_thread_info_t threadInfo[2];
// Runs one job (a pthread entry: `job` is a decode_thread_info_t*); returns null.
void* thread_func_decode(void* job);
}

namespace merge {

// The narrowest working frame the merge takes: the still chain's windows and
// the blending's bands need some room, and a photo squeezed below this by the
// size rule (a long thin strip) would leave an empty or degenerate frame.
inline constexpr int kMinWorkingSide = 64;

struct WorkingSize {
  int width;
  int height;
  size_t nv21Bytes;
  bool usable() const { return width >= kMinWorkingSide && height >= kMinWorkingSide; }
};

// The working size of a decoded W x H photo. The re-encode job caps large
// photos at 2560 x 1920 (ratio up to 1.4) or 2560 x 1440 first; sides are
// divided by `scale`, the long side raised to a multiple of 4; photos whose
// sides both fall below 1024 x 768 become 1024 x 576 (or 1024 x 768 when
// 1024 / short side is at most 1.4). The short side is made even (NV21
// chroma rows pair up columns and rows). A photo whose working size is not
// usable() is refused by the merge.
WorkingSize ComputeWorkingSize(int W, int H, float scale, bool reencode);

// Offset of the first FF D9 pair plus 2, or -1.
int JpegLengthToEndMarker(const unsigned char* data, int size);

}  // namespace merge

HP_API_END
