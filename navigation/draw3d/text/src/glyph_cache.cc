// The GL glyph cache: per size slot 256 entries reused in ring order. Each
// slot keeps one GL_LUMINANCE_ALPHA texture of 16 x 16 cells, one a entry,
// each cell a tile holding its glyph in the top-left corner (luminance 255,
// alpha the coverage). One texture a slot lets a label's glyphs follow each
// other without a texture switch, which costs a GL far more than the draw.
// A size keeps the slot that first served it, and a slot keeps the glyphs of
// every size it served (the entries of one unit chained from its index
// entry): a frame of more label sizes than rotating slots, taken in turn,
// finds its glyphs again instead of evicting each size just before it is
// drawn again.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "draw3d/font.h"
#include "draw3d/gl.h"
#include "draw3d/gl_text.h"
#include "draw3d/stc_font.h"
#include "draw3d/truetype.h"

namespace draw3d {
namespace {

constexpr int kStcGlyphStyle = 1;
constexpr int kStcCoverageStep = 17;  // coverage 1-16 to alpha 0-255
constexpr uint8_t kGlyphLuminance = 255;
constexpr int kAtlasCellsPerRow = 16;  // 16 x 16 cells: one for each of the 256 entries
constexpr size_t kRememberedSizes = 256;  // text boxes may ask for any width

struct SizeSlot {
  int32_t size = -1;
  int nextEntry = 0;
  GlyphCacheEntry entries[kGlyphSlotEntries];
  GLuint atlas = 0;
};

struct GlyphCache {
  SizeSlot slots[kGlyphSizeSlots];
  int current = 0;
  int rotating = 0;
  std::unordered_map<int32_t, int> homes;  // a rotating slot's sizes to the slot
  std::vector<uint8_t> tileImage;
  std::unordered_map<uint64_t, int> widths;  // (unit, w, h) to pixels
};
GlyphCache g_cache;

struct GlyphImage {
  int32_t left = 0;
  int32_t bottomOffset = 0;
  int32_t width = 0;
  int32_t rows = 0;
  int32_t advance = 0;
  std::vector<uint8_t> alpha;  // width x rows
};

void ResetEntry(GlyphCacheEntry* entry) { *entry = GlyphCacheEntry{}; }

void ResetSlots() {
  for (SizeSlot& slot : g_cache.slots) {
    slot.size = -1;
    slot.nextEntry = 0;
    slot.atlas = 0;
    for (GlyphCacheEntry& entry : slot.entries) ResetEntry(&entry);
  }
  g_cache.current = 0;
  g_cache.rotating = 0;
  g_cache.homes.clear();
}

// The shared slot holds sizes 33 to 64, the others sizes up to 32 (or a text
// box's larger size, whose glyphs are clipped to the tile).
int SlotTile(int slot) { return slot == kSharedSizeSlot ? kMaxGlyphPixels : kMinGlyphTile; }
int AtlasSide(int slot) { return SlotTile(slot) * kAtlasCellsPerRow; }

bool RasteriseTrueType(uint16_t unit, int32_t size, GlyphImage* image) {
  std::vector<uint8_t> storage;
  GlyphBitmap bitmap;
  if (TrueType_RenderGlGlyph(unit, size, &storage, &bitmap) == 0) return false;
  image->left = bitmap.left;
  image->bottomOffset = bitmap.top - bitmap.rows;
  image->width = bitmap.width;
  image->rows = bitmap.rows;
  image->advance = bitmap.advance;
  image->alpha.assign(size_t(bitmap.width) * size_t(bitmap.rows), 0);
  const int pitch = bitmap.pitch;
  for (int y = 0; y < bitmap.rows; ++y) {
    // A negative pitch runs the rows bottom-up.
    const int row = pitch >= 0 ? y : bitmap.rows - 1 - y;
    const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * std::abs(pitch);
    std::copy(source, source + bitmap.width, image->alpha.begin() + ptrdiff_t(y) * bitmap.width);
  }
  return true;
}

bool RasteriseStc(uint16_t unit, int32_t size, GlyphImage* image) {
  if (size < kStcMinSize || size > kStcMaxSize) return false;
  std::vector<uint8_t> coverage(size_t(size) * size_t(size), 0);
  const int width = std::min<int>(StcRenderGlyph(unit, size, size, kStcGlyphStyle, coverage.data()), size);
  image->width = std::max(width, 0);
  image->rows = size;
  image->advance = image->width * 64;
  image->alpha.assign(size_t(image->width) * size_t(size), 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint8_t v = coverage[size_t(y) * size + x];
      image->alpha[size_t(y) * image->width + x] = v == 0 ? 0 : uint8_t((v - 1) * kStcCoverageStep);
    }
  }
  return true;
}

bool Rasterise(uint16_t unit, int32_t size, GlyphImage* image) {
  switch (CurrentFontState()) {
    case kTrueTypeFont:
      return RasteriseTrueType(unit, size, image);
    case kStcFont:
      return RasteriseStc(unit, size, image);
    case kNoFont:
      break;
  }
  return false;
}

// The tile image with the glyph in its top-left corner; a bitmap larger than
// the tile is clipped to it.
void BuildTile(const GlyphImage& image, int tile) {
  std::vector<uint8_t>& pixels = g_cache.tileImage;
  pixels.assign(size_t(tile) * size_t(tile) * 2, 0);
  for (size_t i = 0; i < pixels.size(); i += 2) pixels[i] = kGlyphLuminance;
  const int w = std::min(image.width, tile);
  const int h = std::min(image.rows, tile);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[(size_t(y) * tile + x) * 2 + 1] = image.alpha[size_t(y) * image.width + x];
  }
}

