#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>

#include "hybridjpeg/HybridJpeg.h"

namespace hybridjpeg {

Bytes PlainJpeg(int width, int height, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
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
  cinfo.write_JFIF_header = FALSE;
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  Bytes row(size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned y = cinfo.next_scanline;
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3 + 0] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
      row[size_t(x) * 3 + 1] = uint8_t(y * 255 / (height > 1 ? unsigned(height - 1) : 1));
      row[size_t(x) * 3 + 2] = uint8_t((x + y) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes jpeg(out, out + outSize);
  std::free(out);
  return jpeg;
}

}  // namespace hybridjpeg
