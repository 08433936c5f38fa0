// NV21 pixel access, colour conversion and drawing. The chroma pair of pixel
// (x, y) is at size + (y/2) × width + (x/2) × 2, V first; frames with an odd
// width are refused because their chroma row length is not agreed on.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/core.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include "base/Pixels.h"
#include "face/util/CFaceUtil.h"
#include "face/util/FaceUtilLog.h"

using faceutil::kFaceLog;

namespace {


// First value whose running count exceeds half the samples; 255 when none does.
int HistogramMedian(const int* hist, int samples) {
  // samples must equal the sum of the bins. For an even count the upper middle value wins: samples
  // 10 and 20 give half = 1, and the running count first exceeds it at 20.
  const int half = samples / 2;
  int sum = 0;
  for (int v = 0; v < 256; ++v) {
    sum += hist[v];
    if (sum > half) return v;
  }
  return 255;
}

}  // namespace

// Meant for one call at the start of an operation: ChromaOffset makes the same width test silently
// for each pixel, so the log gets one line, not thousands.
bool CFaceUtil::FrameLayoutSupported(const char* what) const {
  if (m_nWidth & 1) {
    ZLOGE(kFaceLog, "%s: odd frame width %d is not supported", what, m_nWidth);
    return false;
  }
  return true;
}

// offset is written only on success. With width 640 and m_nSize 307200, pixel (5, 3) maps to
// 307200 + 640 + 4 = 307844, the pair it shares with (4, 2), (5, 2) and (4, 3).
bool CFaceUtil::ChromaOffset(int x, int y, long* offset) const {
  if ((m_nWidth & 1) || !InFrame(x, y) || y / 2 >= m_nHeight / 2) return false;
  *offset = static_cast<long>(m_nSize) + static_cast<long>(y / 2) * m_nWidth + (x / 2) * 2;
  return true;
}

// c is in chroma coordinates, half the luma resolution, so (10, 20) stands for luma pixel (20,
// 40). A y0 of 0 or less switches the brightness test off.
bool CFaceUtil::SkinPixel(const unsigned char* frame, fpf_point c, int y0) const {
  if (frame == nullptr || !IsPointInRect(c, m_ChromaRect)) return false;
  long off;
  if (!ChromaOffset(2 * c.x, 2 * c.y, &off)) return false;
  const int v = frame[off], u = frame[off + 1];
  if (u < 77 || u > 127 || v < 133 || v > 173) return false;
  if (y0 > 0) {
    const int y = frame[static_cast<long>(2 * c.y) * m_nWidth + 2 * c.x];
    // A difference of exactly 14 still passes: y0 = 100 accepts 86 to 114.
    if (std::abs(y - y0) > 14) return false;
  }
  return true;
}

// Like HistogramMedian, but for n bins and with a 64-bit running count. A null histogram gives -1;
// if no bin passes half, the last index is returned.
int CFaceUtil::QuickMedian(const int* hist, int n, int total) {
  if (hist == nullptr) return -1;
  const int half = total / 2;
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += hist[i];
    if (sum > half) return i;
  }
  return n - 1;
}

void CFaceUtil::GetYUV(const unsigned char* frame, const fpf_point& p, yuv_point* out) const {
  if (frame == nullptr || out == nullptr || !InFrame(p.x, p.y)) return;
  if (!FrameLayoutSupported("GetYUV")) return;
  long off;
  // Luma is stored before the chroma lookup, so on the last row of an odd height only y changes
  // and u and v keep their old values.
  out->y = frame[static_cast<long>(p.y) * m_nWidth + p.x];
  if (!ChromaOffset(p.x, p.y, &off)) return;
  out->v = frame[off];
  out->u = frame[off + 1];
}

// Takes the median of each channel separately over a coarse grid, so outliers carry little weight,
// but the resulting triple need not occur in any one pixel.
void CFaceUtil::SampleRectYUV(const unsigned char* frame, const fpf_rect& r, yuv_point* out) const {
  if (frame == nullptr || out == nullptr) return;
  if (!(r.x < m_nWidth && r.y < m_nHeight && r.x + r.width > 0 && r.y + r.height > 0)) return;
  if (!FrameLayoutSupported("SampleRectYUV")) return;
  // Steps of a tenth of the side give about ten samples per axis, starting half a step in: width
  // 100 samples at offsets 5, 15 and so on to 95. Sides below 20 use step 1 from the edge.
  const float sx = static_cast<float>(std::max(1, r.width / 10));
  const float sy = static_cast<float>(std::max(1, r.height / 10));
  const int first_x = r.x + (sx != 1.0f ? static_cast<int>(0.5f * sx) : 0);
  const int first_y = r.y + (sy != 1.0f ? static_cast<int>(0.5f * sy) : 0);
  int hy[256] = {0}, hu[256] = {0}, hv[256] = {0};
  int samples = 0;
  for (int y = first_y; y < r.y + r.height; y = static_cast<int>(y + sy)) {
    for (int x = first_x; x < r.x + r.width; x = static_cast<int>(x + sx)) {
      long off;
      // Samples outside the frame (a rectangle reaching past it) are skipped.
      if (!ChromaOffset(x, y, &off)) continue;
      ++hy[frame[static_cast<long>(y) * m_nWidth + x]];
      ++hv[frame[off]];
      ++hu[frame[off + 1]];
      ++samples;
    }
  }
  // Without this return the medians of empty histograms would set all three channels to 255.
  if (samples == 0) return;
  out->y = static_cast<uint8_t>(HistogramMedian(hy, samples));
  out->u = static_cast<uint8_t>(HistogramMedian(hu, samples));
  out->v = static_cast<uint8_t>(HistogramMedian(hv, samples));
}

