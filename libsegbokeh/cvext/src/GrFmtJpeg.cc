// JPEG through libjpeg-turbo on memory streams (the fmemopen of libcutilsplus).
//
// libjpeg reports errors by longjmp: each function holding a setjmp keeps only
// trivially destructible locals and reads nothing it changed after the jump.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <opencv2/core/hal/interface.h>

#include "cvext/GrFmt.h"

// libjpeg's error manager and where its errors jump to. Outside the
// anonymous namespace: JpegDecoderState, which the header declares, holds one.
struct JpegErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

namespace {

void JumpOnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1); }

// Warnings about corrupt data are tolerated as libjpeg recovers from them;
// data that ends early is a failed read, not an image padded with grey.
void JumpOnEarlyEnd(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JumpOnError(cinfo);
}

void InstallErrorJump(jpeg_common_struct* cinfo, JpegErrorJump* err) {
  cinfo->err = jpeg_std_error(&err->mgr);
  err->mgr.error_exit = JumpOnError;
  err->mgr.emit_message = JumpOnEarlyEnd;
}

// Adobe CMYK JPEGs store inverted inks: each of R, G, B is its stored
// C, M or Y scaled by the stored K.
void CmykToBgr(const JSAMPLE* cmyk, unsigned char* bgr, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const int k = cmyk[3];
    bgr[0] = static_cast<unsigned char>((cmyk[2] * k + 127) / 255);
    bgr[1] = static_cast<unsigned char>((cmyk[1] * k + 127) / 255);
    bgr[2] = static_cast<unsigned char>((cmyk[0] * k + 127) / 255);
  }
}

// Luma with OpenCV's fixed-point weights (0.299 R + 0.587 G + 0.114 B).
void CmykToGrey(const JSAMPLE* cmyk, unsigned char* grey, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    const int k = cmyk[3];
    const int r = (cmyk[0] * k + 127) / 255, g = (cmyk[1] * k + 127) / 255, b = (cmyk[2] * k + 127) / 255;
    grey[x] = static_cast<unsigned char>((r * 4899 + g * 9617 + b * 1868 + (1 << 13)) >> 14);
  }
}

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

}  // namespace

struct JpegDecoderState {
  jpeg_decompress_struct cinfo;
  JpegErrorJump err;
  bool created = false;
};

