/*
 * Whitens and slims faces in a 4:2:0 camera frame on the CPU. For whitening, the frame is copied
 * into m_texture, ConvertYUV expands it into RGB and HSI working images, DoFaceWhitening labels
 * the face regions and changes the HSI pixels, and ConvertHSItoYUV carries the changes back into
 * m_texture, from where the copy methods hand them to the caller. The flags m_bReady, m_bLoaded
 * and m_bConverted enforce that order. Slimming needs only a successful set-up: it writes straight
 * into the caller's planes, taking its input from m_texture when a frame is loaded and from those
 * planes otherwise.
 */
#include "glowtalk/GPUBeautyFace.h"

#include <android/log.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "ColourModel.h"
#include "glowtalk/glowtalk_testing.h"
#include "FaceEllipse.h"
#include "pixels/ClampByte.h"

namespace {
// One-shot switch: the constructor clears it in the same atomic step that reads it, so exactly one
// construction fails per request.
std::atomic<bool> g_failNextConstruction{false};
}  // namespace

void glowtalk::testing::FailNextConstruction() { g_failNextConstruction = true; }

namespace android {
namespace {

constexpr const char* kTag = "GLOWTALK";
constexpr int kStrideAlign = 32;  // pixels
// Width of the whitening's fade around the brows, eyes and mouth, in units of
// each one's own radius.
constexpr float kFeather = 0.6f;
// The share of its half-width by which a full-strength slimmer ratio (1.0)
// pulls the middle of the lower face toward its centre line.
constexpr float kSlimSqueeze = 0.12f;

// Region code kept in the fourth byte of each HSI pixel. WhitenFace changes only pixels coded as
// skin or eye band.
enum Label : unsigned char {
  kLabelOutside = 0,
  kLabelEye = 25,
  kLabelBrow = 75,
  kLabelMouth = 100,
  kLabelEyeBand = 154,
  kLabelSkin = 200,
};

glowtalk::Hsi HsiAt(const unsigned char* px) { return {px[0], px[1], px[2]}; }

// Bilinear luma sample at a fractional column of one row.
unsigned char SampleRow(const unsigned char* row, int count, int step, float x) {
  // count is in samples and step in bytes between them, so the same code reads luma (step 1) and
  // one channel of interleaved chroma (step 2). Columns beyond the row repeat its end sample.
  x = std::min(std::max(x, 0.0f), static_cast<float>(count - 1));
  const int x0 = static_cast<int>(x);
  const int x1 = std::min(x0 + 1, count - 1);
  const float f = x - x0;
  // The added 0.5 rounds to nearest: samples 100 and 110 at fraction 0.25 give 102.5 + 0.5, stored
  // as 103.
  return static_cast<unsigned char>(row[x0 * step] * (1.0f - f) + row[x1 * step] * f + 0.5f);
}

}  // namespace

GPUBeautyFace::GPUBeautyFace() {
  if (g_failNextConstruction.exchange(false)) throw std::bad_alloc();
}

GPUBeautyFace::~GPUBeautyFace() { DeInit(); }

// Drops the previous set-up first, so a failure here leaves the object not ready rather than on
// its old size. strideOut is written only on success.
int GPUBeautyFace::SetUp(int width, int height, int* strideOut) {
  DeInit();
  // Both sides must be even because a chroma pair covers a 2 x 2 block; the loops over blocks and
  // pairs rely on it.
  if (width <= 0 || height <= 0 || (width & 1) != 0 || (height & 1) != 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "unsupported frame size %dx%d", width, height);
    return -1;
  }
  // Rounds up to the next multiple of 32 pixels: width 100 becomes 131 / 32 * 32 = 128.
  const int stride = (width + kStrideAlign - 1) / kStrideAlign * kStrideAlign;
  if (m_rgbImage.Create(width, height, stride) != 0 || m_hsiImage.Create(width, height, stride) != 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no memory for %dx%d working images", width, height);
    DeInit();
    return -1;
  }
  try {
    // The HSI copy has the padded layout of the working image so that one offset serves both,
    // while m_texture has unpadded rows: a luma plane followed by a half-size chroma plane.
    m_originalHSI.assign(m_hsiImage.GetSize(), 0);
    m_texture.assign(static_cast<size_t>(width) * height * 3 / 2, 0);
  } catch (const std::bad_alloc&) {
    DeInit();
    return -1;
  }
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = stride;
  m_bReady = true;
  if (strideOut != nullptr) *strideOut = stride;
  return 0;
}

