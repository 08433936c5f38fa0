// The software frame's pixel work on an 800 x 480 RGB565 frame, as the frame
// paths call it on a fresh frame each time: moving a block inside the frame
// (the inset moved to its layer position; here the whole frame shifted by
// 16 pixels right and down) against memmove of the same rows, and blending
// an 800 x 480 picture with an alpha plane over the frame against cairo's
// OVER of the same picture (premultiplied ARGB32) onto an RGB16_565 surface.
#include <cairo.h>

#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "guidemid/midview_pixels.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kShift = 16;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

using Frame = std::vector<uint16_t>;

Frame NoiseFrame(uint32_t seed) {
  std::mt19937 random(seed);
  Frame frame(kPixels);
  for (uint16_t& pixel : frame) pixel = uint16_t(random());
  return frame;
}

benchratio::FreshInputs<Frame>& Frames() {
  static benchratio::FreshInputs<Frame> frames(NoiseFrame(1), kPixels * 2, [](const Frame& f) { return f; });
  return frames;
}

// The picture blended: noise colours, alpha 0-40 (transparent, blended and opaque pixels).
struct Picture {
  Frame pixels = NoiseFrame(2);
  std::vector<uint8_t> alpha = std::vector<uint8_t>(kPixels);
  std::vector<uint32_t> argb = std::vector<uint32_t>(kPixels);  // the same, premultiplied for cairo
  Picture() {
    std::mt19937 random(3);
    for (size_t i = 0; i < kPixels; ++i) {
      alpha[i] = uint8_t(random() % 41);
      const uint32_t a = alpha[i] >= 31 ? 255 : alpha[i] * 255 / 32;
      const uint32_t r = (pixels[i] >> 11) << 3, g = ((pixels[i] >> 5) & 63) << 2, b = (pixels[i] & 31) << 3;
      argb[i] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
    }
  }
};

const Picture& ThePicture() {
  static const Picture picture;
  return picture;
}

void BM_MidViewMoveBlock(benchmark::State& state) {
  Frames();
  for (auto _ : state) {
    Frame& frame = Frames().Next();
    if (MidView_MoveBlock(reinterpret_cast<uint8_t*>(frame.data()), kShift, kShift, kWidth, kHeight, 0, 0, kWidth,
                          kHeight, 2) != 1) {
      state.SkipWithError("move refused");
    }
    benchmark::DoNotOptimize(frame.data());
  }
}

void BM_MemmoveRows(benchmark::State& state) {
  Frames();
  for (auto _ : state) {
    Frame& frame = Frames().Next();
    for (int row = kHeight - 1 - kShift; row >= 0; --row) {
      std::memmove(frame.data() + size_t(row + kShift) * kWidth + kShift, frame.data() + size_t(row) * kWidth,
                   size_t(kWidth - kShift) * 2);
    }
    benchmark::DoNotOptimize(frame.data());
  }
}

void BM_MidViewBlendImage(benchmark::State& state) {
  const Picture& picture = ThePicture();
  MidImage source{};
  source.bytesPerPixel = 2;
  source.stride = kWidth * 2;
  source.width = kWidth;
  source.height = kHeight;
  source.bitsPerPixel = 16;
  source.pixelSize = int32_t(kPixels * 2);
  source.alphaSize = int32_t(kPixels);
  source.pixels = const_cast<uint16_t*>(picture.pixels.data());
  source.alpha = const_cast<uint8_t*>(picture.alpha.data());
  const int32_t rect[4] = {0, 0, kWidth - 1, kHeight - 1};
  for (auto _ : state) {
    Frame& frame = Frames().Next();
    MidImage target = source;
    target.alpha = nullptr;
    target.alphaSize = 0;
    target.pixels = frame.data();
    MidView_BlendImage(&target, &source, rect, rect);
    benchmark::DoNotOptimize(frame.data());
  }
}

void BM_CairoOver(benchmark::State& state) {
  const Picture& picture = ThePicture();
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.argb.data())), CAIRO_FORMAT_ARGB32, kWidth, kHeight,
      kWidth * 4);
  for (auto _ : state) {
    Frame& frame = Frames().Next();
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                                                  CAIRO_FORMAT_RGB16_565, kWidth, kHeight, kWidth * 2);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    benchmark::DoNotOptimize(frame.data());
  }
  cairo_surface_destroy(source);
}

BENCHMARK(BM_MidViewMoveBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemmoveRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MidViewBlendImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoOver)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_MidViewMoveBlock", "BM_MemmoveRows"}, {"BM_MidViewBlendImage", "BM_CairoOver"}});
}
