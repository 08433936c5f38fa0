// Compositing of the corrected front person into the main photo with the
// placed mask as alpha, after cutting the body below the face.
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "humanseg/align/AlignLog.h"
#include "humanseg/align/CImageAlign.h"
#include "face/records/LandmarkRoles.h"

using align::kLog;

namespace {

// Steps by widthStep and not by width times channels, because the rows of an IplImage may be
// padded.
unsigned char* Row(IplImage* image, int y) {
  return reinterpret_cast<unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep;
}

// main := trunc(main (1 - a) + front a) for every channel, a = alpha / 255.
void BlendPixel(unsigned char* main, const unsigned char* front, int alpha, int channels) {
  // Alpha 255 makes a exactly 1, so the front sample replaces the main one. Main 100, front 200
  // and alpha 51 (a = 0.2) give 80 + 40 = 120.
  const double a = alpha / 255.0;
  for (int c = 0; c < channels; ++c) main[c] = static_cast<unsigned char>(main[c] * (1 - a) + front[c] * a);
}

}  // namespace

// Clears the mask below a row under the chin and moves the placement down by the rows lost, so the
// cut edge lands where the bottom of the placement was. With a front height of 500, chin at 200,
// face height 100 and k = 1.5, b is 350; for P.height 1000 and P.y 200 that is row 700, so diff is
// 300 and P.y becomes 500: 500 + 700 equals the old bottom, 1200. The caller must have checked
// m_pFaceInfo.
bool CImageAlign::CutBodyBelowFace() {
  CvRect& P = *m_mergeCoord;
  CvRect& F = *m_mergeOriCoord;
  const double k = P.height > P.width ? 1.5 : 1.2;
  const int b = static_cast<int>(m_pFaceInfo->landmarks[landmark::kChin].y + m_pFaceInfo->faceRect.height * k);
  // A placement may be far taller than the photo: its products with rows
  // are taken in 64 bits.
  const int64_t yb = static_cast<int64_t>(b) * P.height / m_nFrontH;
  // The cut row lies at or below the end of the placement: nothing is cleared or moved.
  if (yb >= P.height) return false;
  const int diff = static_cast<int>(P.height - yb);
  ZLOGI(kLog, "[HumenSegment] Shift diff %d (%d - (%d + %d))", diff, m_nMainH, static_cast<int>(yb), P.y);
  P.y += diff;
  // A chin far above the frame can make yb negative and diff larger than the placement; the limit
  // keeps the memset inside the mask.
  const int cleared = std::min(diff, P.height);
  memset(m_alphaMergeMask + static_cast<size_t>(P.height - cleared) * P.width, 0,
         static_cast<size_t>(cleared) * P.width);
  // The same cut in front mask rows, for OverlayFree, which reads m_pFrontMask: 300 of 1000
  // placement rows are 150 of 500 front rows.
  const int front_rows =
      static_cast<int>(std::min<int64_t>(static_cast<int64_t>(diff) * m_nFrontH / P.height, m_nFrontH));
  memset(m_pFrontMask + static_cast<size_t>(m_nFrontH - front_rows) * m_nFrontW, 0,
         static_cast<size_t>(front_rows) * m_nFrontW);
  ZLOGI(kLog, "[HumenSegment] original m_mergeOriCoord->y %d", F.y);
  // Worked out again from the moved P.y, so both placements name the same spot: F.height 3000, P.y
  // 500 and P.height 1000 give 1500.
  F.y = static_cast<int>(static_cast<int64_t>(F.height) * P.y / P.height);
  ZLOGI(kLog, "[HumenSegment] Shift to m_mergeOriCoord->y %d", F.y);
  return true;
}