bool GPUBeautyFace::Ready(const char* op) const {
  if (!m_bReady) __android_log_print(ANDROID_LOG_ERROR, kTag, "%s before Init", op);
  return m_bReady;
}

int GPUBeautyFace::Init(int width, int height, int outWidth, int outHeight, int* strideOut,
                        bool /*useGPU*/) {
  // Tested before SetUp, so a refused scaling request leaves an existing set-up as it was.
  if (outWidth != width || outHeight != height) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "scaled output %dx%d -> %dx%d not supported",
                        width, height, outWidth, outHeight);
    return -1;
  }
  if (SetUp(width, height, strideOut) != 0) return -1;
  m_bCapture = false;
  return 0;
}

// The planes are only checked for null here, not read; the frame still has to be loaded
// afterwards.
int GPUBeautyFace::InitCapture(void* Y, void* UV, int width, int height, int* strideOut,
                               bool /*useGPU*/) {
  if (Y == nullptr || UV == nullptr) return -1;
  if (SetUp(width, height, strideOut) != 0) return -1;
  m_bCapture = true;
  return 0;
}

void GPUBeautyFace::DeInit() {
  m_rgbImage.Destroy();
  m_hsiImage.Destroy();
  // Swapping with an empty vector gives the memory back, which clear() need not do. The whole
  // method can be repeated, and SetUp and the destructor rely on that.
  std::vector<unsigned char>().swap(m_originalHSI);
  std::vector<unsigned char>().swap(m_texture);
  m_nWidth = m_nHeight = m_nStride = 0;
  m_bReady = m_bCapture = m_bLoaded = m_bConverted = false;
}

void GPUBeautyFace::DeInitCapture() { DeInit(); }

int GPUBeautyFace::LoadPlanes(const unsigned char* Y, const unsigned char* UV) {
  if (!Ready("LoadPreviewFrameBuffer")) return -1;
  if (Y == nullptr || UV == nullptr) return -1;
  const size_t lumaSize = static_cast<size_t>(m_nWidth) * m_nHeight;
  std::memcpy(m_texture.data(), Y, lumaSize);
  std::memcpy(m_texture.data() + lumaSize, UV, lumaSize / 2);
  m_bLoaded = true;
  // The working images still belong to the previous frame; clearing the flag blocks whitening and
  // write-back until ConvertYUV has run on the new one.
  m_bConverted = false;
  return 0;
}

int GPUBeautyFace::LoadPreviewFrameBuffer(void* frame) {
  if (frame == nullptr) return -1;
  const unsigned char* f = static_cast<const unsigned char*>(frame);
  // The chroma plane must follow the luma directly. Before Init the size is 0 x 0, so the offset
  // is zero and LoadPlanes then refuses the call.
  return LoadPlanes(f, f + static_cast<size_t>(m_nWidth) * m_nHeight);
}

int GPUBeautyFace::ConvertYUV() {
  if (!Ready("ConvertYUV") || !m_bLoaded) return -1;
  const unsigned char* luma = m_texture.data();
  const unsigned char* chroma = luma + static_cast<size_t>(m_nWidth) * m_nHeight;
  unsigned char* rgb = m_rgbImage.GetData();
  unsigned char* hsi = m_hsiImage.GetData();
  for (int y = 0; y < m_nHeight; ++y) {
    for (int x = 0; x < m_nWidth; ++x) {
      // One pair serves a 2 x 2 block, V first and U second. Pixel (5, 3) uses chroma row 1 at
      // byte 4, the same pair as pixel (4, 2).
      const unsigned char* pair = chroma + static_cast<size_t>(y / 2) * m_nWidth + (x & ~1);
      const glowtalk::Rgb c = glowtalk::FrameToRgb(luma[static_cast<size_t>(y) * m_nWidth + x], pair[1], pair[0]);
      const glowtalk::Hsi h = glowtalk::RgbToHsi(c);
      const size_t at = (static_cast<size_t>(y) * m_nStride + x) * 4;
      rgb[at] = static_cast<unsigned char>(c.r);
      rgb[at + 1] = static_cast<unsigned char>(c.g);
      rgb[at + 2] = static_cast<unsigned char>(c.b);
      rgb[at + 3] = 255;
      hsi[at] = static_cast<unsigned char>(h.hue);
      hsi[at + 1] = static_cast<unsigned char>(h.sat);
      hsi[at + 2] = static_cast<unsigned char>(h.intensity);
      // Each conversion also wipes the labels, so regions painted for an earlier frame do not
      // linger.
      hsi[at + 3] = kLabelOutside;
    }
  }
  // This copy is the baseline against which ConvertHSItoYUV detects and measures changes.
  std::memcpy(m_originalHSI.data(), hsi, m_originalHSI.size());
  m_bConverted = true;
  return 0;
}

