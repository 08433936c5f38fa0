// The photo side of a depth request against reference libraries:
//   memory decode + RGBA -> YUV 4:4:4 of a 4032 x 3024 photo beside
//   cv::imdecode + libyuv's ARGBToI444 (the coefficients differ: speed only);
//   decryption of a 2 MB secondary image beside OpenSSL's EVP.
#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <cvext/MemImage.h>
#include <libyuv/convert_from_argb.h>
#include <openssl/evp.h>
#include <platform/root_testing.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TexturedPhoto.h"
#include "convert/ColorConvert.h"
#include "convert/ImageOps.h"
#include "photo/SecondaryCipher.h"

namespace {

constexpr int kWidth = 4032, kHeight = 3024;

// Encodes the test photo on the first call and hands out the same bytes afterwards. Both decode
// benchmarks fetch it before their timed loop, so the encoding stays out of the figures and both
// sides decode identical input.
const std::vector<uint8_t>& PhotoJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    std::vector<uint8_t> out;
    cv::imencode(".jpg", cvext::testing::TexturedPhoto(cv::Size(kWidth, kHeight)), out, {cv::IMWRITE_JPEG_QUALITY, 92});
    return out;
  }();
  return jpeg;
}

void BM_DecodeToYuv444_Ours(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg();
  const size_t pixels = size_t(kWidth) * kHeight;
  std::vector<uint8_t> rgba(pixels * 4), yuv(pixels * 3);
  for (auto _ : state) {
    IplImage* image = cvLoadImageFromMem(jpeg.data(), int(jpeg.size()), 1);
    // Byte 3 of each pixel keeps the vector's initial zero, which does not matter because the
    // converter reads bytes 0 to 2 only.
    android::copyFromIplImgToRGBA(image, rgba.data());
    M_ImagePlane in{kWidth, kHeight, 0, kWidth * 4, rgba.data()};
    M_ImagePlane out[3];
    for (int p = 0; p < 3; ++p) out[p] = {kWidth, kHeight, 0, kWidth, yuv.data() + p * pixels};
    depthmap::Rgba8888ToYuv444(&in, out);
    cvReleaseImage(&image);
    benchmark::DoNotOptimize(yuv.data());
  }
}

void BM_DecodeToYuv444_OpenCvLibyuv(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg();
  const size_t pixels = size_t(kWidth) * kHeight;
  std::vector<uint8_t> yuv(pixels * 3);
  for (auto _ : state) {
    const cv::Mat bgr = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    cv::Mat bgra;
    // libyuv names its formats by the little-endian word, so its ARGB is B, G, R, A in memory and
    // the three-channel decode has to be widened first.
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    libyuv::ARGBToI444(bgra.data, kWidth * 4, yuv.data(), kWidth, yuv.data() + pixels, kWidth,
                       yuv.data() + 2 * pixels, kWidth, kWidth, kHeight);
    benchmark::DoNotOptimize(yuv.data());
  }
}

constexpr size_t kSecondaryBytes = 2 * 1024 * 1024;

std::vector<uint8_t> KeyTable() {
  std::vector<uint8_t> table(96);
  // The product wraps at 256: entries 0 to 3 are 5, 96, 187 and 22. As 91 is odd, the 96 entries
  // all differ.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 91 + 5);
  return table;
}

void BM_DecryptSecondary_Ours(benchmark::State& state) {
  platform::ScopedRoot root;
  const std::string path = platform::RootPath(depthmap::kDepthKeyDefaultPath);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::vector<uint8_t> table = KeyTable();
  // The temporary stream closes at the end of this statement, so the whole table is in the file
  // before the timed loop starts.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table.data()), table.size());
  std::vector<uint8_t> data(kSecondaryBytes, 0x5C);
  for (auto _ : state) {
    d(data.data(), int(data.size()));  // key file read, key built, decrypted in place
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSecondaryBytes));
}

void BM_DecryptSecondary_OpenSslEvp(benchmark::State& state) {
  std::vector<uint8_t> data(kSecondaryBytes, 0x5C), key(32, 0x11), iv(16, 0x22);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int n = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    // With padding on, the update call would hold back the last block for a final call. 2,097,152
    // bytes are exactly 131,072 blocks of 16, so with padding off one update handles them all.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // Input and output are the same buffer, so each pass after the first decrypts the previous
    // result; the length stays the same.
    EVP_DecryptUpdate(ctx, data.data(), &n, data.data(), int(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSecondaryBytes));
}

BENCHMARK(BM_DecodeToYuv444_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeToYuv444_OpenCvLibyuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptSecondary_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptSecondary_OpenSslEvp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names the own benchmark first and its reference second. The strings repeat the
  // function names that BENCHMARK registers, so a renamed function has to be renamed here too.
  return benchratio::Main(argc, argv,
                          {{"BM_DecodeToYuv444_Ours", "BM_DecodeToYuv444_OpenCvLibyuv"},
                           {"BM_DecryptSecondary_Ours", "BM_DecryptSecondary_OpenSslEvp"}});
}
