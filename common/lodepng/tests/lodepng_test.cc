/*
 * Checks the PNG calls through real files in the test's temporary folder: a picture written and
 * read back must match byte for byte, and bad input must give a known error with the outputs
 * cleared.
 */
#include "lodepng.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Names of this process's own, so two runs of the suite never share a file.
std::string TempPath(const char* name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

TEST(Lodepng, RgbaFileRoundTripKeepsEveryByteAndTheRowOrder) {
  const unsigned w = 5, h = 3;
  std::vector<unsigned char> pixels(w * h * 4);
  // 37 is odd, so the pattern does not repeat within 256 bytes. All 60 bytes of the 5 x 3 picture
  // differ, and a swapped row or channel shows.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + 11);
  const std::string path = TempPath("lodepng_round_trip.png");
  ASSERT_EQ(0u, lodepng_encode32_file(path.c_str(), pixels.data(), w, h));

  unsigned char* decoded = nullptr;
  unsigned dw = 0, dh = 0;
  ASSERT_EQ(0u, lodepng_decode32_file(&decoded, &dw, &dh, path.c_str()));
  EXPECT_EQ(w, dw);
  EXPECT_EQ(h, dh);
  EXPECT_EQ(pixels, std::vector<unsigned char>(decoded, decoded + w * h * 4));
  std::free(decoded);
  std::remove(path.c_str());
}

TEST(Lodepng, UnreadableInputGivesAnErrorAndNoPixels) {
  const std::string missing = TempPath("lodepng_missing.png");
  const std::string garbage = TempPath("lodepng_garbage.png");
  FILE* f = std::fopen(garbage.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Starts with the PNG signature, so the decoder has to fail on what follows it.
  std::fputs("\x89PNG\r\n\x1a\n but then nothing sensible", f);
  std::fclose(f);

  for (const std::string& path : {missing, garbage}) {
    // Values other than null and 0, so the checks below prove that the call itself reset the
    // outputs.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    unsigned w = 7, h = 7;
    unsigned error = lodepng_decode32_file(&out, &w, &h, path.c_str());
    EXPECT_NE(0u, error) << path;
    EXPECT_STRNE("unknown error code", lodepng_error_text(error));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0u, w);
    EXPECT_EQ(0u, h);
  }
  std::remove(garbage.c_str());

  const unsigned char one[4] = {1, 2, 3, 4};
  // The zero width is refused before a file is opened, so `garbage` is not created again after its
  // removal.
  EXPECT_NE(0u, lodepng_encode32_file(garbage.c_str(), one, 0, 1));
  // Valid pixels with a folder that does not exist, so the error comes from the write.
  EXPECT_NE(0u, lodepng_encode32_file("/nonexistent-folder/x.png", one, 1, 1));
}

}  // namespace
