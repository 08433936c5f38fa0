/*
 * Pastes the masked pixels of a front NV21 frame onto a main NV21 frame, in place and with both
 * top left corners aligned. The paste works only on its arguments; the object's own state is two
 * mask-sized buffers, a frame size and a numbered debug path. The debug dumps share one counter
 * for their file names.
 */
#include "humanseg/blend/CImageBlend.h"

#include <debugimage/debugimage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "base/Pixels.h"
#include "humanseg/blend/BlendLog.h"

namespace blend {
zellog::Gate& kLog = hplog::FaceProcess();
}  // namespace blend

using blend::kLog;

namespace {
constexpr int kErrorMarkSide = 200;
constexpr const char* kDebugFolder = "/data/preview/";
}  // namespace

CImageBlend::CImageBlend(int width, int height) : m_width(width), m_height(height) {
  ZLOGI(kLog, "CImageBlend::CImageBlend  w=%d h=%d", width, height);
  // A side of zero or less gives size 0, which skips the malloc and takes the failure path below.
  // Failure is only logged, so code that relies on the buffers has to test them first.
  const size_t size = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
  m_preMask = size ? static_cast<unsigned char*>(malloc(size)) : nullptr;
  if (!m_preMask) {
    ZLOGE(kLog, "[HumanSeg] malloc m_preMask failed!\n");
    return;
  }
  m_curMask = static_cast<unsigned char*>(malloc(size));
  if (!m_curMask) {
    ZLOGE(kLog, "[HumanSeg] malloc m_curMask failed!\n");
    return;
  }
  snprintf(m_debugPath, sizeof(m_debugPath), "%s", kDebugFolder);
}

CImageBlend::~CImageBlend() {
  ZLOGI(kLog, "CImageBlend::~CImageBlend");
  free(m_preMask);
  free(m_curMask);
}

int CImageBlend::ExecImageBlend(unsigned char* mainNV21, int mainWidth, int mainHeight, unsigned char* frontNV21,
                                int frontWidth, int frontHeight, unsigned char* mask) {
  ZLOGI(kLog, "(vq)CImageBlend::ExecImageBlend +: Main = (%d, %d), Front = (%d, %d)", mainWidth, mainHeight,
        frontWidth, frontHeight);
  ZLOGI(kLog, "(vq)pMainBuffer = %p; pFrontBuffer = %p", mainNV21, frontNV21);
  // The main frame is checked before the front one because the branch for a missing front writes
  // into it.
  if (!mainNV21 || mainWidth <= 0 || mainHeight <= 0 || (mainWidth & 1)) {
    ZLOGE(kLog, "(vq) Error!!! main frame missing or not an even-width NV21 frame (%d x %d)", mainWidth, mainHeight);
    return -1;
  }
  if (!frontNV21) {
    ZLOGE(kLog, "(vq) Error!!!");
    const int side_x = std::min(kErrorMarkSide, mainWidth);
    const int side_y = std::min(kErrorMarkSide, mainHeight);
    // Whitens the luma of the top left corner, up to 200 by 200 and clipped to small frames. The
    // call still returns -1 although the main frame has changed.
    for (int r = 0; r < side_y; ++r) memset(mainNV21 + static_cast<size_t>(r) * mainWidth, 255, side_x);
    return -1;
  }
  // An even width keeps each chroma pair inside its row: at width 5, column 4 would write bytes 4
  // and 5, the latter belonging to the next row.
  if (!mask || frontWidth <= 0 || frontHeight <= 0 || (frontWidth & 1)) {
    ZLOGE(kLog, "(vq) Error!!! front mask missing or not an even-width NV21 frame (%d x %d)", frontWidth,
          frontHeight);
    return -1;
  }
  const size_t main_luma = static_cast<size_t>(mainWidth) * mainHeight;
  const size_t front_luma = static_cast<size_t>(frontWidth) * frontHeight;
  unsigned char* main_chroma = mainNV21 + main_luma;
  const unsigned char* front_chroma = frontNV21 + front_luma;
  const int rows = std::min(frontHeight, mainHeight);
  const int cols = std::min(frontWidth, mainWidth);
  for (int r = 0; r < rows; ++r) {
    const unsigned char* mask_row = mask + static_cast<size_t>(r) * frontWidth;
    for (int c = 0; c < cols; ++c) {
      // The mask has the front frame's stride and acts as a switch: a value of 1 copies the pixel
      // as fully as 255.
      if (!mask_row[c]) continue;
      mainNV21[static_cast<size_t>(r) * mainWidth + c] = frontNV21[static_cast<size_t>(r) * frontWidth + c];
      // A last odd row of the main frame has no chroma of its own to take the pair.
      const int to_row = pixels::Nv21OwnChromaRow(r, mainHeight);
      if (to_row < 0) continue;
      // Columns 4 and 5 both give 4, the start of their shared chroma pair, so one masked pixel
      // also recolours its unmasked neighbour.
      const int even = c & ~1;
      unsigned char* to = main_chroma + static_cast<size_t>(to_row) * mainWidth + even;
      const int from_row = pixels::Nv21ChromaRow(r, frontHeight);
      // With no front chroma row to read, the pair is set to neutral so that the old main colour
      // does not stay under the new luma.
      if (from_row < 0) {
        to[0] = to[1] = pixels::kNeutralChroma;
        continue;
      }
      const unsigned char* from = front_chroma + static_cast<size_t>(from_row) * frontWidth + even;
      to[0] = from[0];
      to[1] = from[1];
    }
  }
  ZLOGI(kLog, "ExecImageBlend -");
  return 0;
}

void CImageBlend::SaveDebugImage(IplImage* image, unsigned char*, bool, bool) {
  char name[512];
  snprintf(name, sizeof(name), "%s_%d.jpg", m_debugPath, m_debugCounter);
  // The number advances even when the image is null and nothing is written.
  ++m_debugCounter;
  if (image) debugimage::Write(name, image);
}

void CImageBlend::SaveDebugImage(unsigned char* mask, unsigned char*, const char* suffix, bool) {
  char name[512];
  if (suffix)
    snprintf(name, sizeof(name), "%s_%d_%s.jpg", m_debugPath, m_debugCounter, suffix);
  else
    snprintf(name, sizeof(name), "%s_%d.jpg", m_debugPath, m_debugCounter);
  ++m_debugCounter;
  // The buffers are only tested, not read; a non-null m_preMask also implies that both sides are
  // positive. The mask must hold m_width * m_height bytes without row padding.
  if (!mask || !m_preMask || !m_curMask) return;
  IplImage* grey = hpimage::CreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1);
  // Copied row by row because image rows may be padded to widthStep while mask rows are packed.
  for (int r = 0; r < m_height; ++r)
    memcpy(grey->imageData + static_cast<size_t>(r) * grey->widthStep, mask + static_cast<size_t>(r) * m_width,
           m_width);
  debugimage::Write(name, grey);
  cvReleaseImage(&grey);
}
