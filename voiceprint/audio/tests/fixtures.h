// Reads the committed audio fixtures (testdata/make_fixtures.sh).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voxtest {

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  // Falls back to the current directory when the variable is unset.
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/voiceprint/audio/testdata/" + name;
  std::ifstream in(path, std::ios::binary);
  // A missing file marks the test as failed but does not stop it; the caller then gets an empty
  // vector.
  EXPECT_TRUE(in.good()) << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<int16_t> ReadSamples(const std::string& name) {
  const std::vector<uint8_t> raw = ReadFixture(name);
  // Two bytes make a sample, low byte first; an odd last byte is dropped.
  std::vector<int16_t> samples(raw.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
  return samples;
}

// Power of one frequency by the Goertzel recurrence, as amplitude.
inline double ToneAmplitude(const std::vector<int16_t>& x, size_t from, double frequency, double rate) {
  const double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  // The start must lie before the end of x, or the division below has no valid length.
  const size_t n = x.size() - from;
  for (size_t i = from; i < x.size(); ++i) {
    const double s = x[i] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // A tone of amplitude A over n samples gives a magnitude near A * n / 2, hence the factor 2 / n.
  // Rounding can push the power slightly below zero.
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

// The floor turns a ratio of 0 into -240 dB instead of minus infinity.
inline double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

}  // namespace voxtest
