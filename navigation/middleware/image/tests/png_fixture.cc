/*
 * Builds PNG files in memory with libpng and reads them back through its simplified API, giving
 * tests both the input and the expected answer. Encode computes samples from position and channel,
 * packs them to the requested depth and lets libpng pass the finished bytes to a callback that
 * collects them in a vector. ReferenceDecode has such a file expanded to 8-bit RGBA and packs it
 * to RGB565 and 5-bit alpha. The samples are not random, so equal options give equal pictures.
 */
#include "png_fixture.h"

#include <png.h>

#include <stdexcept>

namespace pngtest {
namespace {

// libpng delivers the file in consecutive pieces, so adding each at the end rebuilds it. The io
// pointer is the vector given to png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing is buffered, but a null flush callback would make libpng use its default, which treats
// the io pointer as a FILE.
void Flush(png_structp) {}

int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
  }
}

}  // namespace

std::vector<uint8_t> Encode(const Options& o) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the picture");
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(o.width), static_cast<png_uint_32>(o.height), o.bitDepth,
               o.colourType, o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Also serves below as the palette flag: 16 for a 4-bit palette, 0 for other colour types.
  const int entries = o.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << o.bitDepth : 0;
  std::vector<png_color> palette;
  for (int i = 0; i < entries; ++i) {
    // The casts wrap modulo 256: entry 7 is 3, 178, 255.
    palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 73)});
  }
  if (entries > 0) png_set_PLTE(png, info, palette.data(), entries);
  // png_image takes 16-bit samples without a colour space for linear light;
  // marked sRGB they are read as the 8-bit ones are.
  if (o.bitDepth == 16) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (o.transparency) {
    // Entry 0 is clear and entry 1 half transparent; entries beyond the tRNS list are opaque.
    png_byte clear[] = {0, 128};
    png_color_16 key{};
    key.gray = 1;
    key.red = 255, key.green = 0, key.blue = 255;
    if (entries > 0) png_set_tRNS(png, info, clear, 2, nullptr);
    else png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);

  const int channels = Channels(o.colourType);
  const int maxSample = (1 << o.bitDepth) - 1;
  const int sampleLimit = entries > 0 ? entries - 1 : maxSample;
  const int bytesPerSample = o.bitDepth == 16 ? 2 : 1;
  // rowPointers points into these rows, so they must live, unresized, until png_write_image is
  // done.
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(o.height));
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < o.height; ++y) {
    std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
    // The zero fill matters for low depths, whose samples are ORed in.
    row.assign(static_cast<size_t>(o.width * channels * bytesPerSample + 8), 0);
    for (int x = 0; x < o.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int n = (x * 29 + y * 53 + c * 97) % 256;
        const int k = x * channels + c;
        if (o.bitDepth == 16) {
          // byte x 257, with the magenta key colour and 0 / 255 alpha now and then
          const int value = n * 257;
          // High byte first, as PNG stores it. Both bytes equal n: 29 becomes 0x1D1D.
          row[2 * static_cast<size_t>(k)] = static_cast<png_byte>(value >> 8);
          row[2 * static_cast<size_t>(k) + 1] = static_cast<png_byte>(value);
        } else if (o.bitDepth == 8) {
          row[static_cast<size_t>(k)] = static_cast<png_byte>(entries > 0 ? n % entries : (x == 0 && c == channels - 1) ? 255 : n);
        } else {
          const int value = n % (sampleLimit + 1);
          const int bit = k * o.bitDepth;
          // The leftmost sample takes the highest bits: at 2 bits, k = 5 starts at bit 10, so byte
          // 1, shifted left by 4.
          row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(value << (8 - o.bitDepth - bit % 8));
        }
      }
    }
    // The formula keeps green 97 above red modulo 256, so it never yields 255, 0, 255 by itself.
    if (o.transparency && entries == 0 && o.bitDepth == 8 && o.colourType == PNG_COLOR_TYPE_RGB && o.width > 2) {
      row[3] = 255, row[4] = 0, row[5] = 255;  // pixel 1 takes the key colour
    }
    rowPointers.push_back(row.data());
  }
  png_write_image(png, rowPointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool ReferenceDecode(const std::vector<uint8_t>& data, Packed* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  // Replaces the file's own format and must precede PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.clear();
  out->alpha.clear();
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Low bits are dropped, not rounded: 200, 100, 50 becomes 25, 25, 6, or 0xCB26.
    out->pixels.push_back(static_cast<uint16_t>((rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | rgba[i + 2] >> 3));
    out->alpha.push_back(static_cast<uint8_t>(rgba[i + 3] >> 3));
  }
  return true;
}

}  // namespace pngtest