void GPUBeautyFace::PaintLabels(const FACE_INFO_t& face) {
  using glowtalk::Ellipse;
  const glowtalk::FaceRegions r = glowtalk::MakeFaceRegions(face, m_nWidth, m_nHeight);
  const auto paint = [this](const Ellipse& e, unsigned char label) {
    if (!e.valid) return;
    unsigned char* hsi = m_hsiImage.GetData();
    // The larger semi-axis bounds the ellipse at any rotation, so the square around the centre,
    // cut to the image, holds every pixel to test.
    const int reach = e.Reach();
    for (int y = std::max(0, e.cy - reach); y <= std::min(m_nHeight - 1, e.cy + reach); ++y) {
      for (int x = std::max(0, e.cx - reach); x <= std::min(m_nWidth - 1, e.cx + reach); ++x) {
        if (e.Contains(x, y)) hsi[(static_cast<size_t>(y) * m_nStride + x) * 4 + 3] = label;
      }
    }
  };
  // Later regions overwrite earlier ones, so the order matters: eyes painted before the band would
  // be lost beneath it and would be whitened as skin.
  paint(r.skin, kLabelSkin);
  paint(r.band, kLabelEyeBand);
  paint(r.brows[0], kLabelBrow);
  paint(r.brows[1], kLabelBrow);
  paint(r.eyes[0], kLabelEye);
  paint(r.eyes[1], kLabelEye);
  paint(r.mouth, kLabelMouth);
}

