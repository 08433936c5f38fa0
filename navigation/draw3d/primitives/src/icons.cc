// Icons whose pixels come with each call: the 40-slot texture table, the
// frequent-icon cache on slots 11-40 (most recently used first), the queued
// icons of the 256 x 256 atlas of 64 cells of 32 x 32, and the icons of the
// middleware's merged atlas named by display records.
#include <algorithm>
#include <new>
#include <vector>

#include "clamp/clamp.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/icons.h"
#include "draw3d/qre.h"
#include "draw3d/scratch.h"
#include "draw3d/text_layout.h"
#include "draw3d/texture_cache.h"
#include "exportguard/export_guard.h"
#include "tex_quads.h"

namespace draw3d {
namespace {

constexpr int32_t kTexSlots = 40;
constexpr int32_t kIconExSlot = 9;
constexpr int32_t kFreqFirstSlot = 11;
constexpr int32_t kFreqIds = 30;
constexpr int32_t kMaxImageSide = 4096;
constexpr int kVerticesPerRect = 6;

constexpr int32_t kAtlasSide = 256;
constexpr int32_t kAtlasCell = 32;
constexpr int32_t kAtlasCellsPerRow = kAtlasSide / kAtlasCell;
constexpr int32_t kAtlasCells = kAtlasCellsPerRow * kAtlasCellsPerRow;
constexpr uint32_t kMergedIconBit = 0x80000000u;

struct AtlasCell {
  // cell stays -1 until the cell is first filled, so FindAtlasIcon does not take an unused cell
  // for an icon whose id is 0.
  int32_t width = 0, height = 0, cell = -1;
  uint32_t id = 0;
};

struct IconState {
  GLuint slots[kTexSlots] = {};  // slot n at n - 1
  // Entry k names the picture in slot 11 + k, so the 30th belongs to slot 40. Only the first
  // freqLength entries hold ids.
  uint32_t freqIds[kFreqIds] = {};
  int32_t freqLength = 0;
  GLuint atlas = 0;
  AtlasCell cells[kAtlasCells];
  int32_t nextCell = 0;
  std::vector<TexVertex> pending;  // the queued strip
};
IconState g_icons;

GLuint& Slot(int32_t slot) { return g_icons.slots[slot - 1]; }

void DeleteTexture(GLuint* name) {
  if (*name != 0) Gl().glDeleteTextures(1, name);
  *name = 0;
}

// W x H texels of the image: RGBA 8-8-8-8 with alpha, else RGB 5-6-5, zero
// outside the image. Colour and alpha are run-length pairs when their sizes
// are not the plain ones.
void UploadSlotImage(GLuint* name, const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize, int32_t alphaSize,
                     int32_t w, int32_t h) {
  const int32_t texW = TextureSide(w), texH = TextureSide(h);
  const size_t pixels = size_t(w) * size_t(h);
  std::vector<uint16_t> colour;
  std::vector<uint8_t> alphaPlane;
  std::vector<uint8_t> texels;
  colour.resize(pixels);
  if (size_t(rgbSize) == pixels * 2) {
    std::copy(rgb, rgb + pixels, colour.begin());
  } else {
    DecodeRuns565(reinterpret_cast<const uint8_t*>(rgb), size_t(std::max(rgbSize, 0)), colour.data(), pixels);
  }
  if (alpha != nullptr) {
    alphaPlane.resize(pixels);
    if (size_t(alphaSize) == pixels) {
      std::copy(alpha, alpha + pixels, alphaPlane.begin());
    } else {
      DecodeRunsAlpha(alpha, size_t(std::max(alphaSize, 0)), alphaPlane.data(), pixels);
    }
  }
  texels.assign(size_t(texW) * size_t(texH) * (alpha != nullptr ? 4 : 2), 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint16_t c = colour[size_t(y) * w + x];
      const size_t at = size_t(y) * texW + x;
      if (alpha != nullptr) {
        uint8_t* t = &texels[at * 4];
        // The five and six bit channels are scaled up by 8 and 4, so full red becomes 31 x 8 =
        // 248, not 255. Alpha is scaled by 8 as well and has to lie in 0 to 31, since 32 x 8 wraps
        // to 0 in a byte.
        t[0] = uint8_t((c >> 11) * 8);
        t[1] = uint8_t(((c >> 5) & 0x3F) * 4);
        t[2] = uint8_t((c & 0x1F) * 8);
        t[3] = uint8_t(alphaPlane[size_t(y) * w + x] * 8);
      } else {
        // Low byte first, the order in which a little-endian processor holds the 16-bit texels
        // that GL_UNSIGNED_SHORT_5_6_5 expects.
        texels[at * 2] = uint8_t(c & 0xFF);
        texels[at * 2 + 1] = uint8_t(c >> 8);
      }
    }
  }
  // The old texture goes only after the arrays above have been built: if one of them cannot be
  // had, the exception leaves the slot with its former picture.
  DeleteTexture(name);
  Gl().glGenTextures(1, name);
  GLState_BindTexture2D(*name);
  SetTextureParameters(GL_LINEAR, GL_LINEAR);
  if (alpha != nullptr) {
    TexImage(0, GL_RGBA, texW, texH, GL_UNSIGNED_BYTE, texels.data());
  } else {
    TexImage(0, GL_RGB, texW, texH, GL_UNSIGNED_SHORT_5_6_5, texels.data());
  }
  // Clears GL's error flag, so that a failed upload is not reported by a later function that
  // returns glGetError.
  Gl().glGetError();
}

void DrawSlotRects(GLuint name, const ScreenRect* dst, const ScreenRect* src, int32_t count, int32_t w, int32_t h) {
  // Texture coordinates are fractions of the texture, not of the image: an image 48 wide in a
  // texture 64 wide ends at u = 0.75. The texture's size is worked out again from w and h, so a
  // call that reuses a slot has to pass the size its picture was uploaded with.
  const float texW = float(TextureSide(std::max(w, 1))), texH = float(TextureSide(std::max(h, 1)));
  std::vector<TexVertex> vertices;
  vertices.reserve(size_t(count) * kVerticesPerRect);
  for (int32_t i = 0; i < count; ++i) {
    const ScreenRect d = dst[i];
    const ScreenRect s = src != nullptr ? src[i] : ScreenRect{0, 0, w, h};
    const float u0 = s.left / texW, v0 = s.top / texH, u1 = s.right / texW, v1 = s.bottom / texH;
    const TexVertex lt = MakeTexVertex(d.left, d.top, u0, v0), rt = MakeTexVertex(d.right, d.top, u1, v0);
    const TexVertex lb = MakeTexVertex(d.left, d.bottom, u0, v1), rb = MakeTexVertex(d.right, d.bottom, u1, v1);
    // Two triangles, both clockwise on a screen whose y runs downwards, to match the GL_CW front
    // face set below; one turned the other way would be culled.
    vertices.insert(vertices.end(), {lt, rt, lb, lb, rt, rb});
  }
  BlendOver();
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(name);
  GLState_SetTexEnvMode(GL_REPLACE);
  DrawTexVertices(GL_TRIANGLES, vertices);
  GLState_BindTexture2D(0);
  GLState_SetTexture2D(false);
}

// Moves one entry to place 0 and those before it back by one, ids and texture names alike:
// position 2 turns A, B, C into C, A, B. Only names move; no texture is uploaded again.
void MoveFreqToFront(int32_t position) {
  const uint32_t id = g_icons.freqIds[position];
  const GLuint name = Slot(kFreqFirstSlot + position);
  for (int32_t k = position; k > 0; --k) {
    g_icons.freqIds[k] = g_icons.freqIds[k - 1];
    Slot(kFreqFirstSlot + k) = Slot(kFreqFirstSlot + k - 1);
  }
  g_icons.freqIds[0] = id;
  Slot(kFreqFirstSlot) = name;
}

// Draws the queued icons as one strip and empties the queue. The atlas must still hold the
// pictures the queue was built for.
void FlushPending() {
  if (g_icons.pending.empty()) return;
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(g_icons.atlas);
  GLState_SetTexEnvMode(GL_REPLACE);
  BlendOver();
  DrawTexVertices(GL_TRIANGLE_STRIP, g_icons.pending);
  g_icons.pending.clear();
}

const AtlasCell* FindAtlasIcon(uint32_t id) {
  for (const AtlasCell& cell : g_icons.cells) {
    if (cell.cell >= 0 && cell.id == id) return &cell;
  }
  return nullptr;
}

size_t PendingLimit() { return size_t(kScratchBytes) / sizeof(TexVertex); }

}  // namespace

