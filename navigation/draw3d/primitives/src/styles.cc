/*
 * Keeps the drawing styles of every map class in one shared set of tables, built with its defaults
 * on first use. The accessors hand drawing code const pointers straight into the tables, while the
 * QRE exports copy whole records in or out by class index. An index outside its table gives null
 * from an accessor and 0 from an export. Area and building setters merge only some fields into the
 * entry, so textures come from the defaults alone.
 */
#include "draw3d/styles.h"

#include "draw3d/qre.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr int32_t kNoTexture = -1;
constexpr uint16_t kAreaPlain = 1;
constexpr uint16_t kTextured = 2;
constexpr int32_t kDefaultFlag = 1;
constexpr int kBuildingTextureSlots = 5;

struct StyleTables {
  DrawLineStyle lines[kStyleClasses];
  DrawAreaStyle areas[kStyleClasses];
  DrawBuildingStyle buildings[kBuildingStyleClasses];
  DrawStrLineInfo strLines[kStyleClasses];
  DrawStrAreaInfo strAreas[kStyleClasses];
};

// Both ends of the range are included and neither is checked against the table. Class, Colour and
// Flag keep what they held.
void SetAreaTextures(DrawAreaStyle* areas, int first, int last, int32_t texture) {
  for (int i = first; i <= last; ++i) {
    areas[i].Kind = kTextured;
    areas[i].Texture1 = areas[i].Texture2 = texture;
  }
}

// Both texture sets get the same five values; Class and Flag are left as they were.
void SetBuildingTextures(DrawBuildingStyle* b, const int32_t (&textures)[kBuildingTextureSlots]) {
  b->Kind = kTextured;
  for (int i = 0; i < kBuildingTextureSlots; ++i) b->Textures1[i] = b->Textures2[i] = textures[i];
}

StyleTables Defaults() {
  // Line, string line and string area styles get no defaults beyond this value initialisation, so
  // their Class is not filled in until a setter stores an entry.
  StyleTables t{};
  for (int i = 0; i < kStyleClasses; ++i) {
    t.areas[i] = {uint16_t(i), kAreaPlain, kNoTexture, kNoTexture, {0, 0, 0, 0}, kDefaultFlag};
  }
  // These overrides must follow the loop above, which writes every area as plain and untextured.
  SetAreaTextures(t.areas, 1, 16, 26);
  SetAreaTextures(t.areas, 17, 24, 16);
  const struct {
    int index;
    int32_t texture;
  } single[] = {{85, 27}, {86, 28}, {90, 17}, {91, 30}, {92, 24}, {93, 12}, {101, 17}, {102, 26}, {103, 16}};
  for (const auto& s : single) SetAreaTextures(t.areas, s.index, s.index, s.texture);

  for (int i = 0; i < kBuildingStyleClasses; ++i) {
    DrawBuildingStyle& b = t.buildings[i];
    // Only 65 to 71 carry their own index: entry 67 holds 67, entry 25 holds 0.
    // QRE_SetBuildingInfo never writes Class, so this value lasts.
    b.Class = (i >= 65 && i <= 71) ? uint16_t(i) : 0;
    for (int k = 0; k < kBuildingTextureSlots; ++k) b.Textures1[k] = b.Textures2[k] = kNoTexture;
    b.Flag = kDefaultFlag;
  }
  const struct {
    int index;
    int32_t texture;
  } mainTexture[] = {{25, 15}, {26, 29}, {29, 14}, {30, 13}, {31, 11}, {32, 23}, {33, 22}, {67, 31}, {70, 31}, {71, 31}};
  for (const auto& m : mainTexture) {
    // One texture goes in the first slot and the other four stay at kNoTexture, unlike entries 27
    // and 28 below, which fill all five.
    SetBuildingTextures(&t.buildings[m.index], {m.texture, kNoTexture, kNoTexture, kNoTexture, kNoTexture});
  }
  SetBuildingTextures(&t.buildings[27], {21, 18, 19, 20, 25});
  SetBuildingTextures(&t.buildings[28], {5, 38, 39, 40, 25});
  return t;
}

StyleTables& Tables() {
  // A function-local static is built once, on the first call, so no caller can meet the tables
  // before their defaults are in.
  static StyleTables tables = Defaults();
  return tables;
}