// The largest single channel difference, not a sum: (100, 120, 130) against (110, 125, 128) gives
// 10.
int CFaceUtil::ColorDiff(const yuv_point& a, const yuv_point& b) {
  return std::max({std::abs(a.y - b.y), std::abs(a.u - b.u), std::abs(a.v - b.v)});
}

// Luma is left out, so a pure brightness change counts as 0.
int CFaceUtil::UVDiff(const yuv_point& a, const yuv_point& b) {
  return std::max(std::abs(a.u - b.u), std::abs(a.v - b.v));
}

void CFaceUtil::YUV2RGB(const yuv_point& in, rgb_point* out) {
  if (out == nullptr) return;
  // Chroma is centred on 127.5, so the byte 128 is not quite neutral: y, u, v = 100, 128, 128
  // gives r, g, b = 101, 99, 101.
  const float u = (in.u - 127.5f) / 292.9f * 255.0f;
  const float v = (in.v - 127.5f) / 207.086f * 255.0f;
  // Strong chroma overshoots the byte range, hence the clamp: y = 255 with v = 255 reaches about
  // 434.
  out->r = pixels::ClampByte(static_cast<int>(in.y + 1.13983f * v + 0.5f));
  out->g = pixels::ClampByte(static_cast<int>(in.y - 0.39465f * u - 0.5806f * v + 0.5f));
  out->b = pixels::ClampByte(static_cast<int>(in.y + 2.03211f * u + 0.5f));
}

void CFaceUtil::trimRect(fpf_rect* r) const {
  if (r == nullptr) return;
  // The original far edges are saved before x, y and the sizes change, in 64 bits so that the sums
  // can't overflow.
  const int64_t right = static_cast<int64_t>(r->x) + r->width;
  const int64_t bottom = static_cast<int64_t>(r->y) + r->height;
  // Moving the near edge to 0 shortens the side by the same amount: x = -10 with width 50 becomes
  // x = 0 with width 40.
  if (r->x < 0) {
    r->width += r->x;
    r->x = 0;
  } else if (r->x > m_nWidth) {
    r->x = m_nWidth;
    r->width = 0;
  }
  if (r->y < 0) {
    r->height += r->y;
    r->y = 0;
  } else if (r->y > m_nHeight) {
    r->y = m_nHeight;
    r->height = 0;
  }
  if (right > m_nWidth) r->width = m_nWidth - r->x;
  if (bottom > m_nHeight) r->height = m_nHeight - r->y;
}

// The other YUV drawing methods all end here, so clipping to the frame and the width check live in
// this one place.
void CFaceUtil::FillRectYUV(unsigned char* frame, const fpf_rect& r, const yuv_point& colour) const {
  if (frame == nullptr) return;
  const int64_t right = static_cast<int64_t>(r.x) + r.width;
  const int64_t bottom = static_cast<int64_t>(r.y) + r.height;
  if (!(r.x < m_nWidth && r.y < m_nHeight && right > 0 && bottom > 0)) return;
  if (!FrameLayoutSupported("FillRectYUV")) return;
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(right, m_nWidth));
  const int y1 = static_cast<int>(std::min<int64_t>(bottom, m_nHeight));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      frame[static_cast<long>(y) * m_nWidth + x] = colour.y;
      long off;
      // Pixels without a chroma pair still get their luma. Since a pair serves a 2 × 2 block, a
      // fill starting at column 5 also tints column 4.
      if (!ChromaOffset(x, y, &off)) continue;
      frame[off] = colour.v;
      frame[off + 1] = colour.u;
    }
  }
}

// The centre must be in the frame, but the square of side 2r + 1 may reach past it and is clipped.
void CFaceUtil::DrawPointYUV(unsigned char* frame, const fpf_point& p, const yuv_point& colour,
                             int r) const {
  if (!InFrame(p.x, p.y)) return;
  FillRectYUV(frame, fpf_rect{p.x - r, p.y - r, 2 * r + 1, 2 * r + 1, 0.0f}, colour);
}