// The slot's texture, made blank (no coverage) at its first glyph.
GLuint SlotAtlas(int slotIndex) {
  SizeSlot& slot = g_cache.slots[slotIndex];
  if (slot.atlas != 0) return slot.atlas;
  const GLESEntryTable& gl = Gl();
  const int side = AtlasSide(slotIndex);
  std::vector<uint8_t> blank(size_t(side) * size_t(side) * 2, 0);
  for (size_t i = 0; i < blank.size(); i += 2) blank[i] = kGlyphLuminance;
  gl.glGenTextures(1, &slot.atlas);
  gl.glBindTexture(GL_TEXTURE_2D, slot.atlas);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, side, side, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                  blank.data());
  if (gl.glGetError() != GL_NO_ERROR) Diagnose("Gen font tex error.\n");
  return slot.atlas;
}

// The tile image into the entry's cell of the current slot's texture.
void Upload(GlyphCacheEntry* entry, GLuint atlas, int index, int tile) {
  const GLESEntryTable& gl = Gl();
  entry->texture = atlas;
  gl.glBindTexture(GL_TEXTURE_2D, entry->texture);
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, (index % kAtlasCellsPerRow) * tile, (index / kAtlasCellsPerRow) * tile, tile,
                     tile, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, g_cache.tileImage.data());
}

bool ValidIndex(int32_t index) { return index >= 0 && index < kGlyphSlotEntries; }

// The index of the slot's entry of `unit` at `size`, -1 when none. The chain
// is cut at 256 links: a chain is never longer than the slot.
int FindEntryIndex(const SizeSlot& slot, const int32_t* table, uint16_t unit, int32_t size) {
  int32_t index = table[unit];
  for (int links = 0; ValidIndex(index) && links < kGlyphSlotEntries; ++links) {
    const GlyphCacheEntry& entry = slot.entries[index];
    if (entry.unit != unit) return -1;
    if (entry.pixelSize == size) return index;
    index = entry.nextOfUnit;
  }
  return -1;
}

const GlyphCacheEntry* FindCachedEntry(uint16_t unit, int32_t size) {
  const int32_t* table = GlyphIndexTable(g_cache.current);
  if (table == nullptr) return nullptr;
  const SizeSlot& slot = g_cache.slots[g_cache.current];
  const int index = FindEntryIndex(slot, table, unit, size);
  return index >= 0 ? &slot.entries[index] : nullptr;
}

// Takes the entry at `index` out of its unit's chain.
void Unlink(SizeSlot* slot, int32_t* table, int index) {
  const int32_t unit = slot->entries[index].unit;
  if (unit < 0 || unit >= int32_t(kGlyphIndexEntries)) return;
  const int16_t next = slot->entries[index].nextOfUnit;
  if (table[unit] == index) {
    table[unit] = ValidIndex(next) ? next : -1;
    return;
  }
  int32_t at = table[unit];
  for (int links = 0; ValidIndex(at) && links < kGlyphSlotEntries; ++links) {
    GlyphCacheEntry& entry = slot->entries[at];
    if (entry.nextOfUnit == index) {
      entry.nextOfUnit = next;
      return;
    }
    at = entry.nextOfUnit;
  }
}

// The entry the glyph goes into: its own when the slot has one, else the
// slot's next one in ring order, taken from the unit it held and put at the
// head of the new unit's chain.
int TakeEntry(SizeSlot* slot, int32_t* table, uint16_t unit, int32_t size) {
  const int own = FindEntryIndex(*slot, table, unit, size);
  if (own >= 0) return own;
  const int index = slot->nextEntry;
  slot->nextEntry = (slot->nextEntry + 1) % kGlyphSlotEntries;
  Unlink(slot, table, index);
  const int32_t head = table[unit];
  slot->entries[index].nextOfUnit = int16_t(ValidIndex(head) && slot->entries[head].unit == unit ? head : -1);
  table[unit] = index;
  return index;
}

}  // namespace

GlTextSettings& GlText() {
  static GlTextSettings settings;
  return settings;
}

int32_t& LabelCharCounter() {
  static int32_t characters = 0;
  return characters;
}

