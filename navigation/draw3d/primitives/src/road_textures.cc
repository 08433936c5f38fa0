// Pack entry 3: 11 int32 offsets from the entry start, one per texture, each
// texture a 52-byte header of little-endian u32 fields and its pixels:
//   +0 header size (52)  +4 height  +8 width  +12 mipmap count (levels past 0)
//   +16 pixel format flags (low byte 23: two-channel luminance-alpha texels,
//       anything else RGBA; bit 0x100: mipmaps present)  +20 surface size
//   +24 bits per pixel  +28..+47 masks and magic (not read)
//   +48 surface count  +52 the surfaces one after the other, each level 0
//       and then its smaller levels, (w x h x bits per pixel + 7) / 8 bytes each.
#include "draw3d/road_textures.h"

#include <algorithm>
#include <vector>

#include "bytes/bytes.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/respack.h"

namespace draw3d {
namespace {

constexpr uint32_t kHeaderBytes = 52;
constexpr uint32_t kLuminanceAlphaFormat = 23;
constexpr uint32_t kFormatMask = 0xFF;
constexpr uint32_t kMipmapsPresent = 0x100;
constexpr size_t kMasksAndMagic = 20;
// More levels than a 4096-texel side halves into are damage.
constexpr uint32_t kMaxMipmaps = 12;
constexpr uint32_t kMaxSurfaces = 6;

GLuint g_roadTextures[kRoadTextures] = {};

struct RoadTextureHeader {
  uint32_t headerSize, height, width, mipmaps, flags, surfaceSize, bitsPerPixel, surfaces;
};

bool ReadHeader(bytes::Reader* r, RoadTextureHeader* h) {
  return r->u32le(&h->headerSize) && r->u32le(&h->height) && r->u32le(&h->width) && r->u32le(&h->mipmaps) &&
         r->u32le(&h->flags) && r->u32le(&h->surfaceSize) && r->u32le(&h->bitsPerPixel) && r->skip(kMasksAndMagic) &&
         r->u32le(&h->surfaces);
}

bool Sane(const RoadTextureHeader& h) {
  const auto side = [](uint32_t s) { return s >= 1 && s <= uint32_t(kMaxTextureSide); };
  return h.headerSize == kHeaderBytes && side(h.width) && side(h.height) && h.bitsPerPixel >= 1 &&
         h.bitsPerPixel <= 32 && h.mipmaps <= kMaxMipmaps && h.surfaces <= kMaxSurfaces;
}

// Uploads every surface's levels from `pixels`; false on data running past
// the entry or a GL error.
bool UploadLevels(const RoadTextureHeader& h, const uint8_t* pixels, size_t available) {
  const bool luminanceAlpha = (h.flags & kFormatMask) == kLuminanceAlphaFormat;
  const GLenum format = luminanceAlpha ? GL_LUMINANCE_ALPHA : GL_RGBA;
  const size_t texelBytes = luminanceAlpha ? 2 : 4;
  const uint32_t levels = 1 + ((h.flags & kMipmapsPresent) != 0 ? h.mipmaps : 0);
  size_t at = 0;
  for (uint32_t s = 0; s < h.surfaces; ++s) {
    uint32_t w = h.width, ht = h.height;
    for (uint32_t level = 0; level < levels; ++level) {
      const size_t step = (size_t(w) * ht * h.bitsPerPixel + 7) / 8;
      const size_t read = std::max(step, size_t(w) * ht * texelBytes);  // what GL takes from the pointer
      if (read > available - std::min(at, available)) return false;
      TexImage(GLint(level), format, GLsizei(w), GLsizei(ht), GL_UNSIGNED_BYTE, pixels + at);
      if (Gl().glGetError() != GL_NO_ERROR) return false;
      at += step;
      w = std::max(1u, w / 2);
      ht = std::max(1u, ht / 2);
    }
  }
  return true;
}

bool LoadOne(const std::vector<uint8_t>& data, int index, GLuint* name) {
  bytes::Reader offsets(data.data(), data.size());
  int32_t offset = 0;
  if (!offsets.seek(size_t(index) * 4) || !offsets.i32le(&offset) || offset < 0) return false;
  bytes::Reader r(data.data(), data.size());
  RoadTextureHeader h{};
  if (!r.seek(size_t(offset)) || !ReadHeader(&r, &h) || !Sane(h)) return false;
  Gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  Gl().glGenTextures(1, name);
  Gl().glBindTexture(GL_TEXTURE_2D, *name);
  SetTextureParameters(h.mipmaps == 0 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  if (Gl().glGetError() != GL_NO_ERROR) return false;
  const size_t start = size_t(offset) + kHeaderBytes;
  return UploadLevels(h, data.data() + start, data.size() - start);
}

}  // namespace

int32_t LoadRoadTextures() {
  PackEntry entry{};
  std::vector<uint8_t> data;
  if (!GetUnCompressData(kEntryRoadTextures, &entry, &data) || entry.itemCount != kRoadTextures) return 0;
  ReleaseRoadTextures();
  Gl().glGetError();
  for (int i = 0; i < kRoadTextures; ++i) {
    GLuint name = 0;
    if (!LoadOne(data, i, &name)) {
      if (name != 0) Gl().glDeleteTextures(1, &name);
      return -1;
    }
    g_roadTextures[i] = name;
  }
  return 1;
}

void ReleaseRoadTextures() {
  if (!GlReady()) return;
  for (GLuint& name : g_roadTextures) {
    if (name != 0) Gl().glDeleteTextures(1, &name);
    name = 0;
  }
}

GLuint RoadTexture(int32_t number) { return number >= 0 && number < kRoadTextures ? g_roadTextures[number] : 0; }

}  // namespace draw3d
