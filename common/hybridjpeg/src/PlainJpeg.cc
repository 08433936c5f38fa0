/*
 * Encodes RGB pixels to a baseline JPEG in memory with libjpeg; PlainJpeg paints a gradient and
 * hands it to JpegFromRgb. cstdio comes first because jpeglib.h needs FILE and size_t.
 */
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>

#include "hybridjpeg/HybridJpeg.h"

namespace hybridjpeg {

Bytes PlainJpeg(int width, int height, int quality) {
  RgbImage gradient{width, height, Bytes(size_t(width) * size_t(height) * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &gradient.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      // Width 3 gives 0, 127, 255; the divisor 1 avoids dividing by zero for a single column.
      p[0] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = uint8_t((x + y) & 0xFF);
    }
  return JpegFromRgb(gradient, quality);
}

Bytes JpegFromRgb(const RgbImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * size_t(image.height) * 3)
    throw std::invalid_argument("RGB pixels do not match the image size");
  const int width = image.width, height = image.height;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The standard handler ends the process on a fatal libjpeg error.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Must follow jpeg_set_defaults, which turns the header on for this colour space.
  cinfo.write_JFIF_header = FALSE;
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<uint8_t*>(&image.rgb[size_t(cinfo.next_scanline) * size_t(width) * 3])};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer and size are final after jpeg_finish_compress; destroying the compressor does not
  // free the buffer.
  Bytes jpeg(out, out + outSize);
  std::free(out);
  return jpeg;
}

}  // namespace hybridjpeg
