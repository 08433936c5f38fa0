// libjpeg-turbo decodes straight to YCbCr (no RGB round trip); chroma is
// averaged over 2 x 2 blocks while the rows come in.
#include "semiplanar/JpegToSemiPlanar.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct ErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1); }

struct Rows {
  std::vector<unsigned char> row;  // one decoded row, 3 samples a pixel
  std::vector<unsigned> sums;      // chroma sums of the current row pair
};

// Only this frame's libjpeg state lives across the jump; the row buffers are
// the caller's, so nothing with a destructor is skipped.
bool Decode(const uint8_t* jpeg, size_t length, const SemiPlanarPicture& picture, Rows& rows, uint32_t* width,
            uint32_t* height) {
  jpeg_decompress_struct info;
  ErrorExit error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_YCbCr;
  jpeg_start_decompress(&info);
  const uint32_t w = info.output_width, h = info.output_height;
  if (info.output_components != 3 || w > picture.stride || h > picture.scanlines) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  uint8_t* luma = picture.data;
  uint8_t* chroma = picture.data + uint64_t(picture.stride) * picture.scanlines;
  const int cb = picture.cbFirst ? 1 : 2, cr = picture.cbFirst ? 2 : 1;
  while (info.output_scanline < h) {
    const uint32_t r = info.output_scanline;
    JSAMPROW row[1] = {rows.row.data()};
    jpeg_read_scanlines(&info, row, 1);
    if (r % 2 == 0) std::fill(rows.sums.begin(), rows.sums.end(), 0u);
    for (uint32_t c = 0; c < w; ++c) {
      const unsigned char* sample = &rows.row[size_t(c) * 3];
      luma[size_t(r) * picture.stride + c] = sample[0];
      rows.sums[(c / 2) * 2] += sample[cb];
      rows.sums[(c / 2) * 2 + 1] += sample[cr];
    }
    if (r % 2 == 0 && r + 1 != h) continue;  // the pair is not complete yet
    const unsigned rowsInPair = r % 2 == 1 ? 2 : 1;
    for (uint32_t c = 0; c < (w + 1) / 2; ++c) {
      const unsigned count = rowsInPair * (2 * c + 1 < w ? 2 : 1);
      for (size_t k = 0; k < 2; ++k)
        chroma[size_t(r / 2) * picture.stride + size_t(c) * 2 + k] =
            static_cast<unsigned char>((rows.sums[size_t(c) * 2 + k] + count / 2) / count);
    }
  }
  jpeg_finish_decompress(&info);
  const bool damaged = error.manager.num_warnings != 0;
  jpeg_destroy_decompress(&info);
  if (width) *width = w;
  if (height) *height = h;
  return !damaged;
}

}  // namespace

uint64_t SemiPlanarBytes(uint32_t stride, uint32_t scanlines) {
  const uint64_t luma = uint64_t(stride) * scanlines;
  return luma + uint64_t(stride) * ((uint64_t(scanlines) + 1) / 2);
}

bool JpegPictureSize(const uint8_t* jpeg, size_t length, uint32_t* width, uint32_t* height) {
  if (jpeg == nullptr || length == 0) return false;
  jpeg_decompress_struct info;
  ErrorExit error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  *width = info.image_width;
  *height = info.image_height;
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeJpegToSemiPlanar(const uint8_t* jpeg, size_t length, const SemiPlanarPicture& picture, uint32_t* width,
                            uint32_t* height) {
  if (jpeg == nullptr || length == 0 || picture.data == nullptr || picture.stride == 0 || picture.scanlines == 0 ||
      picture.stride % 2 != 0 || SemiPlanarBytes(picture.stride, picture.scanlines) > picture.capacity)
    return false;
  Rows rows{std::vector<unsigned char>(size_t(picture.stride) * 3), std::vector<unsigned>(size_t(picture.stride) + 2)};
  return Decode(jpeg, length, picture, rows, width, height);
}

}  // namespace platform
