#include "humanseg/imagecodec/JpegMemCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include "base/OwnedImage.h"
#include "humanseg/imagecodec/PictureSize.h"

namespace humanseg {
namespace {

struct ErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void JumpOnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1); }

// Corrupt-data warnings are tolerated as libjpeg recovers from them; data
// that ends early is a failed read, not an image padded with grey.
void JumpOnEarlyEnd(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JumpOnError(cinfo);
}

bool WantsColour(int iscolor, bool dataIsColour) {
  if (iscolor < 0) return dataIsColour;
  return (iscolor & 1) != 0 || ((iscolor & 4) != 0 && dataIsColour);
}

// Making a decoder or an encoder allocates, and libjpeg reports a refused
// block through error_exit: each is made under a jump of its own, so that no
// failure jumps to a frame that was never set. A failed create leaves the
// object's memory manager null or whole, which the destroy takes either way.
bool CreateDecompress(jpeg_decompress_struct* cinfo, ErrorJump* err) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  return true;
}

bool CreateCompress(jpeg_compress_struct* cinfo, ErrorJump* err) {
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  return true;
}

// Everything the setjmp frame touches after the jump lives here or is volatile.
IplImage* ReadJpegInto(jpeg_decompress_struct* cinfo, ErrorJump* err, FILE* in, int iscolor) {
  IplImage* volatile image = nullptr;
  if (setjmp(err->jump)) {
    IplImage* failed = image;
    if (failed) cvReleaseImage(&failed);
    return nullptr;
  }
  jpeg_stdio_src(cinfo, in);
  jpeg_read_header(cinfo, TRUE);
  const J_COLOR_SPACE source = cinfo->jpeg_color_space;
  if (source == JCS_CMYK || source == JCS_YCCK) return nullptr;
  const bool colour = WantsColour(iscolor, cinfo->num_components > 1);
  if (cinfo->image_width > INT_MAX || cinfo->image_height > INT_MAX ||
      !WithinPixelBudget(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height)))
    return nullptr;
  cinfo->out_color_space = colour ? JCS_EXT_BGR : JCS_GRAYSCALE;
  image = hpimage::CreateImage(cvSize(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height)),
                        IPL_DEPTH_8U, colour ? 3 : 1);
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image->imageData + size_t(cinfo->output_scanline) * image->widthStep);
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return image;
}

bool ReadHeaderOf(jpeg_decompress_struct* cinfo, ErrorJump* err, const unsigned char* data, size_t size) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

bool WriteJpegFrom(jpeg_compress_struct* cinfo, ErrorJump* err, FILE* out, const IplImage* image) {
  if (setjmp(err->jump)) return false;
  jpeg_stdio_dest(cinfo, out);
  cinfo->image_width = static_cast<JDIMENSION>(image->width);
  cinfo->image_height = static_cast<JDIMENSION>(image->height);
  cinfo->input_components = image->nChannels;
  cinfo->in_color_space =
      image->nChannels == 1 ? JCS_GRAYSCALE : image->nChannels == 3 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, 95, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image->imageData + size_t(cinfo->next_scanline) * image->widthStep);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);  // flushes the stream and fails on a short write
  return true;
}

}  // namespace

bool IsJpegSignature(const unsigned char* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ReadJpegSize(const unsigned char* data, size_t size, int* width, int* height) {
  if (!IsJpegSignature(data, size)) return false;
  jpeg_decompress_struct cinfo{};
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOnError;
  err.mgr.emit_message = JumpOnEarlyEnd;
  const bool ok = CreateDecompress(&cinfo, &err) && ReadHeaderOf(&cinfo, &err, data, size);
  if (ok) {
    *width = static_cast<int>(cinfo.image_width);
    *height = static_cast<int>(cinfo.image_height);
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

IplImage* ReadJpeg(FILE* in, int iscolor) {
  jpeg_decompress_struct cinfo{};
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOnError;
  err.mgr.emit_message = JumpOnEarlyEnd;
  IplImage* image = nullptr;
  if (!CreateDecompress(&cinfo, &err)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  try {
    image = ReadJpegInto(&cinfo, &err, in, iscolor);
  } catch (...) {  // the image allocation failed: still release the decoder
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  return image;
}

bool WriteJpeg(FILE* out, const IplImage* image) {
  if (!image || image->depth != IPL_DEPTH_8U ||
      (image->nChannels != 1 && image->nChannels != 3 && image->nChannels != 4))
    return false;
  jpeg_compress_struct cinfo{};
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOnError;
  const bool ok = CreateCompress(&cinfo, &err) && WriteJpegFrom(&cinfo, &err, out, image);
  jpeg_destroy_compress(&cinfo);
  return ok;
}

}  // namespace humanseg
