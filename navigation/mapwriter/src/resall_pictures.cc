/*
 * Turns lists of pixel colours into 16-bit BMP images and bundles finished images into a table
 * file. Bmp16Colour and Bmp16Mono pack pixels with Rgb565 and share Bmp16, which passes the words
 * and their channel masks to BmpBytes. WriteResallTable takes such byte vectors in list order and
 * writes one table under res/resall/.
 */
#include "mapwriter/resall_pictures.h"

#include "mapwriter/bmp_file.h"
#include "mapwriter/icon_data.h"

namespace mapwriter {
namespace {

constexpr uint32_t kRedMask = 0xF800, kGreenMask = 0x07E0, kBlueMask = 0x001F;

// Drops the low 3, 2 and 3 bits: 255, 128, 0 becomes 0xFC00. Inputs above 255 would spill into the
// neighbouring channel.
uint32_t Rgb565(uint32_t red, uint32_t green, uint32_t blue) { return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3; }

std::vector<uint8_t> Bmp16(int32_t width, int32_t height, std::vector<uint32_t> words) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.depth = 16;
  picture.pixels = std::move(words);
  // The masks must describe the same bit layout that Rgb565 produces.
  picture.masks = {kRedMask, kGreenMask, kBlueMask, 0};
  return BmpBytes(picture);
}

}  // namespace

std::vector<uint8_t> Bmp16Colour(int32_t width, int32_t height, const std::vector<uint32_t>& colours) {
  std::vector<uint32_t> words;
  for (uint32_t c : colours) words.push_back(Rgb565(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
  return Bmp16(width, height, std::move(words));
}

std::vector<uint8_t> Bmp16Mono(int32_t width, int32_t height, const std::vector<uint8_t>& greys) {
  std::vector<uint32_t> words;
  for (uint8_t g : greys) words.push_back(Rgb565(g, g, g));
  return Bmp16(width, height, std::move(words));
}

void WriteResallTable(const DataRoot& root, const std::string& fileName, const std::vector<std::vector<uint8_t>>& pictures) {
  std::vector<FlatPicture> records;
  for (const std::vector<uint8_t>& p : pictures) records.push_back({p, ""});
  root.Write("res/resall/" + fileName, BuildFlatTable(records));
}

}  // namespace mapwriter