namespace {

bool CreateDecoder(JpegDecoderState* state) {
  InstallErrorJump(reinterpret_cast<jpeg_common_struct*>(&state->cinfo), &state->err);
  // A create that fails after its memory manager was made (memory refused)
  // frees it here: the state is not marked created, so nothing else would.
  if (setjmp(state->err.jump)) {
    jpeg_destroy_decompress(&state->cinfo);
    return false;
  }
  jpeg_create_decompress(&state->cinfo);
  state->created = true;
  return true;
}

bool ReadJpegHeader(JpegDecoderState* state, FILE* stream) {
  if (setjmp(state->err.jump)) return false;
  jpeg_stdio_src(&state->cinfo, stream);
  jpeg_read_header(&state->cinfo, TRUE);
  return true;
}

bool DecodeRows(JpegDecoderState* state, unsigned char* data, int step, bool colour) {
  jpeg_decompress_struct* cinfo = &state->cinfo;
  if (setjmp(state->err.jump)) return false;
  const bool cmyk = IsCmyk(*cinfo);
  cinfo->out_color_space = cmyk ? JCS_CMYK : colour ? JCS_EXT_BGR : JCS_GRAYSCALE;
  jpeg_start_decompress(cinfo);
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->output_width * 4, 1)
           : nullptr;
  while (cinfo->output_scanline < cinfo->output_height) {
    unsigned char* out = data + size_t(cinfo->output_scanline) * size_t(step);
    if (cmyk) {
      jpeg_read_scanlines(cinfo, cmykRow, 1);
      (colour ? CmykToBgr : CmykToGrey)(cmykRow[0], out, cinfo->output_width);
    } else {
      JSAMPROW row = out;
      jpeg_read_scanlines(cinfo, &row, 1);
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

struct JpegEncoderState {
  jpeg_compress_struct cinfo;
  JpegErrorJump err;
  bool created = false;
};

bool CreateEncoder(JpegEncoderState* state) {
  state->cinfo.err = jpeg_std_error(&state->err.mgr);
  state->err.mgr.error_exit = JumpOnError;
  if (setjmp(state->err.jump)) {
    jpeg_destroy_compress(&state->cinfo);
    return false;
  }
  jpeg_create_compress(&state->cinfo);
  state->created = true;
  return true;
}

bool EncodeRows(JpegEncoderState* state, FILE* stream, const unsigned char* data, int step, int width, int height,
                int channels) {
  jpeg_compress_struct* cinfo = &state->cinfo;
  if (setjmp(state->err.jump)) return false;
  jpeg_stdio_dest(cinfo, stream);
  cinfo->image_width = static_cast<JDIMENSION>(width);
  cinfo->image_height = static_cast<JDIMENSION>(height);
  // libjpeg-turbo takes BGR and BGRA rows as they are and stores RGB.
  cinfo->input_components = channels;
  cinfo->in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, GrFmtJpegWriter::kQuality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(data + size_t(cinfo->next_scanline) * size_t(step));
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);  // flushes the stream and fails on a short write
  return true;
}

}  // namespace

GrFmtJpeg::GrFmtJpeg() : GrFmtFilterFactory("JPEG files (*.jpeg;*.jpg;*.jpe)", "\xFF\xD8\xFF", 3) {}

GrFmtReader* GrFmtJpeg::NewReader(const unsigned char* buffer, int size) const {
  return new GrFmtJpegReader(buffer, size);
}

GrFmtWriter* GrFmtJpeg::NewWriter(unsigned char* buffer, int size) const { return new GrFmtJpegWriter(buffer, size); }

GrFmtJpegReader::GrFmtJpegReader(const unsigned char* buffer, int size)
    : GrFmtReader(buffer, size), buffer_(buffer), size_(size) {}

GrFmtJpegReader::~GrFmtJpegReader() { Close(); }

void GrFmtJpegReader::Close() {
  if (state_ && state_->created) jpeg_destroy_decompress(&state_->cinfo);
  state_.reset();
  if (stream_) fclose(stream_);
  stream_ = nullptr;
}

bool GrFmtJpegReader::ReadHeader() {
  Close();
  if (!buffer_ || size_ <= 0) return false;
  state_ = std::make_unique<JpegDecoderState>();
  if (CreateDecoder(state_.get()))
    stream_ = fmemopen(const_cast<unsigned char*>(buffer_), static_cast<size_t>(size_), "rb");
  if (!stream_ || !ReadJpegHeader(state_.get(), stream_)) {
    Close();
    return false;
  }
  width_ = static_cast<int>(state_->cinfo.image_width);
  height_ = static_cast<int>(state_->cinfo.image_height);
  colour_ = state_->cinfo.num_components > 1;
  if (static_cast<long long>(width_) * height_ > kMaxPixels) {
    Close();
    return false;
  }
  return true;
}

bool GrFmtJpegReader::ReadData(unsigned char* data, int step, bool colour) {
  const bool read = state_ && data && DecodeRows(state_.get(), data, step, colour);
  Close();
  return read;
}

GrFmtJpegWriter::GrFmtJpegWriter(unsigned char* buffer, int size)
    : GrFmtWriter(buffer, size), buffer_(buffer), size_(size) {}

bool GrFmtJpegWriter::WriteImage(const unsigned char* data, int step, int width, int height, int depth,
                                 int channels) {
  if (!data || width <= 0 || height <= 0 || !IsFormatSupported(depth) ||
      (channels != 1 && channels != 3 && channels != 4) || !buffer_ || size_ <= 0)
    return false;
  FILE* stream = fmemopen(buffer_, static_cast<size_t>(size_), "wb");
  if (!stream) return false;
  JpegEncoderState state;
  const bool encoded = CreateEncoder(&state) && EncodeRows(&state, stream, data, step, width, height, channels);
  if (state.created) jpeg_destroy_compress(&state.cinfo);
  // The stream keeps the buffer's last byte for a NUL: an encoding that
  // reaches it did not fit.
  const bool flushed = fflush(stream) == 0 && !ferror(stream);
  const long length = ftell(stream);
  const bool closed = fclose(stream) == 0;
  return encoded && flushed && closed && length > 0 && length < size_;
}