void SelectSizeSlot(int32_t size) {
  if (size >= kSharedSlotMin && size <= kMaxGlyphPixels) {
    g_cache.current = kSharedSizeSlot;
    return;
  }
  const auto home = g_cache.homes.find(size);
  if (home != g_cache.homes.end()) {
    g_cache.current = home->second;
    g_cache.slots[home->second].size = size;
    return;
  }
  int chosen = -1;
  for (int i = 0; i < kRotatingSlots && chosen < 0; ++i) {
    if (g_cache.slots[i].size == -1) chosen = i;
  }
  if (chosen < 0) {
    chosen = g_cache.rotating;
    g_cache.rotating = (g_cache.rotating + 1) % kRotatingSlots;
  }
  g_cache.slots[chosen].size = size;
  if (g_cache.homes.size() >= kRememberedSizes) g_cache.homes.clear();
  g_cache.homes[size] = chosen;
  g_cache.current = chosen;
}

int CurrentSizeSlot() { return g_cache.current; }
int SlotSize(int slot) { return slot >= 0 && slot < kGlyphSizeSlots ? g_cache.slots[slot].size : -1; }

int BindCachedGlyph(uint16_t unit, int32_t size) {
  const GlyphCacheEntry* entry = FindCachedEntry(unit, size);
  if (entry == nullptr) return 0;
  Gl().glBindTexture(GL_TEXTURE_2D, entry->texture);
  return 1;
}

GlyphResult CacheGlyph(uint16_t unit, int32_t size) {
  int32_t* table = GlyphIndexTable(g_cache.current);
  if (table == nullptr || !GlReady()) return GlyphResult::kMissing;
  GlyphImage image;
  if (!Rasterise(unit, size, &image)) return GlyphResult::kMissing;
  if (image.width > kMaxGlyphPixels || image.rows > kMaxGlyphPixels) return GlyphResult::kTooLarge;
  // The tile and the slot's texture are made before any entry changes
  // hands: an allocation that fails there leaves the cache as it was.
  const int tile = SlotTile(g_cache.current);
  BuildTile(image, tile);
  const GLuint atlas = SlotAtlas(g_cache.current);
  SizeSlot& slot = g_cache.slots[g_cache.current];
  const int index = TakeEntry(&slot, table, unit, size);
  GlyphCacheEntry& entry = slot.entries[index];
  Upload(&entry, atlas, index, tile);
  entry.tileWidth = entry.tileHeight = static_cast<int16_t>(tile);
  entry.leftBearing = static_cast<int16_t>(image.left);
  entry.bottomOffset = static_cast<int16_t>(image.bottomOffset);
  entry.bitmapWidth = static_cast<int16_t>(std::min(image.width, tile));
  entry.bitmapRows = static_cast<int16_t>(std::min(image.rows, tile));
  entry.advance = static_cast<int16_t>(image.advance);
  entry.unit = unit;
  entry.pixelSize = size;
  const float side = float(AtlasSide(g_cache.current));
  entry.s0 = float((index % kAtlasCellsPerRow) * tile) / side;
  entry.t0 = float((index / kAtlasCellsPerRow) * tile) / side;
  entry.sExtent = float(entry.bitmapWidth) / side;
  entry.tExtent = float(entry.bitmapRows) / side;
  return GlyphResult::kReady;
}

GlyphResult FetchGlyph(uint16_t unit, int32_t size, const GlyphCacheEntry** entry) {
  *entry = nullptr;
  if (BindCachedGlyph(unit, size) == 0) {
    const GlyphResult result = CacheGlyph(unit, size);
    if (result != GlyphResult::kReady) return result;
  }
  *entry = FindCachedEntry(unit, size);
  return *entry != nullptr ? GlyphResult::kReady : GlyphResult::kMissing;
}

int MeasureUnitsCached(const uint16_t* units, int count, int w, int h) {
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t key = uint64_t{units[i]} | uint64_t(uint32_t(w) & 0xFFFFFF) << 16 | uint64_t(uint32_t(h) & 0xFFFFFF) << 40;
    auto known = g_cache.widths.find(key);
    if (known == g_cache.widths.end()) known = g_cache.widths.emplace(key, MeasureText(&units[i], 1, w, h)).first;
    total += known->second;
  }
  return total;
}

void ClearGlyphCache() {
  g_cache.widths.clear();
  for (int slot = 0; slot < kGlyphSizeSlots; ++slot) {
    int32_t* table = GlyphIndexTable(slot);
    if (table != nullptr) std::fill(table, table + kGlyphIndexEntries, -1);
    for (GlyphCacheEntry& entry : g_cache.slots[slot].entries) ResetEntry(&entry);
    g_cache.slots[slot].nextEntry = 0;
    g_cache.slots[slot].size = -1;
  }
  g_cache.current = 0;
  g_cache.rotating = 0;
  g_cache.homes.clear();
}

void ReleaseGlText() {
  for (SizeSlot& slot : g_cache.slots) {
    if (slot.atlas != 0 && GlReady()) Gl().glDeleteTextures(1, &slot.atlas);
  }
  ResetSlots();
  g_cache.tileImage = {};
  g_cache.widths.clear();
}

}  // namespace draw3d