// The state is reset even when GL is not ready; the texture names are then just forgotten, with no
// GL call made.
void ReleaseIcons() {
  if (GlReady()) {
    for (GLuint& name : g_icons.slots) DeleteTexture(&name);
    DeleteTexture(&g_icons.atlas);
  }
  g_icons = IconState{};
}

}  // namespace draw3d

using namespace draw3d;

// A positive slot with pixels replaces the slot's picture before drawing; a negative slot, or one
// without pixels, draws what the slot already holds. Slot 0 draws nothing and deletes the textures
// of all 40 slots. The functions below that do not use an atlas end up here.
QRE_API int32_t QRE_Draw2DTexEx(int32_t slot, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize, int32_t alphaSize,
                                int32_t width, int32_t height) try {
  if (!GlReady()) return 0;
  if (slot == 0) {
    for (GLuint& name : g_icons.slots) DeleteTexture(&name);
    return 1;
  }
  if (count < 1 || dst == nullptr || slot > kTexSlots || slot < -kTexSlots) return 0;
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return 0;
  // The range check above has to come first: it keeps -slot from overflowing on the lowest int32
  // value.
  const int32_t number = slot > 0 ? slot : -slot;
  // Rectangles whose vertices or picture cannot be had are not drawn: the
  // export guard answers 0.
  if (slot > 0 && rgb != nullptr) UploadSlotImage(&Slot(number), rgb, alpha, rgbSize, alphaSize, width, height);
  DrawSlotRects(Slot(number), dst, src, count, width, height);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DTex(int32_t slot, int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha,
                              int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height, int32_t drawnWidth,
                              int32_t drawnHeight) try {
  // x and y are the centre. The sums are made in 64 bits and then saturated, so extreme positions
  // do not overflow. Half of an odd size is rounded down: x = 100 with a width of 33 gives 84 to
  // 117.
  const int64_t left = int64_t{x} - drawnWidth / 2, top = int64_t{y} - drawnHeight / 2;
  const ScreenRect dst{clamp::Saturate<int32_t>(left), clamp::Saturate<int32_t>(top),
                       clamp::Saturate<int32_t>(left + drawnWidth), clamp::Saturate<int32_t>(top + drawnHeight)};
  return QRE_Draw2DTexEx(slot, &dst, nullptr, 1, rgb, alpha, rgbSize, alphaSize, width, height);
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIconEx(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                                 int32_t alphaSize, int32_t width, int32_t height, int32_t sx, int32_t sy, int32_t sw,
                                 int32_t sh) try {
  const int64_t left = int64_t{x} - width / 2, top = int64_t{y} - height / 2;
  const ScreenRect dst{clamp::Saturate<int32_t>(left), clamp::Saturate<int32_t>(top),
                       clamp::Saturate<int32_t>(left + width), clamp::Saturate<int32_t>(top + height)};
  const ScreenRect src{sx, sy, clamp::Saturate<int32_t>(int64_t{sx} + sw), clamp::Saturate<int32_t>(int64_t{sy} + sh)};
  // These calls share slot 9, so a call with pixels replaces the picture of the one before. The
  // chosen part of the image is stretched to the full width x height rectangle.
  return QRE_Draw2DTexEx(kIconExSlot, &dst, &src, 1, rgb, alpha, rgbSize, alphaSize, width, height);
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIcon(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                               int32_t alphaSize, int32_t width, int32_t height) try {
  return QRE_Draw2DIconEx(x, y, rgb, alpha, rgbSize, alphaSize, width, height, 0, 0, width, height);
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIconFreq(uint32_t id, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                   const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize, int32_t alphaSize,
                                   int32_t width, int32_t height) try {
  if (count < 1 || dst == nullptr) return 0;
  const uint32_t* ids = g_icons.freqIds;
  const int32_t found = int32_t(std::find(ids, ids + g_icons.freqLength, id) - ids);
  if (found < g_icons.freqLength) {
    // The negative slot draws the cached texture without looking at the pixels passed in, so an
    // icon whose picture changes needs a new id.
    const int32_t result =
        QRE_Draw2DTexEx(-(kFreqFirstSlot + found), dst, src, count, rgb, alpha, rgbSize, alphaSize, width, height);
    if (result == 1) MoveFreqToFront(found);
    return result;
  }
  // A successful draw moves its icon to the front, so the last of the 30 places holds the one
  // unused longest. Its texture in slot 40 is deleted; the new icon is uploaded there and then
  // moved to slot 11.
  if (g_icons.freqLength == kFreqIds) {
    DeleteTexture(&Slot(kTexSlots));
    --g_icons.freqLength;
  }
  const int32_t position = g_icons.freqLength;
  const int32_t result =
      QRE_Draw2DTexEx(kFreqFirstSlot + position, dst, src, count, rgb, alpha, rgbSize, alphaSize, width, height);
  // The id is recorded only after a successful draw. Otherwise the list keeps its length, and the
  // next new id gets the same place.
  if (result == 1) {
    g_icons.freqIds[position] = id;
    ++g_icons.freqLength;
    MoveFreqToFront(position);
  }
  return result;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIcon2(int32_t x, int32_t y, const uint16_t* rgba4444, int32_t width, int32_t height,
                                uint32_t id) try {
  if (height > kAtlasCell || width > kAtlasCell || width < 1 || height < 1 || !GlReady()) return 0;
  const AtlasCell* cached = FindAtlasIcon(id);
  if (cached == nullptr) {
    if (rgba4444 == nullptr) return 0;
    const GLESEntryTable& gl = Gl();
    if (g_icons.atlas == 0) {
      gl.glGenTextures(1, &g_icons.atlas);
      GLState_BindTexture2D(g_icons.atlas);
      SetTextureParameters(GL_LINEAR, GL_LINEAR);
      TexImage(0, GL_RGBA, kAtlasSide, kAtlasSide, GL_UNSIGNED_SHORT_4_4_4_4, nullptr);
    }
    // Queued icons refer to cells by position, so they have to be drawn before a cell is refilled;
    // left in the queue they could show the new picture.
    FlushPending();
    AtlasCell& cell = g_icons.cells[g_icons.nextCell];
    cell = {width, height, g_icons.nextCell, id};
    // Cells are refilled in turn, however often they are used: after 64 different icons the next
    // takes cell 0, and the icon that was there has to be supplied again.
    g_icons.nextCell = (g_icons.nextCell + 1) % kAtlasCells;
    GLState_BindTexture2D(g_icons.atlas);
    // Rows are packed without padding: 5 pixels take 10 bytes, where GL's default alignment of 4
    // would step 12 bytes to the next row.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, (cell.cell % kAtlasCellsPerRow) * kAtlasCell,
                       (cell.cell / kAtlasCellsPerRow) * kAtlasCell, width, height, GL_RGBA,
                       GL_UNSIGNED_SHORT_4_4_4_4, rgba4444);
    gl.glGetError();
    cached = &cell;
  }
  if (g_icons.pending.size() + kVerticesPerRect > PendingLimit()) FlushPending();
  // Cell 10 lies in column 2, row 1, so its picture starts at texel (64, 32).
  const float cx = float((cached->cell % kAtlasCellsPerRow) * kAtlasCell);
  const float cy = float((cached->cell / kAtlasCellsPerRow) * kAtlasCell);
  const float l = float(int64_t{x} - width / 2), t = float(int64_t{y} - height / 2);
  const float r = float(int64_t{x} + width / 2), b = float(int64_t{y} + height / 2);
  const float side = kAtlasSide;
  const TexVertex corners[4] = {MakeTexVertex(l, t, cx / side, cy / side),
                                MakeTexVertex(l, b, cx / side, (cy + height) / side),
                                MakeTexVertex(r, t, (cx + width) / side, cy / side),
                                MakeTexVertex(r, b, (cx + width) / side, (cy + height) / side)};
  // An icon whose place in the queue cannot be had is not queued.
  if (!RoomForStripQuad(&g_icons.pending)) return 0;
  AppendStripQuad(&g_icons.pending, corners);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIconFlush() try {
  if (g_icons.pending.empty() || !GlReady()) return 0;
  FlushPending();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DIconMerged(const DisplayRecord* records, int32_t, int32_t count) try {
  if (count < 1 || records == nullptr) return 0;
  if (!GlReady()) return 1;
  const MergIconTexInfo& atlas = mergIconTexInfo();
  if (atlas.IconsPerRow < 1 || atlas.Width < 1 || atlas.Height < 1) return 1;
  std::vector<TexVertex> strip;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = static_cast<uint32_t>(records[i].Kind);
    if ((id & kMergedIconBit) == 0 || records[i].Hidden != 0) continue;
    // The lower 31 bits number the icon's place in the atlas: 0x80000005 with 4 icons a row is
    // column 1, row 1, which with cells of 32 and a gap of 2 starts at texel (34, 34).
    const uint32_t index = id & ~kMergedIconBit;
    const float px = float(index % uint32_t(atlas.IconsPerRow)) * float(atlas.Gap + atlas.CellWidth);
    const float py = float(index / uint32_t(atlas.IconsPerRow)) * float(atlas.Gap + atlas.CellHeight);
    const float l = float(int64_t{records[i].ScreenX} - atlas.CellWidth / 2);
    const float t = float(int64_t{records[i].ScreenY} - atlas.CellHeight / 2);
    const float r = l + float(atlas.CellWidth), b = t + float(atlas.CellHeight);
    const float w = float(atlas.Width), h = float(atlas.Height);
    const TexVertex corners[4] = {MakeTexVertex(l, t, px / w, py / h),
                                  MakeTexVertex(l, b, px / w, (py + atlas.CellHeight) / h),
                                  MakeTexVertex(r, t, (px + atlas.CellWidth) / w, py / h),
                                  MakeTexVertex(r, b, (px + atlas.CellWidth) / w, (py + atlas.CellHeight) / h)};
    // Icons whose vertices cannot be had are left out.
    if (!RoomForStripQuad(&strip)) break;
    AppendStripQuad(&strip, corners);
  }
  if (strip.empty()) return 1;
  Gl().glFrontFace(GL_CW);
  GLState_SetCullFace(GL_CW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(GLuint(atlas.TexName));
  BlendOver();
  GLState_SetTexEnvMode(GL_REPLACE);
  DrawTexVertices(GL_TRIANGLE_STRIP, strip);
  // GL's error code, so 0 here means drawn without an error, whereas the early return of 0 means
  // bad arguments. A 1 from above says that nothing was drawn.
  return static_cast<int32_t>(Gl().glGetError());
} EXPORT_GUARD(0)
