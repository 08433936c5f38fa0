// Textures from PNG files, raw RGBA files, memory buffers and ETC1 (PKM)
// files. Every function needs the caller's current OpenGL ES 2.0 context and
// leaves the new texture bound to TEXTURE_2D on unit 0, with magnification
// LINEAR and wrap REPEAT when `repeat` is set, else CLAMP_TO_EDGE. A file that
// cannot be opened or decoded, a side over GL_MAX_TEXTURE_SIZE, or an upload
// GL refuses gives texture name 0 and no texture.
#pragma once

#include "Export.h"

#include <GLES2/gl2.h>

#include <cstdint>

// The 16-byte PKM header: "PKM " and version, format, then big-endian 16-bit
// padded width (bytes 8-9), padded height (10-11), width (12-13), height (14-15).
class FACEBLEND_API ETCHeader {
 public:
  static constexpr int kSize = 16;
  // Reads the header from the first kSize bytes; a shorter input reads as zeros.
  ETCHeader(const unsigned char* data, long size) noexcept;
  unsigned short getPaddedWidth() const { return paddedWidth_; }
  unsigned short getPaddedHeight() const { return paddedHeight_; }
  unsigned short getWidth() const { return width_; }
  unsigned short getHeight() const { return height_; }

 private:
  unsigned short paddedWidth_ = 0;
  unsigned short paddedHeight_ = 0;
  unsigned short width_ = 0;
  unsigned short height_ = 0;
};

// The PNG file as 8-bit RGBA with mipmaps (minification LINEAR_MIPMAP_LINEAR);
// its size through the outputs (0 when it fails).
FACEBLEND_API GLuint createTextureFromFile(const char* path, int* widthOut, int* heightOut, bool repeat);
// width x height RGBA pixels of a raw file, in reverse pixel order (a half turn).
FACEBLEND_API GLuint createTextureFromRaw(const char* path, int width, int height, bool repeat);
// The caller's RGBA pixels, reversed in place first.
FACEBLEND_API GLuint createTextureFromBuffer(unsigned char* pixels, int width, int height, bool repeat);
// The caller's one-byte pixels as LUMINANCE, reversed in place when `flip` is set.
FACEBLEND_API GLuint createLuminanceTextureFromBuffer(unsigned char* pixels, int width, int height, bool repeat,
                                        bool flip);
// The PKM file's ETC1 data uploaded with its sides rounded up to multiples of
// 16; 1 with the texture in *textureOut, 0 when the file cannot be read, holds
// fewer bytes than that upload needs, or GL refuses the data.
FACEBLEND_API int createTextureFromETC(const char* path, GLuint* textureOut);
// Swaps row i with row rows - 1 - i for i below rows / 2; returns rows / 2.
FACEBLEND_API int invertPixels(int rows, unsigned char* data, int rowBytes);