void GPUBeautyFace::WhitenFace(const FACE_INFO_t& face, int offsetA, int offsetB,
                               BEAUTYSHOT_EFFECT_t effect) {
  // Effects 3 and 4 are the two halves of the whitening; the combined
  // whitening effects get both.
  const bool both = effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING ||
                    effect == BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING ||
                    effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING_2 ||
                    effect == BEAUTYSHOT_EFFECT_WHITENING_EYE_SMOOTHING_ANTI_SHINE;
  const bool lift = both || effect == BEAUTYSHOT_EFFECT_WHITENING_V3;
  const bool tint = both || effect == BEAUTYSHOT_EFFECT_WHITENING_V4;
  if (!lift && !tint) return;
  const glowtalk::FaceRegions regions = glowtalk::MakeFaceRegions(face, m_nWidth, m_nHeight);
  const glowtalk::Ellipse& e = regions.skin;
  if (!e.valid) return;
  const glowtalk::Ellipse* left_out[] = {&regions.brows[0], &regions.brows[1], &regions.eyes[0], &regions.eyes[1],
                                         &regions.mouth};
  // Brows, eyes and mouth keep their tone; the whitening fades in over
  // kFeather of each one's radius around it, so no edge shows.
  const auto feather = [&left_out](int x, int y) {
    float f = 1.0f;
    for (const glowtalk::Ellipse* out : left_out) {
      if (!out->valid) continue;
      // Smooth step from 0 on the part's edge to 1 at 1.6 times its radius: at 1.3 radii t is 0.5
      // and the factor 0.5 * 0.5 * 2 = 0.5. The smallest factor among the parts wins.
      const float t = std::min(1.0f, std::max(0.0f, (out->Reach(x, y) - 1.0f) / kFeather));
      f = std::min(f, t * t * (3.0f - 2.0f * t));
    }
    return f;
  };
  unsigned char* hsi = m_hsiImage.GetData();
  unsigned char* rgb = m_rgbImage.GetData();
  const int reach = e.Reach();
  for (int y = std::max(0, e.cy - reach); y <= std::min(m_nHeight - 1, e.cy + reach); ++y) {
    for (int x = std::max(0, e.cx - reach); x <= std::min(m_nWidth - 1, e.cx + reach); ++x) {
      unsigned char* px = hsi + (static_cast<size_t>(y) * m_nStride + x) * 4;
      // The labels come from all the faces, so a pixel in another face's brow, eye or mouth can be
      // left out here too.
      if (px[3] != kLabelSkin && px[3] != kLabelEyeBand) continue;
      const float r = e.RadiusToward(x, y);
      const float d = std::sqrt(static_cast<float>((x - e.cx) * (x - e.cx) + (y - e.cy) * (y - e.cy)));
      // Contains truncates, so a labelled pixel may lie slightly outside the exact radius, where
      // the weight below would turn negative.
      if (r <= 0.0f || d >= r) continue;
      // Full strength at the centre, falling to nothing at the edge: halfway out the weight is
      // 0.75, so an offset of 30 adds 22 after truncation, if no part is near.
      const float w = (1.0f - (d / r) * (d / r)) * feather(x, y);
      if (w <= 0.0f) continue;
      if (lift) px[2] = static_cast<unsigned char>(pixels::ClampByte(px[2] + static_cast<int>(offsetA * w)));
      if (tint) px[1] = static_cast<unsigned char>(pixels::ClampByte(px[1] + static_cast<int>(offsetB * w)));
      // Keeps the RGB image in step with the changed HSI pixel; the write-back itself reads only
      // HSI.
      const glowtalk::Rgb c = glowtalk::HsiToRgb(HsiAt(px));
      unsigned char* out = rgb + (static_cast<size_t>(y) * m_nStride + x) * 4;
      out[0] = static_cast<unsigned char>(c.r);
      out[1] = static_cast<unsigned char>(c.g);
      out[2] = static_cast<unsigned char>(c.b);
    }
  }
}

int GPUBeautyFace::DoFaceWhitening(FACE_INFO_t* faces, int count, int offsetA, int offsetB,
                                   BEAUTYSHOT_EFFECT_t effect) {
  if (!Ready("DoFaceWhitening") || !m_bConverted) return -1;
  if (count > 0 && faces == nullptr) return -1;
  // All faces are labelled before any is whitened, so that where faces overlap the whitening sees
  // the final labels. The offsets add to the current working pixels, so a second call on the same
  // conversion adds them again.
  for (int i = 0; i < count; ++i) PaintLabels(faces[i]);
  for (int i = 0; i < count; ++i) WhitenFace(faces[i], offsetA, offsetB, effect);
  return 0;
}

int GPUBeautyFace::DoFaceWhiteningLarge(unsigned char* Y, unsigned char* UV, FACE_INFO_t* faces,
                                        int count, int offsetA, int offsetB,
                                        BEAUTYSHOT_EFFECT_t effect) {
  // Reads the caller's planes but does not write them; the result arrives there through
  // CopyMemYUVfromSrcTextureLarge.
  if (LoadPlanes(Y, UV) != 0 || ConvertYUV() != 0) return -1;
  return DoFaceWhitening(faces, count, offsetA, offsetB, effect);
}

