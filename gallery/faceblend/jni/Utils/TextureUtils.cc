/*
 * Turns PNG files, raw files, caller buffers and ETC1 files into GL textures. Each loader gets its
 * pixels and checks the sides with glsize::TextureFits before it creates a texture. It then runs
 * NewBoundTexture, an upload and Finished in that order: the first clears old GL errors and the
 * last reads new ones, so an error left by earlier code is not blamed on this texture. Buffers and
 * files are held by unique_ptr, so the early returns release them too.
 */
#include "TextureUtils.h"

#include <exportguard/export_guard.h>

#include <GLES2/gl2ext.h>
#include <bytes/bytes.h>
#include <lodepng.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FileUtils.h"
#include "GlLimits.h"

namespace {

// Lets unique_ptr release with free the buffers filled by lodepng and loadData; the default delete
// would not match them.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The texture when every GL call since NewBoundTexture succeeded, else 0
// (the texture deleted): a refused upload leaves no storage to draw from.
GLuint Finished(GLuint texture) {
  if (glsize::NoErrors()) return texture;
  glDeleteTextures(1, &texture);
  return 0;
}

// Leaves the texture bound on unit 0, which the uploads that follow rely on. The minification
// filter must be set because GL's default one samples mipmaps, and a texture with level 0 alone
// would then be incomplete.
GLuint NewBoundTexture(bool repeat, GLint minFilter) {
  glsize::ClearErrors();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

void UploadRgba(const unsigned char* pixels, int width, int height) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Adds 15 and clears the low four bits: 100 becomes 112, while 96 and 0 stay as they are.
int RoundUpTo16(int v) { return (v + 15) & ~15; }

}  // namespace

ETCHeader::ETCHeader(const unsigned char* data, long size) noexcept {
  bytes::Reader in(data, size > 0 ? static_cast<size_t>(size) : 0);
  if (!in.skip(8)) return;
  // Read into a local array first, so an input that ends midway leaves all four members 0 instead
  // of setting some of them.
  uint16_t fields[4];
  for (uint16_t& f : fields) {
    if (!in.u16be(&f)) return;
  }
  paddedWidth_ = fields[0];
  paddedHeight_ = fields[1];
  width_ = fields[2];
  height_ = fields[3];
}

int invertPixels(int rows, unsigned char* data, int rowBytes) try {
  if (rows <= 0 || !data || rowBytes <= 0) return rows > 0 ? rows / 2 : 0;
  const size_t row = static_cast<size_t>(rowBytes);
  // The middle row of an odd count stays in place: 5 rows swap 0 with 4 and 1 with 3.
  for (int i = 0; i < rows / 2; ++i) {
    std::swap_ranges(data + row * i, data + row * (i + 1), data + row * (rows - 1 - i));
  }
  return rows / 2;
} EXPORT_GUARD(0)

GLuint createTextureFromFile(const char* path, int* widthOut, int* heightOut, bool repeat) try {
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  unsigned char* decoded = nullptr;
  unsigned width = 0, height = 0;
  if (!path || lodepng_decode32_file(&decoded, &width, &height, path) != 0) return 0;
  std::unique_ptr<unsigned char, FreeDeleter> pixels(decoded);
  // The decoder's sizes are unsigned, so they are held against INT_MAX before the casts to int.
  if (width > INT_MAX || height > INT_MAX ||
      !glsize::TextureFits(static_cast<int>(width), static_cast<int>(height)))
    return 0;
  GLuint texture = NewBoundTexture(repeat, GL_LINEAR_MIPMAP_LINEAR);
  UploadRgba(pixels.get(), static_cast<int>(width), static_cast<int>(height));
  glGenerateMipmap(GL_TEXTURE_2D);
  texture = Finished(texture);
  if (!texture) return 0;
  if (widthOut) *widthOut = static_cast<int>(width);
  if (heightOut) *heightOut = static_cast<int>(height);
  return texture;
} EXPORT_GUARD(0)

GLuint createTextureFromRaw(const char* path, int width, int height, bool repeat) try {
  if (!glsize::TextureFits(width, height)) return 0;
  FILE* opened = nullptr;
  if (!File_Open(path, 0, &opened)) return 0;
  std::unique_ptr<FILE, int (*)(FILE*)> file(opened, &std::fclose);
  const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<unsigned char> pixels(pixelCount * 4);
  // A file with fewer than width x height x 4 bytes fails here, before any texture exists.
  if (File_Read(file.get(), pixels.data(), pixels.size()) != pixels.size()) return 0;
  // Each pixel counts as a row of 4 bytes, so pixels change places but keep their channel order: A
  // B / C D becomes D C / B A.
  invertPixels(static_cast<int>(pixelCount), pixels.data(), 4);
  GLuint texture = NewBoundTexture(repeat, GL_LINEAR);
  UploadRgba(pixels.data(), width, height);
  return Finished(texture);
} EXPORT_GUARD(0)

GLuint createTextureFromBuffer(unsigned char* pixels, int width, int height, bool repeat) try {
  if (!pixels || !glsize::TextureFits(width, height)) return 0;
  // The caller's buffer stays reversed after the call, even when the upload is refused; a second
  // call with it turns the image back.
  invertPixels(width * height, pixels, 4);
  GLuint texture = NewBoundTexture(repeat, GL_LINEAR);
  UploadRgba(pixels, width, height);
  return Finished(texture);
} EXPORT_GUARD(0)

GLuint createLuminanceTextureFromBuffer(unsigned char* pixels, int width, int height, bool repeat,
                                        bool flip) try {
  if (!pixels || !glsize::TextureFits(width, height)) return 0;
  if (flip) invertPixels(width * height, pixels, 1);
  GLuint texture = NewBoundTexture(repeat, GL_LINEAR);
  // One-byte rows of any width: rows are not padded to four bytes.
  GLint alignment = 4;
  // The alignment is context state shared with other uploads, so it is saved and put back. At 4, a
  // row of 5 pixels would be read as taking 8 bytes.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return Finished(texture);
} EXPORT_GUARD(0)

int createTextureFromETC(const char* path, GLuint* textureOut) try {
  if (!textureOut) return 0;
  unsigned char* loaded = nullptr;
  const long size = loadData(path, &loaded);
  if (size < 0) return 0;
  std::unique_ptr<unsigned char, FreeDeleter> data(loaded);
  const ETCHeader header(data.get(), size);
  const int width = RoundUpTo16(header.getWidth());
  const int height = RoundUpTo16(header.getHeight());
  // ETC1 takes half a byte per pixel. A 100 x 50 image is uploaded as 112 x 64, which needs 3584
  // bytes after the 16-byte header.
  const long imageSize = static_cast<long>(width) * height / 2;
  if (size < ETCHeader::kSize || width == 0 || height == 0 || size - ETCHeader::kSize < imageSize)
    return 0;
  if (!glsize::TextureFits(width, height)) return 0;
  GLuint texture = NewBoundTexture(false, GL_LINEAR);
  // A driver without ETC1 support raises an error here; Finished then gives 0 and *textureOut
  // keeps its old value.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, width, height, 0,
                         static_cast<GLsizei>(imageSize), data.get() + ETCHeader::kSize);
  texture = Finished(texture);
  if (!texture) return 0;
  *textureOut = texture;
  return 1;
} EXPORT_GUARD(0)
