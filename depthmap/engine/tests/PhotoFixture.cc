/*
 * Builds the pixels, key material and files that the engine tests work on. Paths given as device
 * paths are mapped into the test's temporary root before anything is written or read. A test hands
 * JPEG bytes to the fixture, which stores them as the photo and returns an engine aimed at it;
 * afterwards the photo is read back for comparison. Key and IV are picked from one computed table,
 * the same one that is installed as a file, so encryption here and a reader of that file start
 * from equal bytes.
 */
#include "PhotoFixture.h"

#include <jpeglib.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "TexturedPhoto.h"

namespace depthmap::testing {

hybridjpeg::RgbImage PhotoPixels(int width, int height) {
  cv::Mat rgb;
  cv::cvtColor(cvext::testing::TexturedPhoto(cv::Size(width, height)), rgb, cv::COLOR_BGR2RGB);
  return {width, height, hybridjpeg::Bytes(rgb.data, rgb.data + rgb.total() * 3)};
}

hybridjpeg::RgbImage GreyPixels(int width, int height, uint8_t level) {
  return {width, height, hybridjpeg::Bytes(size_t(width) * height * 3, level)};
}

// The standard libjpeg error handler ends the process on a fatal error, so a broken JPEG stops the
// test run instead of returning an image.
hybridjpeg::RgbImage DecodeRgb(const hybridjpeg::Bytes& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  hybridjpeg::RgbImage image{int(cinfo.output_width), int(cinfo.output_height), {}};
  image.rgb.resize(size_t(image.width) * image.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Rows are packed without padding, so row y starts at y * width * 3.
    JSAMPROW row = &image.rgb[size_t(cinfo.output_scanline) * image.width * 3];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

std::vector<uint8_t> KeyTable() {
  std::vector<uint8_t> table(96);
  // From i = 5 on the sum passes 255 (5 * 53 + 7 = 272) and the cast keeps its low byte.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(0x3C ^ (i * 53 + 7));
  return table;
}

void KeyAndIv(std::vector<uint8_t>* key, std::vector<uint8_t>* iv) {
  const std::vector<uint8_t> table = KeyTable();
  const int keySteps[] = {1, 1, 2}, ivSteps[] = {3, 1, 2};
  key->clear();
  iv->clear();
  // The indices run 0, 1, 2, 4, 5, 6, 8 and end at 41 for the 32nd key byte. Those of the IV run
  // 95, 92, 91, 89 and end at 65, so both stay inside the 96 entries.
  for (int i = 0, at = 0; i < 32; at += keySteps[i % 3], ++i) key->push_back(table[at]);
  for (int i = 0, at = 95; i < 16; at -= ivSteps[i % 3], ++i) iv->push_back(table[at]);
}

void InstallKeyFile() {
  const std::string path = platform::RootPath("/data/misc/camera/depth_key.bin");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::vector<uint8_t> table = KeyTable();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table.data()), table.size());
}

hybridjpeg::Bytes EncryptWholeBlocks(hybridjpeg::Bytes data) {
  std::vector<uint8_t> key, iv;
  KeyAndIv(&key, &iv);
  // Rounds down to full blocks: 100 bytes give 96 to encrypt and leave 4 plain.
  const int whole = int(data.size() / 16 * 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int written = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
  // Without padding the output is as long as the input, so it fits in place and no final call is
  // needed; written must then equal whole.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, data.data(), &written, data.data(), whole);
  EVP_CIPHER_CTX_free(ctx);
  if (written != whole) throw std::runtime_error("OpenSSL did not encrypt");
  return data;
}

android::sp<android::LightDualLens> PhotoTest::Engine(const hybridjpeg::Bytes& photo) {
  WriteFile(kPhotoPath, photo);
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  engine->mImagePath = kPhotoPath;
  engine->mFileStem = "IMG_0001";
  return engine;
}

std::string PhotoTest::DevicePath(const std::string& systemPath) const { return platform::RootPath(systemPath); }

void PhotoTest::WriteFile(const std::string& systemPath, const hybridjpeg::Bytes& bytes) const {
  const std::string path = DevicePath(systemPath);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete on return.
  // An existing file is truncated first.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// In one read: byte by byte through a stream iterator, reading the photo back
// was a twentieth of the engine tests' time.
hybridjpeg::Bytes PhotoTest::ReadPhoto() const {
  std::ifstream in(DevicePath(kPhotoPath), std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  // A file that cannot be opened and one that cannot be read in full both give an empty result.
  if (size < 0) return {};
  hybridjpeg::Bytes bytes(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return {};
  return bytes;
}

}  // namespace depthmap::testing