int GPUBeautyFace::ConvertHSItoYUV() {
  if (!Ready("ConvertHSItoYUV") || !m_bConverted) return -1;
  const unsigned char* hsi = m_hsiImage.GetData();
  unsigned char* luma = m_texture.data();
  unsigned char* chroma = luma + static_cast<size_t>(m_nWidth) * m_nHeight;
  // Luma per pixel and chroma per 2 x 2 block move by the difference between
  // the converted original and the current working pixel, so the conversion's
  // own rounding never reaches untouched pixels.
  for (int by = 0; by < m_nHeight; by += 2) {
    for (int bx = 0; bx < m_nWidth; bx += 2) {
      float du = 0.0f, dv = 0.0f;
      bool changed = false;
      for (int y = by; y < by + 2; ++y) {
        for (int x = bx; x < bx + 2; ++x) {
          const size_t at = (static_cast<size_t>(y) * m_nStride + x) * 4;
          // Only the three colour bytes are compared, so a pixel that merely got a label does not
          // count as changed.
          if (std::memcmp(hsi + at, &m_originalHSI[at], 3) == 0) continue;
          changed = true;
          const glowtalk::Yuv now = glowtalk::RgbToFrame(glowtalk::HsiToRgb(HsiAt(hsi + at)));
          // The baseline takes the same path through RGB as the new value, so only the difference
          // between the two reaches the frame: luma 150 with 171.6 now and 149.8 before becomes
          // 172.
          const glowtalk::Yuv was = glowtalk::RgbToFrame(glowtalk::HsiToRgb(HsiAt(&m_originalHSI[at])));
          unsigned char& Yb = luma[static_cast<size_t>(y) * m_nWidth + x];
          Yb = static_cast<unsigned char>(pixels::ClampByte(static_cast<int>(std::lround(Yb + now.y - was.y))));
          du += now.u - was.u;
          dv += now.v - was.v;
        }
      }
      if (!changed) continue;
      unsigned char* pair = chroma + static_cast<size_t>(by / 2) * m_nWidth + bx;
      // The sum is divided by all four pixels, with unchanged ones counting as zero: a single
      // pixel whose V moved by 8 shifts the shared value by 2.
      pair[0] = static_cast<unsigned char>(pixels::ClampByte(static_cast<int>(std::lround(pair[0] + dv / 4))));
      pair[1] = static_cast<unsigned char>(pixels::ClampByte(static_cast<int>(std::lround(pair[1] + du / 4))));
    }
  }
  // The texture now holds the result; a second write-back must not apply the
  // same change again.
  std::memcpy(m_originalHSI.data(), hsi, m_originalHSI.size());
  return 0;
}

// Copies m_texture as it stands. Whitening shows up in it only after ConvertHSItoYUV; without that
// call the loaded frame comes back.
int GPUBeautyFace::CopyMemYUVfromSrcTexture(void* Y, void* UV, int /*fd*/) {
  if (!Ready("CopyMemYUVfromSrcTexture") || !m_bLoaded || Y == nullptr || UV == nullptr) return -1;
  const size_t lumaSize = static_cast<size_t>(m_nWidth) * m_nHeight;
  std::memcpy(Y, m_texture.data(), lumaSize);
  std::memcpy(UV, m_texture.data() + lumaSize, lumaSize / 2);
  return 0;
}

int GPUBeautyFace::CopyMemYUVfromSrcTextureLarge(void* Y, void* UV, int fd, int /*count*/) {
  if (ConvertHSItoYUV() != 0) return -1;
  return CopyMemYUVfromSrcTexture(Y, UV, fd);
}

