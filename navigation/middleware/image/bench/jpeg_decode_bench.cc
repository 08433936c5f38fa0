// Decoding a baseline JPEG at quality 85 (4:2:0 and 4:4:4, 800 x 480 and
// 1920 x 1080) into RGB565 pixels, as the decoding front end calls it (a new record and a
// fresh copy of the file each time), against libjpeg-turbo decoding the same bytes straight to
// JCS_RGB565 with its accurate integer inverse DCT and without fancy
// upsampling (chroma replicated, as the decoder does: the same work).
#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "guidemid/midjpeg.h"
#include "jpeg_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Arguments: width, height, luma sampling factor (2: 4:2:0, 1: 4:4:4).
benchratio::FreshInputs<Bytes>& Inputs(const benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int sampling = static_cast<int>(state.range(2));
  static std::vector<std::pair<std::array<int, 3>, benchratio::FreshInputs<Bytes>>> pools;
  const std::array<int, 3> key{width, height, sampling};
  for (auto& pool : pools) {
    if (pool.first == key) return pool.second;
  }
  jpegtest::Options options;
  options.width = width;
  options.height = height;
  options.lumaH = options.lumaV = sampling;
  options.quality = 85;
  const Bytes jpeg = jpegtest::Encode(options);
  pools.emplace_back(key, benchratio::FreshInputs<Bytes>(jpeg, jpeg.size(), [](const Bytes& b) { return b; }));
  return pools.back().second;
}

void BM_MidJpegDecodeRgb565(benchmark::State& state) {
  auto& inputs = Inputs(state);
  for (auto _ : state) {
    const Bytes& jpeg = inputs.Next();
    // The front end begins a new record for each picture (releasing the last).
    if (MidJpeg_Begin() != 1) state.SkipWithError("no record");
    if (MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 0, 0) != 1) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(MidJpeg_GetPixels());
  }
  MidJpeg_Release();
}

void BM_LibjpegDecodeRgb565(benchmark::State& state) {
  auto& inputs = Inputs(state);
  for (auto _ : state) {
    const Bytes& jpeg = inputs.Next();
    // A new picture for each file, as the decoder under test gives its caller.
    std::unique_ptr<uint16_t[]> pixels(new uint16_t[static_cast<size_t>(state.range(0) * state.range(1))]);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB565;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.dither_mode = JDITHER_NONE;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.get() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width);
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void Pictures(benchmark::internal::Benchmark* b) {
  for (int sampling : {2, 1}) b->Args({800, 480, sampling})->Args({1920, 1080, sampling});
  b->ArgNames({"width", "height", "luma"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MidJpegDecodeRgb565)->Apply(Pictures);
BENCHMARK(BM_LibjpegDecodeRgb565)->Apply(Pictures);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_MidJpegDecodeRgb565", "BM_LibjpegDecodeRgb565"}});
}