// Brings front and mask to the size of F, then blends them into the full photo, or hands over to
// OverlayFree. Only segMode 0 uses the corrected m_merge_ipl_front, so the colour correction has
// to run before this; other modes take m_pFrontImg as it is.
bool CImageAlign::processMaskOverlay() {
  if (!m_mergeOriCoord || !m_alphaMergeMask || !m_merge_ipl_front || !Placed("processMaskOverlay")) return false;
  CvRect& P = *m_mergeCoord;
  CvRect& F = *m_mergeOriCoord;
  // Allocated before the body cut, so a failure here leaves the masks and both placements
  // unchanged.
  const align::OwnedImage owned_alpha(align::CreateImage(F.width, F.height, 1));
  IplImage* alpha = owned_alpha.get();
  if (!alpha) {
    ZLOGE(kLog, "[imgAlign] Error, m_alphaMergeMask alloc fail!");
    return false;
  }
  // Has to come before the mask is copied or resized into alpha below, or the cleared rows would
  // still be composited.
  if ((m_nSegMode == 0 || m_nSegMode == 1) && m_pFaceInfo) CutBodyBelowFace();

  IplImage* front = nullptr;
  align::OwnedImage own_front;
  const bool same_scale = m_pMainFullImg->width == m_nMainW && m_pMainFullImg->height == m_nMainH &&
                          F.width == P.width && F.height == P.height;
  if (same_scale) {
    if (m_nSegMode == 0) {
      front = m_merge_ipl_front;
    } else if (P.width == m_nFrontW && P.height == m_nFrontH) {
      front = m_pFrontImg;
    } else {
      // Uses the merge image as scratch space; what it held before is lost.
      cvResize(m_pFrontImg, m_merge_ipl_front, CV_INTER_LINEAR);
      front = m_merge_ipl_front;
    }
    // Copied row by row because the mask is packed at P.width bytes a row while the image rows may
    // be padded.
    for (int y = 0; y < F.height; ++y)
      memcpy(Row(alpha, y), m_alphaMergeMask + static_cast<size_t>(y) * P.width, P.width);
  } else {
    own_front.reset(align::CreateImage(F.width, F.height, 3));
    if (!own_front) {
      ZLOGE(kLog, "[imgAlign] Error, m_mergeFrontImg alloc fail!");
      return false;
    }
    cvResize(m_nSegMode == 0 ? m_merge_ipl_front : m_pFrontImg, own_front.get(), CV_INTER_LINEAR);
    front = own_front.get();
    const align::OwnedImage placed(align::CreateImage(P.width, P.height, 1));
    if (!placed) {
      ZLOGE(kLog, "[imgAlign] Error, resizeAlphaImage alloc fail!");
      return false;
    }
    for (int y = 0; y < P.height; ++y)
      memcpy(Row(placed.get(), y), m_alphaMergeMask + static_cast<size_t>(y) * P.width, P.width);
    // Linear resampling also gives the mask edge values between 0 and 255, which soften the
    // outline at full size.
    cvResize(placed.get(), alpha, CV_INTER_LINEAR);
  }
  ZLOGI(kLog, "[HumanSeg] crop before (%d,%d,%d,%d)", P.x, P.y, P.width, P.height);

  if (m_bOverlay == 1) {
    const int channels = m_pMainFullImg->nChannels;
    // The loops run over the overlap of F and the photo, so a placement may hang over any side:
    // with F.y = -20 the first photo row, 0, takes row 20 of the front.
    for (int y = std::max(F.y, 0); y < std::min(F.y + F.height, m_pMainFullImg->height); ++y) {
      const unsigned char* a_row = Row(alpha, y - F.y);
      const unsigned char* f_row = Row(front, y - F.y);
      unsigned char* m_row = Row(m_pMainFullImg, y);
      for (int x = std::max(F.x, 0); x < std::min(F.x + F.width, m_pMainFullImg->width); ++x) {
        const int a = a_row[x - F.x];
        // A fourth channel of the photo is left untouched, and the front always advances by 3
        // bytes a pixel.
        if (a > 0) BlendPixel(m_row + x * channels, f_row + (x - F.x) * 3, a, std::min(channels, 3));
      }
    }
    ZLOGI(kLog, "[HumanSeg] crop after (%d,%d,%d,%d)", P.x, P.y, P.width, P.height);
  } else {
    OverlayFree();
  }
  return true;
}

// Draws the person into the main working image m_pMainImg, not the full photo, on the side away
// from the faces. It works from the front mask and m_lighting_front, stretched to the main working
// size.
void CImageAlign::OverlayFree() {
  // The box starts inside out, so an empty mask leaves x2 at -1 and the method returns before
  // drawing.
  int x1 = m_nFrontW, y1 = m_nFrontH, x2 = -1, y2 = -1;
  for (int y = 0; y < m_nFrontH; ++y)
    for (int x = 0; x < m_nFrontW; ++x)
      if (m_pFrontMask[static_cast<size_t>(y) * m_nFrontW + x]) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
  ZLOGI(kLog, "Check mask boundary in front cam(x1,y1)=(%d,%d)  (x2,y2)=(%d,%d)\n", x1, y1, x2, y2);
  if (x2 < 0) return;
  x1 = x1 * m_nMainW / m_nFrontW;
  x2 = x2 * m_nMainW / m_nFrontW;
  y1 = y1 * m_nMainH / m_nFrontH;
  y2 = y2 * m_nMainH / m_nFrontH;
  ZLOGI(kLog, "Check mask boundary (x1,y1)=(%d,%d)  (x2,y2)=(%d,%d)\n", x1, y1, x2, y2);
  ZLOGI(kLog, "Check face position\n");
  long s = 0;
  if (m_pFaces && m_pFaces->faces)
    for (int i = 0; i < std::min(m_pFaces->number_of_faces, MAX_FACE_NUM); ++i) {
      const fpf_rect& r = m_pFaces->faces[i].faceRect;
      s += static_cast<long>(r.x) + r.width / 2 - m_nMainW / 2;  // face records may hold any int
    }
  // s adds up how far the face centres lie from the middle. Faces mostly on the left (s < 0) send
  // the person to the right edge, faces on the right to column 0; no faces or a balance keep the
  // position. In a 1000 wide frame a face at x = 100, width 200 gives 200 - 500 = -300, and a box
  // from 300 to 600 moves to 699, ending at column 999.
  const int final_x = s < 0 ? m_nMainW - (x2 - x1) - 1 : (s > 0 ? 0 : x1);
  ZLOGI(kLog, "merge mask to main frame nFinalPosX %d\n", final_x);
  const align::OwnedImage front(align::CreateImage(m_nMainW, m_nMainH, 3));
  if (!front) return;
  cvResize(m_lighting_front, front.get(), CV_INTER_LINEAR);
  const int shift = final_x - x1;
  for (int y = y1; y <= y2; ++y) {
    const int sy = std::min(static_cast<int>(static_cast<long>(y) * m_nFrontH / m_nMainH), m_nFrontH - 1);
    for (int x = x1; x <= x2; ++x) {
      const int tx = x + shift;
      // Only the target column is shifted; picture and mask are still read at the unshifted x.
      if (tx < 0 || tx >= m_pMainImg->width || y >= m_pMainImg->height) continue;
      const int sx = std::min(static_cast<int>(static_cast<long>(x) * m_nFrontW / m_nMainW), m_nFrontW - 1);
      const int a = m_pFrontMask[static_cast<size_t>(sy) * m_nFrontW + sx];
      if (a > 0) BlendPixel(Row(m_pMainImg, y) + tx * 3, Row(front.get(), y) + x * 3, a, 3);
    }
  }
}
