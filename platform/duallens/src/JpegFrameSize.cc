#include "JpegFrameSize.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace android {
namespace {

// libjpeg reports a fault by calling error_exit, which must not return.
struct HeaderError {
  jpeg_error_mgr manager;
  jmp_buf leave;
};

void LeaveOnError(j_common_ptr info) { longjmp(reinterpret_cast<HeaderError*>(info->err)->leave, 1); }
void Quiet(j_common_ptr) {}

}  // namespace

int64_t JpegFramePixels(const uint8_t* data, size_t size) {
  if (!data || size == 0) return -1;
  // Only plain C objects live here: the jump skips no destructor.
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  HeaderError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = LeaveOnError;
  error.manager.output_message = Quiet;
  if (setjmp(error.leave)) {
    jpeg_destroy_decompress(&info);
    return -1;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  int64_t pixels = -1;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
    pixels = static_cast<int64_t>(info.image_width) * static_cast<int64_t>(info.image_height);
  jpeg_destroy_decompress(&info);
  return pixels;
}

}  // namespace android
