// Test-only: JPEG files made and read by libjpeg-turbo directly, so codec
// tests compare against a reference that does not go through the code under
// test, and smooth test pictures that JPEG keeps within a few levels.
#pragma once

#include <cstdint>
#include <vector>

namespace jpegfixture {

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;            // 1 gray, 3 BGR
  std::vector<uint8_t> pixels; // rows of width * channels bytes
};

// A smooth gradient picture whose every pixel differs from its neighbours.
Picture Gradient(int width, int height, int channels);

// Encodes with libjpeg-turbo at the given quality (BGR input for 3 channels).
// A non-zero orientation adds an EXIF block with that orientation tag.
std::vector<uint8_t> Encode(const Picture& picture, int quality, int exif_orientation = 0);

// Decodes with libjpeg-turbo into BGR (3) or gray (1); false on any damage.
bool Decode(const std::vector<uint8_t>& jpeg, int channels, Picture* out);

// Largest absolute difference of two pictures of equal shape (-1 when the shapes differ).
int MaxAbsDiff(const Picture& a, const uint8_t* pixels, int width, int height, int channels, int step);

}  // namespace jpegfixture