// t is the thickness on either side of the line. The far end is excluded: y from 10 to 20 fills
// rows 10 to 19. When the x values differ, the row comes from p1 alone, so both points must share
// y.
void CFaceUtil::DrawVHLineYUV(unsigned char* frame, const fpf_point& p1, const fpf_point& p2,
                              const yuv_point& colour, int t) const {
  if (p1.x == p2.x) {
    FillRectYUV(frame, fpf_rect{p1.x - t, std::min(p1.y, p2.y), 2 * t + 1, std::abs(p2.y - p1.y), 0.0f},
                colour);
  } else {
    FillRectYUV(frame, fpf_rect{std::min(p1.x, p2.x), p1.y - t, std::abs(p2.x - p1.x), 2 * t + 1, 0.0f},
                colour);
  }
}

void CFaceUtil::DrawLineYUV(unsigned char* frame, const fpf_point& p1, const fpf_point& p2,
                            const yuv_point& colour, int t) const {
  if (p1.x == p2.x || p1.y == p2.y) {
    DrawVHLineYUV(frame, p1, p2, colour, t);
    return;
  }
  // Walking along the longer axis moves the other coordinate by at most one pixel per step, which
  // leaves no gaps.
  const bool along_x = std::abs(p2.x - p1.x) >= std::abs(p2.y - p1.y);
  // a is the end with the smaller coordinate on that axis, so the loops can count upwards. It is a
  // reference to p1 or p2, which lets the next line find the other end by address.
  const fpf_point& a = along_x ? (p1.x < p2.x ? p1 : p2) : (p1.y < p2.y ? p1 : p2);
  const fpf_point& b = &a == &p1 ? p2 : p1;
  if (along_x) {
    const float slope = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
    for (int x = a.x; x <= b.x; ++x) {
      // From (0, 0) to (10, 4) the slope is 0.4, so x = 7 gives 2.8, truncated to 2.
      const int y = a.y + static_cast<int>((x - a.x) * slope);
      if (InFrame(x, y)) FillRectYUV(frame, fpf_rect{x - t, y - t, 2 * t + 1, 2 * t + 1, 0.0f}, colour);
    }
  } else {
    const float slope = static_cast<float>(b.x - a.x) / static_cast<float>(b.y - a.y);
    for (int y = a.y; y <= b.y; ++y) {
      const int x = a.x + static_cast<int>((y - a.y) * slope);
      if (InFrame(x, y)) FillRectYUV(frame, fpf_rect{x - t, y - t, 2 * t + 1, 2 * t + 1, 0.0f}, colour);
    }
  }
}

void CFaceUtil::DrawRectYUV(unsigned char* frame, const fpf_rect& r, const yuv_point& colour,
                            int t) const {
  if (!(r.x < m_nWidth && r.y < m_nHeight && r.x + r.width > 0 && r.y + r.height > 0)) return;
  // The corners are the last pixels inside the rectangle: x = 10 with width 5 puts the right side
  // at column 14.
  const fpf_point tl{r.x, r.y, 0.0f}, tr{r.x + r.width - 1, r.y, 0.0f};
  const fpf_point bl{r.x, r.y + r.height - 1, 0.0f};
  const fpf_point br{r.x + r.width - 1, r.y + r.height - 1, 0.0f};
  DrawLineYUV(frame, tl, tr, colour, t);
  DrawLineYUV(frame, bl, br, colour, t);
  DrawLineYUV(frame, tl, bl, colour, t);
  DrawLineYUV(frame, tr, br, colour, t);
}

// Nearest-pixel copy of one-byte images with unpadded rows, where da in dst corresponds to sa in
// src. scale is source pixels per destination pixel: with scale 2, da.x = 10 and sa.x = 50, column
// 13 reads column 56.
void CFaceUtil::Resize(unsigned char* dst, int dw, int dh, fpf_point da, float scale,
                       const unsigned char* src, int sw, int sh, fpf_point sa) {
  if (dst == nullptr || src == nullptr) return;
  for (int i = 0; i < dh; ++i) {
    const int sy = sa.y + static_cast<int>((i - da.y) * scale);
    // Targets whose source falls outside src keep what dst already held.
    if (sy < 0 || sy >= sh) continue;
    for (int j = 0; j < dw; ++j) {
      const int sx = sa.x + static_cast<int>((j - da.x) * scale);
      if (sx < 0 || sx >= sw) continue;
      dst[static_cast<long>(i) * dw + j] = src[static_cast<long>(sy) * sw + sx];
    }
  }
}

void CFaceUtil::PutText(IplImage* img, const char* text, float scale, int thickness, CvPoint org,
                        CvScalar colour) {
  if (img == nullptr || text == nullptr) return;
  // OpenCV reports errors by throwing; catching here means a failed label costs a log line and
  // does not unwind the caller.
  try {
    CvFont font;
    cvInitFont(&font, CV_FONT_HERSHEY_DUPLEX, scale, scale, 0, thickness, CV_AA);
    cvPutText(img, text, org, &font, colour);
  } catch (const cv::Exception& e) {
    ZLOGE(kFaceLog, "PutText: %s", e.what());
  } catch (const std::bad_alloc&) {
    ZLOGE(kFaceLog, "PutText: out of memory");
  }
}
