/*
 * Makes smooth test pictures, turns them into JPEG bytes and back with libjpeg, and measures how
 * far two pictures differ. Encode and Decode install an error manager whose fatal handler jumps
 * back into them, so a fatal libjpeg error ends in an empty vector or false, not in the end of the
 * process. A Picture's rows are tightly packed, while MaxAbsDiff takes a separate row step for the
 * buffer it compares with.
 */
#include "jpeg_fixture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace jpegfixture {
namespace {

// mgr has to stay the first member: libjpeg hands back a pointer to it, and JumpOnError casts that
// pointer to the whole struct to reach jump.
struct ErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void JumpOnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

}  // namespace

// With up to three channels the largest sum is 20 + 119 + 40 + 39 = 218, so the cast to a byte
// does not wrap.
Picture Gradient(int width, int height, int channels) {
  Picture p{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        p.pixels[(size_t(y) * width + x) * channels + c] =
            static_cast<uint8_t>(20 + (x * 120) / width + (c * 20) + (y * 40) / height);
  return p;
}

std::vector<uint8_t> Encode(const Picture& picture, int quality, int exif_orientation) {
  jpeg_compress_struct cinfo;
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOnError;
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return {};
  }
  jpeg_create_compress(&cinfo);
  // As mem starts null, libjpeg allocates the buffer and this function has to free it. Both values
  // are final once jpeg_finish_compress has run.
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = picture.width;
  cinfo.image_height = picture.height;
  cinfo.input_components = picture.channels;
  cinfo.in_color_space = picture.channels == 3 ? JCS_EXT_BGR : JCS_GRAYSCALE;
  // The defaults are derived from in_color_space, so that is set first; they also reset the
  // quality, so that comes after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  if (exif_orientation) {
    // "Exif\0\0", little-endian TIFF header, one IFD entry: 0x0112 SHORT 1 = orientation.
    const JOCTET exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                           1, 0, 0, 0, static_cast<JOCTET>(exif_orientation), 0, 0, 0, 0, 0, 0, 0};
    // libjpeg accepts extra markers between jpeg_start_compress and the first scanline.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof(exif));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.pixels.data() +
                                        size_t(cinfo.next_scanline) * picture.width * picture.channels);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(mem, mem + size);
  free(mem);
  return out;
}

bool Decode(const std::vector<uint8_t>& jpeg, int channels, Picture* out) {
  jpeg_decompress_struct cinfo;
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOnError;
  err.mgr.emit_message = Quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  // jpeg_read_header picks a default output colour space, so the override belongs after it and
  // before jpeg_start_decompress, which fixes the output size.
  cinfo.out_color_space = channels == 3 ? JCS_EXT_BGR : JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  out->channels = channels;
  out->pixels.assign(size_t(out->width) * out->height * channels, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->pixels.data() + size_t(cinfo.output_scanline) * out->width * channels;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

int MaxAbsDiff(const Picture& a, const uint8_t* pixels, int width, int height, int channels, int step) {
  if (a.width != width || a.height != height || a.channels != channels) return -1;
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * channels; ++i) {
      // The two sides advance by different row lengths, so padding bytes in pixels are skipped.
      const int d = std::abs(int(a.pixels[size_t(y) * width * channels + i]) - int(pixels[size_t(y) * step + i]));
      if (d > worst) worst = d;
    }
  return worst;
}

}  // namespace jpegfixture
