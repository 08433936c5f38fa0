#include "humanseg/imagecodec/PictureSize.h"

#include <bytes/bytes.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "humanseg/imagecodec/JpegMemCodec.h"

namespace humanseg {
namespace {

struct Size {
  long long width = 0;
  long long height = 0;
};

bool StartsWith(const unsigned char* data, size_t size, const char* magic, size_t offset = 0) {
  const size_t n = std::strlen(magic);
  return size >= offset + n && std::memcmp(data + offset, magic, n) == 0;
}

// A medical-image marker OpenCV's DICOM reader claims, whatever the data
// starts with; such data is never taken for another format.
bool CarriesDicomMarker(const unsigned char* data, size_t size) { return StartsWith(data, size, "DICM", 128); }

// Signature, then the IHDR chunk that must come first: width, height.
bool ReadPng(const unsigned char* data, size_t size, Size* out) {
  if (!StartsWith(data, size, "\x89PNG\r\n\x1a\n") || !StartsWith(data, size, "IHDR", 12)) return false;
  bytes::Reader r(data, size);
  uint32_t w, h;
  if (!r.seek(16) || !r.u32be(&w) || !r.u32be(&h)) return false;
  *out = {w, h};
  return true;
}

// File header, then the info header: a long one (36 bytes and more) holds
// 32-bit sizes, the height negative for a top-down picture; the 12-byte core
// header 16-bit ones. Other headers are not known here.
bool ReadBmp(const unsigned char* data, size_t size, Size* out) {
  if (!StartsWith(data, size, "BM")) return false;
  bytes::Reader r(data, size);
  uint32_t header;
  if (!r.seek(14) || !r.u32le(&header)) return false;
  if (header >= 36) {
    int32_t w, h;
    if (!r.i32le(&w) || !r.i32le(&h)) return false;
    *out = {w, h < 0 ? -static_cast<long long>(h) : h};
    return true;
  }
  uint16_t w, h;
  if (header != 12 || !r.u16le(&w) || !r.u16le(&h)) return false;
  *out = {w, h};
  return true;
}

bool ReadSunRaster(const unsigned char* data, size_t size, Size* out) {
  if (!StartsWith(data, size, "\x59\xa6\x6a\x95")) return false;
  bytes::Reader r(data, size);
  uint32_t w, h;
  if (!r.seek(4) || !r.u32be(&w) || !r.u32be(&h)) return false;
  *out = {w, h};
  return true;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A header number of the portable formats: white space and comments ('#' up
// to the end of the line) before it, then its digits. Anything else, or a
// number past INT_MAX, is refused.
bool ReadPnmNumber(bytes::Reader* r, long long* out) {
  uint8_t c;
  if (!r->u8(&c)) return false;
  while (!IsDigit(c)) {
    if (c == '#') {
      do {
        if (!r->u8(&c)) return false;
      } while (c != '\n' && c != '\r');
    } else if (!IsSpace(c)) {
      return false;
    }
    if (!r->u8(&c)) return false;
  }
  long long value = 0;
  do {
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return false;
    if (!r->u8(&c)) return false;
  } while (IsDigit(c));
  *out = value;
  return true;
}

// "P1" to "P6" and a white space, then width and height.
bool ReadPnm(const unsigned char* data, size_t size, Size* out) {
  if (size < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '6' || !IsSpace(data[2])) return false;
  bytes::Reader r(data, size);
  Size s;
  if (!r.seek(3) || !ReadPnmNumber(&r, &s.width) || !ReadPnmNumber(&r, &s.height)) return false;
  *out = s;
  return true;
}

// RIFF container, then the first chunk: the extended header's canvas, a
// lossless stream's header or a lossy key frame's header.
bool ReadWebp(const unsigned char* data, size_t size, Size* out) {
  if (!StartsWith(data, size, "RIFF") || !StartsWith(data, size, "WEBP", 8)) return false;
  bytes::Reader r(data, size);
  if (!r.seek(20)) return false;
  if (StartsWith(data, size, "VP8X", 12)) {
    const uint8_t* canvas;
    if (!r.skip(4) || !r.bytes(6, &canvas)) return false;
    *out = {1 + (canvas[0] | canvas[1] << 8 | canvas[2] << 16), 1 + (canvas[3] | canvas[4] << 8 | canvas[5] << 16)};
    return true;
  }
  if (StartsWith(data, size, "VP8L", 12)) {
    uint8_t signature;
    uint32_t bits;
    if (!r.u8(&signature) || signature != 0x2f || !r.u32le(&bits)) return false;
    *out = {1 + (bits & 0x3fff), 1 + ((bits >> 14) & 0x3fff)};
    return true;
  }
  uint16_t w, h;
  if (!StartsWith(data, size, "VP8 ", 12) || !StartsWith(data, size, "\x9d\x01\x2a", 23) || !r.seek(26) ||
      !r.u16le(&w) || !r.u16le(&h))
    return false;
  *out = {w & 0x3fff, h & 0x3fff};
  return true;
}

bool ReadNonJpeg(const unsigned char* data, size_t size, Size* out) {
  if (CarriesDicomMarker(data, size)) return false;
  return ReadPng(data, size, out) || ReadBmp(data, size, out) || ReadSunRaster(data, size, out) ||
         ReadPnm(data, size, out) || ReadWebp(data, size, out);
}

}  // namespace

bool ReadPictureSize(const unsigned char* data, size_t size, int* width, int* height) {
  if (!data) return false;
  Size s;
  if (IsJpegSignature(data, size)) {
    int w = 0, h = 0;
    if (!ReadJpegSize(data, size, &w, &h)) return false;
    s = {w, h};
  } else if (!ReadNonJpeg(data, size, &s)) {
    return false;
  }
  if (s.width <= 0 || s.height <= 0 || s.width > INT_MAX || s.height > INT_MAX) return false;
  *width = static_cast<int>(s.width);
  *height = static_cast<int>(s.height);
  return true;
}

bool WithinPixelBudget(int width, int height) {
  return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPicturePixels;
}

}  // namespace humanseg
