// Dual-camera photos for the engine's tests: a hybrid JPEG written into a
// temporary root, and an engine pointed at it.
#pragma once

#include <gtest/gtest.h>
#include <hybridjpeg/HybridJpeg.h>
#include <platform/root_testing.h>
#include <utils/RefBase.h>

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "engine/LightDualLens.h"

namespace depthmap::testing {

inline constexpr const char* kPhotoPath = "/sdcard/DCIM/Camera/IMG_0001.jpg";

// The astronaut with fixed noise, as RGB for the JPEG writer.
hybridjpeg::RgbImage PhotoPixels(int width, int height);
// One grey level throughout.
hybridjpeg::RgbImage GreyPixels(int width, int height, uint8_t level);
// The pixels libjpeg-turbo decodes from a JPEG, as packed RGB.
hybridjpeg::RgbImage DecodeRgb(const hybridjpeg::Bytes& jpeg);

// The 96-byte key table of the tests and the key and IV the service picks
// from it: key from index 0 forward by 1, 1, 2; IV from 95 backward by 3, 1, 2.
std::vector<uint8_t> KeyTable();
void KeyAndIv(std::vector<uint8_t>* key, std::vector<uint8_t>* iv);
// Writes the key table where the service looks for it by default.
void InstallKeyFile();
// AES-256-CBC by OpenSSL over the whole 16-byte blocks; the tail stays plain.
hybridjpeg::Bytes EncryptWholeBlocks(hybridjpeg::Bytes data);

class PhotoTest : public ::testing::Test {
 public:
  // Writes `photo` to kPhotoPath inside the root and makes a fresh engine for it.
  android::sp<android::LightDualLens> Engine(const hybridjpeg::Bytes& photo);
  hybridjpeg::Bytes ReadPhoto() const;
  std::string DevicePath(const std::string& systemPath) const;
  void WriteFile(const std::string& systemPath, const hybridjpeg::Bytes& bytes) const;

  platform::ScopedRoot root;
};

}  // namespace depthmap::testing
