// JPEG pictures made for the tests with libjpeg-turbo (the reference the
// decoder is compared with), and libjpeg-turbo's own readings of them: the
// raw component planes (no upsampling) and RGB without fancy upsampling.
#pragma once

#include <cstdint>
#include <vector>

namespace jpegtest {

struct Options {
  int width = 17;
  int height = 9;
  int components = 3;     // 3 YCbCr or 1 grayscale
  int lumaH = 2, lumaV = 2;  // chroma components are 1 x 1
  int restartRows = 0;    // restart interval in MCU rows, 0 none
  int quality = 85;
  bool progressive = false;
  bool scanPerComponent = false;  // sequential, one (non-interleaved) scan per component
  // The pixels to encode, RGB (width x height x 3, e.g. a photograph read by
  // Photo); null for the made picture. A grey encoding takes their luma.
  const std::vector<uint8_t>* rgb = nullptr;
};

// The picture given, or one with smooth and sharp colour changes, encoded.
std::vector<uint8_t> Encode(const Options& options);

// A photograph of the repository's real-photo set
// (HumanEngine/testdata/realphotos; HANDSET_SOURCE_DIR names the source
// folder): its file, or empty when it cannot be read.
std::vector<uint8_t> PhotoFile(const char* name);
// The RGB pixels of the top-left width x height of a photograph's (colour)
// file.
std::vector<uint8_t> PhotoCrop(const std::vector<uint8_t>& jpeg, int width, int height);

struct RawPlanes {
  int width = 0, height = 0;
  // Per component: its samples at its own resolution, rowStride[c] per row.
  std::vector<std::vector<uint8_t>> planes;
  std::vector<int> rowStride, h, v;
  int maxH = 1, maxV = 1;
};
RawPlanes DecodeRaw(const std::vector<uint8_t>& jpeg);
// RGB (or grey) samples, 3 (or 1) per pixel, without fancy upsampling; the
// width too where asked.
std::vector<uint8_t> DecodeRgb(const std::vector<uint8_t>& jpeg, int* components, int* width = nullptr);

}  // namespace jpegtest