bool InTable(int32_t index, int32_t size) { return index >= 0 && index < size; }

}  // namespace

const DrawLineStyle* LineStyle(int32_t index) {
  return InTable(index, kStyleClasses) ? &Tables().lines[index] : nullptr;
}
const DrawAreaStyle* AreaStyle(int32_t index) {
  return InTable(index, kStyleClasses) ? &Tables().areas[index] : nullptr;
}
const DrawBuildingStyle* BuildingStyle(int32_t index) {
  return InTable(index, kBuildingStyleClasses) ? &Tables().buildings[index] : nullptr;
}
const DrawStrLineInfo* StrLineInfo(int32_t index) {
  return InTable(index, kStyleClasses) ? &Tables().strLines[index] : nullptr;
}
const DrawStrAreaInfo* StrAreaInfo(int32_t index) {
  return InTable(index, kStyleClasses) ? &Tables().strAreas[index] : nullptr;
}

// Assigns over the same storage, so pointers handed out earlier stay valid but now show the
// defaults; everything set through the exports is lost.
void ResetStyleTables() { Tables() = Defaults(); }

// Drops the low bits of each channel and ignores alpha: red 255, green 128, blue 8 become 31, 32
// and 1, packed as 0xFC01.
uint16_t StyleColourTo565(DrawColour c) {
  return static_cast<uint16_t>((c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3);
}

}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_SetLineInfo(int32_t index, DrawLineStyle style) try {
  if (!InTable(index, kStyleClasses)) return 0;
  // The index overrides whatever Class the caller filled in, so a stored entry always names its
  // own slot.
  style.Class = static_cast<uint16_t>(index);
  Tables().lines[index] = style;
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_GetLineInfo(int32_t index, DrawLineStyle* out) try {
  if (!InTable(index, kStyleClasses) || out == nullptr) return 0;
  *out = Tables().lines[index];
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_SetAreaInfo(int32_t index, DrawAreaStyle style) try {
  if (!InTable(index, kStyleClasses)) return 0;
  // Merged field by field to keep Texture1 and Texture2: the caller's texture values are ignored,
  // and a later get returns the table's own.
  DrawAreaStyle& entry = Tables().areas[index];
  entry.Class = static_cast<uint16_t>(index);
  entry.Kind = style.Kind;
  entry.Colour = style.Colour;
  entry.Flag = style.Flag;
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_GetAreaInfo(int32_t index, DrawAreaStyle* out) try {
  if (!InTable(index, kStyleClasses) || out == nullptr) return 0;
  *out = Tables().areas[index];
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_SetBuildingInfo(int32_t index, DrawBuildingStyle style) try {
  if (!InTable(index, kBuildingStyleClasses)) return 0;
  // Only the kind and the two colours are taken; Class, Flag and both texture sets survive.
  DrawBuildingStyle& entry = Tables().buildings[index];
  entry.Kind = style.Kind;
  entry.Colour1 = style.Colour1;
  entry.Colour2 = style.Colour2;
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_GetBuildingInfo(int32_t index, DrawBuildingStyle* out) try {
  if (!InTable(index, kBuildingStyleClasses) || out == nullptr) return 0;
  *out = Tables().buildings[index];
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Set2DStrLineRendInfo(int32_t index, DrawStrLineInfo info) try {
  if (!InTable(index, kStyleClasses)) return 0;
  info.Class = static_cast<uint16_t>(index);
  Tables().strLines[index] = info;
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Set2DStrAreaRendInfo(int32_t index, DrawStrAreaInfo info) try {
  if (!InTable(index, kStyleClasses)) return 0;
  info.Class = static_cast<uint16_t>(index);
  Tables().strAreas[index] = info;
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Get2DStrLineRendInfo(int32_t index, DrawStrLineInfo* out) try {
  if (!InTable(index, kStyleClasses) || out == nullptr) return 0;
  *out = Tables().strLines[index];
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Get2DStrAreaRendInfo(int32_t index, DrawStrAreaInfo* out) try {
  if (!InTable(index, kStyleClasses) || out == nullptr) return 0;
  *out = Tables().strAreas[index];
  return 1;
} EXPORT_GUARD(0)
