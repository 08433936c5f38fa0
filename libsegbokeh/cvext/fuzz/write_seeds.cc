// Writes the seed corpus of the memory load fuzz target into the given
// folder: libjpeg-turbo JPEGs (colour, grey, Adobe CMYK, one cut short) and a
// bitmap. Run by hand when the seeds should change.
#include <cstdio>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "CmykJpeg.h"
#include "jpeg_fixture.h"

namespace {

void Write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<uint8_t> colour = jpegfixture::Encode(jpegfixture::Gradient(24, 16, 3), 90);
  Write(folder, "colour_24x16.jpg", colour);
  Write(folder, "grey_16x16.jpg", jpegfixture::Encode(jpegfixture::Gradient(16, 16, 1), 90));
  const uint8_t cmyk[4] = {200, 100, 50, 255};
  Write(folder, "cmyk_16x8.jpg", cvext::testing::SolidCmykJpeg(16, 8, cmyk));
  Write(folder, "truncated_24x16.jpg", std::vector<uint8_t>(colour.begin(), colour.begin() + colour.size() / 2));
  std::vector<uint8_t> bmp;
  cv::imencode(".bmp", cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)), bmp);
  Write(folder, "bitmap_4x4.bmp", bmp);
  return 0;
}
