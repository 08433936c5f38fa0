/*
 * Paints label boundaries onto an image and closes a mask's outline along its borders. The two
 * public methods are independent: DrawBoundaryPixels compares labels in m_imgRegionIdx, which must
 * be filled beforehand, while DrawBorderLines works on the image's own pixels. For the latter,
 * Selects picks the sides, FindSpan measures the set pixels on each, and the spans found are
 * joined by lines and handed back through sides.
 */
#include <opencv2/core.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <zellog/zellog.h>

#include <cstdint>

#include "humanseg/region/RegionToolkit.h"

void CRegionToolkit::DrawBoundaryPixels(const IplImage* image, CvScalar color) {
  if (!image || !m_imgRegionIdx || image->depth != IPL_DEPTH_8U || image->nChannels > 4) return;
  const int w = image->width, h = image->height;
  // Labels are read image-width a row, so the image must not outgrow the label image.
  if (static_cast<int64_t>(w) * h > static_cast<int64_t>(m_width) * m_height) {
    ZLOGE(m_log, "[HumanSeg] boundary drawing refused: image %dx%d, labels %dx%d\n", w, h, m_width, m_height);
    return;
  }
  unsigned char value[4];
  // Saturation clamps rather than wraps, so 300 becomes 255 and -5 becomes 0. The four entries are
  // why images of more than four channels are turned away above.
  for (int c = 0; c < 4; ++c) value[c] = cv::saturate_cast<unsigned char>(color.val[c]);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int label = m_imgRegionIdx[y * w + x];
      bool boundary = false;
      for (int dy = -1; dy <= 1 && !boundary; ++dy)
        for (int dx = -1; dx <= 1 && !boundary; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Neighbours outside the image are ignored, so the image edge itself is no boundary.
          // Pixels on both sides of a label change pass this test, which makes the drawn line two
          // pixels wide.
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) boundary = m_imgRegionIdx[ny * w + nx] != label;
        }
      if (!boundary) continue;
      unsigned char* pixel = reinterpret_cast<unsigned char*>(image->imageData) + y * image->widthStep + x * image->nChannels;
      for (int c = 0; c < image->nChannels; ++c) pixel[c] = value[c];
    }
}

namespace {

// The row order must follow the values of ComplementMode; a mode outside the table selects no
// side.
bool Selects(ComplementMode mode, int side) {
  // Rows: top, bottom, left, right.
  static const bool kSides[6][4] = {
      {false, false, false, false}, {true, true, true, true},  {false, true, false, false},
      {false, true, true, true},    {false, false, false, true}, {true, true, false, true},
  };
  return mode >= 0 && mode < 6 && kSides[mode][side];
}

bool AnySet(const IplImage* image, int x, int y) {
  const unsigned char* pixel =
      reinterpret_cast<const unsigned char*>(image->imageData) + y * image->widthStep + x * image->nChannels;
  for (int c = 0; c < image->nChannels; ++c)
    if (pixel[c]) return true;
  return false;
}

// First and last set position along row `fixed` (horizontal) or column `fixed`.
void FindSpan(const IplImage* image, bool horizontal, int fixed, int span[2]) {
  const int length = horizontal ? image->width : image->height;
  for (int i = 0; i < length; ++i)
    if (horizontal ? AnySet(image, i, fixed) : AnySet(image, fixed, i)) {
      // The caller must preset span to -1, which marks a line without set pixels. Gaps between the
      // first and last set pixel are not recorded.
      if (span[0] < 0) span[0] = i;
      span[1] = i;
    }
}

}  // namespace

void CRegionToolkit::DrawBorderLines(IplImage* image, int sides[4][2], ComplementMode mode) {
  // This return comes before the reset, so the caller's sides keep their old contents in this
  // mode.
  if (mode == COMPLEMENT_NONE) return;
  for (int s = 0; s < 4; ++s) sides[s][0] = sides[s][1] = -1;
  if (!image || image->depth != IPL_DEPTH_8U || image->width < 2 || image->height < 2) return;
  const int w = image->width, h = image->height;
  // The lines run one pixel inside the border. All spans are measured before anything is drawn, so
  // a line drawn for one side cannot lengthen another's span.
  const int fixed[4] = {1, h - 2, 1, w - 2};
  for (int s = 0; s < 4; ++s)
    if (Selects(mode, s)) FindSpan(image, s < 2, fixed[s], sides[s]);

  // Only COMPLEMENT_ALL can satisfy this, since the other modes leave some side at -1. For 100x80
  // the spans must be exactly 1..98 and 1..78; the outline then already reaches round, and nothing
  // is drawn.
  const bool whole = Selects(mode, 0) && sides[0][0] == 1 && sides[0][1] == w - 2 && sides[1][0] == 1 &&
                     sides[1][1] == w - 2 && sides[2][0] == 1 && sides[2][1] == h - 2 && sides[3][0] == 1 &&
                     sides[3][1] == h - 2;
  if (whole) {
    for (int s = 0; s < 4; ++s) sides[s][0] = sides[s][1] = -1;
    return;
  }
  for (int s = 0; s < 4; ++s) {
    // Skips sides with no set pixel (-1, -1) and those with a single one, which leave nothing to
    // join.
    if (sides[s][0] >= sides[s][1]) continue;
    const CvPoint a = s < 2 ? cvPoint(sides[s][0], fixed[s]) : cvPoint(fixed[s], sides[s][0]);
    const CvPoint b = s < 2 ? cvPoint(sides[s][1], fixed[s]) : cvPoint(fixed[s], sides[s][1]);
    cvLine(image, a, b, cvScalarAll(255), 1, 8, 0);
  }
}