void GPUBeautyFace::SlimFaces(unsigned char* Y, unsigned char* UV, const FACE_INFO_t* faces,
                              int count) {
  const size_t lumaSize = static_cast<size_t>(m_nWidth) * m_nHeight;
  const unsigned char* srcY = m_bLoaded ? m_texture.data() : Y;
  const unsigned char* srcUV = m_bLoaded ? m_texture.data() + lumaSize : UV;
  // Sampling needs an untouched copy: the output goes into Y and UV, and reading from them would
  // pick up pixels that were already shifted.
  std::vector<unsigned char> copy(srcY, srcY + lumaSize);
  copy.insert(copy.end(), srcUV, srcUV + lumaSize / 2);
  // With a frame loaded, the caller's planes are first replaced by m_texture in full, so pixels
  // outside the faces come from there as well.
  if (srcY != Y) std::memcpy(Y, srcY, lumaSize);
  if (srcUV != UV) std::memcpy(UV, srcUV, lumaSize / 2);
  const unsigned char* cY = copy.data();
  const unsigned char* cUV = copy.data() + lumaSize;

  for (int i = 0; i < count; ++i) {
    // The ratio is the slimming strength: 0 leaves the face alone (no steady
    // face yet), 1 slims fully; a turned face gets a lower ratio.
    const float ratio = std::min(faces[i].slimmerRatio, 1.0f);
    // Written as a negated comparison so that a NaN ratio is skipped too.
    if (!(ratio > 0.0f)) continue;
    const glowtalk::Ellipse e = glowtalk::FaceEllipse(faces[i], m_nWidth, m_nHeight);
    if (!e.valid) continue;
    // The lower half of the face: each row pulls its content toward the
    // centre column, most at mid-height, nothing at the eye line and chin.
    const int top = std::max(0, e.cy), bottom = std::min(m_nHeight - 1, e.cy + e.b);
    for (int y = top; y <= bottom; ++y) {
      // Runs from 0 at the centre row to 1 at the bottom of the ellipse; the sine below is then
      // zero at both ends and peaks at 0.5, where k is 0.12 for a ratio of 1.
      const float t = static_cast<float>(y - e.cy) / static_cast<float>(std::max(1, e.b));
      const float k = kSlimSqueeze * ratio * std::sin(3.14159265f * t);
      // Half-width of the ellipse in this row: a horizontal radius of 80 at t = 0.5 gives 80 *
      // 0.866, cut to 69.
      const int half = static_cast<int>(e.RadiusToward(e.cx + 1, e.cy) * std::sqrt(std::max(0.0f, 1.0f - t * t)));
      // Very narrow rows near the bottom are left alone, which also keeps source from dividing by
      // zero.
      if (half < 2) continue;
      // Column to read for an output column dx from the centre. Reading further out moves content
      // inward: with half 70 and k 0.12, dx 35 reads from 37.1. The shift is zero at the centre
      // and at dx = half, so the face joins its surroundings without a step.
      const auto source = [&](int dx) {
        const float u = static_cast<float>(std::abs(dx)) / half;
        return e.cx + dx * (1.0f + k * (1.0f - u));
      };
      for (int x = std::max(0, e.cx - half); x <= std::min(m_nWidth - 1, e.cx + half); ++x) {
        Y[static_cast<size_t>(y) * m_nWidth + x] =
            SampleRow(cY + static_cast<size_t>(y) * m_nWidth, m_nWidth, 1, source(x - e.cx));
      }
      // A chroma row serves two luma rows, so it is warped once, on the even one.
      if ((y & 1) != 0) continue;
      const unsigned char* row = cUV + static_cast<size_t>(y / 2) * m_nWidth;
      unsigned char* out = UV + static_cast<size_t>(y / 2) * m_nWidth;
      for (int x = std::max(0, e.cx - half) & ~1; x <= std::min(m_nWidth - 2, e.cx + half); x += 2) {
        // Halving turns a pixel column into a pair index; the step of 2 then keeps each of the two
        // channels to itself.
        const float s = source(x - e.cx) / 2.0f;
        out[x] = SampleRow(row, m_nWidth / 2, 2, s);
        out[x + 1] = SampleRow(row + 1, m_nWidth / 2, 2, s);
      }
    }
  }
}

int GPUBeautyFace::FaceProcessMultiface(void* Y, void* UV, int /*mode*/, FACE_INFO_t* faces,
                                        int count, int /*fd*/) {
  if (!Ready("FaceProcessMultiface") || Y == nullptr || UV == nullptr) return -1;
  if (count > 0 && faces == nullptr) return -1;
  SlimFaces(static_cast<unsigned char*>(Y), static_cast<unsigned char*>(UV), faces, count);
  return 0;
}

int GPUBeautyFace::FaceProcessLarge(void* Y, void* UV, int width, int height, int fd,
                                    FACE_INFO_t* faces, int count, int mode) {
  // The size must equal the one given at set-up, because the row offsets are computed from the
  // stored width.
  if (!Ready("FaceProcessLarge") || width != m_nWidth || height != m_nHeight) return -1;
  return FaceProcessMultiface(Y, UV, mode, faces, count, fd);
}

int GPUBeautyFace::RadialRectification(void* Y, void* UV, int /*fd*/, int /*parameter*/) {
  if (!Ready("RadialRectification") || Y == nullptr || UV == nullptr) return -1;
  return 0;
}

int GPUBeautyFace::Rectification(void* Y, void* UV, int /*degree*/, int /*fd*/) {
  if (!Ready("Rectification") || Y == nullptr || UV == nullptr) return -1;
  return 0;
}

}  // namespace android
