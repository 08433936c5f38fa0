// The hardware path's workers: the decoded NV12 pictures turned, cut to 16:9,
// scaled to the working size and widened to the 4:4:4 planes (case 1), and
// the turned main picture made the colour image (case 3), all with libyuv.
#include <sys/prctl.h>

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/cpu_id.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"

namespace android {

using depthmap::ServiceLog;

namespace {

constexpr int kFrameAlignment = 16;
constexpr int kShouldNotBeHere = 452;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

libyuv::RotationMode RotationOf(uint32_t rotationType) {
  switch (rotationType) {
    case 1: return libyuv::kRotate270;
    case 2: return libyuv::kRotate180;
    case 3: return libyuv::kRotate90;
    default: return libyuv::kRotate0;
  }
}

bool Turned(libyuv::RotationMode mode) { return mode == libyuv::kRotate90 || mode == libyuv::kRotate270; }

// An I420 picture laid out as the workers keep it: Y, then U and V of
// ((w + 1) / 2) x ((h + 1) / 2) samples.
struct I420View {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int width, height, chromaStride;
  static I420View Of(uint8_t* base, int width, int height) {
    const size_t luma = size_t(width) * size_t(height);
    const int chromaStride = (width + 1) / 2;
    const size_t chroma = size_t(chromaStride) * size_t((height + 1) / 2);
    return I420View{base, base + luma, base + luma + chroma, width, height, chromaStride};
  }
  static size_t Bytes(int width, int height) {
    return size_t(width) * size_t(height) + 2 * size_t((width + 1) / 2) * size_t((height + 1) / 2);
  }
};

struct MallocFree {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Temporary = std::unique_ptr<uint8_t, MallocFree>;

}  // namespace

// Worker case 1. The source is an NV12 picture of srcWidth x srcHeight, the
// target room for the turned I420 picture, which is left holding its 16:9
// frame (srcWidth x srcHeight updated to it); the result goes to the 4:4:4
// planes of mWidth x mHeight. A failure sets mDecodeFailed and leaves the
// planes as they were.
void LightDualLens::threadFuncCase2(void* raw) {
  prctl(PR_SET_NAME, "DualLensRotation", 0, 0, 0);
  auto* param = static_cast<tagThreadParamStr*>(raw);
  const auto start = std::chrono::steady_clock::now();
  ZLOGI(ServiceLog(), "threadFuncCase2: (%s) (%d- %d degree)", param->isSub ? "Sub" : "Main", param->type,
        int(param->rotationType) * 90);
  if (!param->source || !param->target || !param->planes) return;
  const int w = param->srcWidth, h = param->srcHeight;
  const libyuv::RotationMode mode = RotationOf(param->rotationType);
  // The turned size follows the angle, so a turn never writes rows longer
  // than the target's stride.
  const int rw = Turned(mode) ? h : w, rh = Turned(mode) ? w : h;
  if (w <= 0 || h <= 0 || (w & 1) || (h & 1) || mWidth == 0 || mHeight == 0) {
    ZLOGE(ServiceLog(), "threadFuncCase2: unusable picture %d x %d", w, h);
    mDecodeFailed = true;
    return;
  }
  libyuv::MaskCpuFlags(-1);
  const I420View turned = I420View::Of(param->target, rw, rh);
  auto step = std::chrono::steady_clock::now();
  libyuv::NV12ToI420Rotate(param->source, w, param->source + size_t(w) * size_t(h), (w + 1) & ~1, turned.y, rw,
                           turned.u, turned.chromaStride, turned.v, turned.chromaStride, w, h, mode);
  ZLOGI(ServiceLog(), "threadFuncCase2: Rotate Done %d %d %.3f ms", rw, rh, MillisecondsSince(step));

  const int frameHeight = rw / kFrameAlignment * 9;
  if (rw % kFrameAlignment != 0 || frameHeight > rh) {
    ZLOGE(ServiceLog(), "Should not be here! Do something %d", kShouldNotBeHere);
    mDecodeFailed = true;
    return;
  }
  param->srcWidth = rw;
  param->srcHeight = frameHeight;
  // The frame (the top rows) becomes a picture of its own: its chroma rows
  // move up behind its luma rows, so the target holds an I420 picture of
  // exactly rw x frameHeight, as the colour conversion reads it later.
  const I420View framed = I420View::Of(param->target, rw, frameHeight);
  const size_t chromaBytes = size_t(framed.chromaStride) * size_t((frameHeight + 1) / 2);
  std::memmove(framed.u, turned.u, chromaBytes);  // ends before turned.v
  std::memmove(framed.v, turned.v, chromaBytes);

  step = std::chrono::steady_clock::now();
  I420View scaled = framed;
  Temporary scaledBuffer;
  if (rw != mWidth || frameHeight != mHeight) {
    scaledBuffer.reset(static_cast<uint8_t*>(std::malloc(I420View::Bytes(mWidth, mHeight))));
    if (!scaledBuffer) {
      ZLOGE(ServiceLog(), "Temp Buffer for scaling down from decoded image data: out of memory");
      mDecodeFailed = true;
      return;
    }
    scaled = I420View::Of(scaledBuffer.get(), mWidth, mHeight);
    libyuv::I420Scale(framed.y, rw, framed.u, framed.chromaStride, framed.v, framed.chromaStride, rw, frameHeight,
                      scaled.y, mWidth, scaled.u, scaled.chromaStride, scaled.v, scaled.chromaStride, mWidth, mHeight,
                      libyuv::kFilterBilinear);
  }
  ZLOGI(ServiceLog(), "threadFuncCase2: Scale Done %d %d %.3f ms freeLater(%d)", int(mWidth), int(mHeight),
        MillisecondsSince(step), scaledBuffer ? 1 : 0);

  step = std::chrono::steady_clock::now();
  const size_t pixels = size_t(mWidth) * mHeight;
  uint8_t* planeY = param->planes;
  uint8_t* planeU = planeY + pixels;
  uint8_t* planeV = planeU + pixels;
  for (int r = 0; r < mHeight; ++r) std::memcpy(planeY + size_t(r) * mWidth, scaled.y + size_t(r) * mWidth, mWidth);
  for (int r = 0; r < mHeight; ++r)
    for (int c = 0; c < mWidth; ++c) {
      const size_t at = size_t(r) * mWidth + size_t(c);
      const size_t half = size_t(r / 2) * size_t(scaled.chromaStride) + size_t(c / 2);
      planeU[at] = scaled.u[half];
      planeV[at] = scaled.v[half];
    }
  ZLOGI(ServiceLog(), "threadFuncCase2: I420->YUV444 Done %d %d %.3f ms", int(mWidth), int(mHeight),
        MillisecondsSince(step));
  ZLOGI(ServiceLog(), "threadFuncCase2: Total %.3f ms", MillisecondsSince(start));
}

// Worker case 3: the turned I420 main picture of srcWidth x srcHeight becomes
// the colour image's pixels (3 bytes a pixel, dstWidth x dstHeight, no larger
// than the source). The colour image counts as ready on every way out.
void LightDualLens::threadFuncCase4(void* raw) {
  prctl(PR_SET_NAME, "Rotate&ColorConversion", 0, 0, 0);
  auto* param = static_cast<tagThreadParamStr*>(raw);
  struct ReadyOnExit {
    LightDualLens* engine;
    ~ReadyOnExit() {
      Mutex::Autolock hold(engine->mStateLock);
      engine->mMainColorReady = true;
      engine->mMainColorCond.broadcast();
    }
  } ready{this};
  const int w = param->srcWidth, h = param->srcHeight;
  if (!param->source || !param->target || w <= 0 || h <= 0 || param->dstWidth <= 0 || param->dstHeight <= 0 ||
      param->dstWidth > w || param->dstHeight > h) {
    ZLOGE(ServiceLog(), "threadFuncCase4: nothing to convert");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  I420View picture = I420View::Of(param->source, w, h);
  Temporary turnedBuffer;
  if (param->rotationType == 2 || param->rotationType == 3) {
    turnedBuffer.reset(static_cast<uint8_t*>(std::malloc(I420View::Bytes(w, h))));
    if (!turnedBuffer) {
      ZLOGE(ServiceLog(), "Temp for rotated to 180 degree: out of memory");
      return;
    }
    const I420View turned = I420View::Of(turnedBuffer.get(), w, h);
    libyuv::I420Rotate(picture.y, w, picture.u, picture.chromaStride, picture.v, picture.chromaStride, turned.y, w,
                       turned.u, turned.chromaStride, turned.v, turned.chromaStride, w, h, libyuv::kRotate180);
    picture = turned;
  }
  const double rotation = MillisecondsSince(start);
  const auto step = std::chrono::steady_clock::now();
  // The decoder delivers JPEG's full-range YCbCr: the full-range matrix,
  // or black would turn grey and white stay short of white.
  libyuv::J420ToRGB24(picture.y, w, picture.u, picture.chromaStride, picture.v, picture.chromaStride, param->target,
                      3 * param->dstWidth, param->dstWidth, param->dstHeight);
  ZLOGI(ServiceLog(), "threadFuncCase4: In RGBA %d %d Rot(%.3f ms) toRGB(%.3f ms) total(%.3f ms)", param->dstWidth,
        param->dstHeight, rotation, MillisecondsSince(step), MillisecondsSince(start));
}

}  // namespace android
