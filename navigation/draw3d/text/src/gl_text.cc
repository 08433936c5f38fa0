// The GL text routines: glyph quads from the glyph cache, a text box laid out
// like the pixel-buffer text, centred multi-line labels, rotated one-character
// labels and one-character labels lying in the 3D scene.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "draw3d/client_arrays.h"
#include "draw3d/font.h"
#include "draw3d/gbk_table.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/gl_text.h"
#include "draw3d/params.h"
#include "draw3d/scratch.h"
#include "draw3d/text_layout.h"

namespace draw3d {
namespace {

constexpr size_t kLayoutRoom = 4;  // the layout's full stops may run past the text
constexpr int kMaxLabelLines = 3;
constexpr int kLatinLineEms = 7;
constexpr uint16_t kLabelSpace = 0x20;
// A label whose units all lie below this is broken at spaces like Latin text, whatever its layout
// mode.
constexpr uint16_t kFirstWideUnit = 0x81;
constexpr int16_t kLatinLayoutMode = 2;
constexpr uint16_t kBeta = 0x03B2;
constexpr uint16_t kBetaStandIn = 0x0042;
constexpr int kOutlinePasses = 4;
constexpr int32_t kUprightKindFirst = 27;
constexpr int32_t kUprightKindLast = 30;
constexpr float kGlyphBodyShare = 0.75f;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr int32_t kRecordTurnDegrees = 180;
// Place for the outline passes and the glyph past the counter's position.
constexpr int32_t kLabelVertexRoom = (kOutlinePasses + 1) * kGlyphVertices;
// Reckoned with the 20-byte 3D vertex, so it is stricter than the 12-byte 2D vertices written at
// the counter need.
constexpr int32_t kMaxVertexPosition = kScratchBytes / kTextVertexBytes3D - kLabelVertexRoom;

// Eight-character place names kept on one line: they begin with these units.
constexpr uint16_t kOneLineNames[][3] = {{0x540E, 0x6D77, 0x6E7E}, {0x9EC4, 0x5CA9, 0x5C9B}};
constexpr size_t kOneLineNameUnits = 8;

struct Corner {
  float x, y;
};
// A glyph quad: corners top-left, top-right, bottom-left, bottom-right.
struct GlyphQuad {
  Corner c[4];
  float s0, t0, s1, t1;
};

// Trimming the zeros also drops the terminator GbkToUnicode adds. Without a loaded table the
// result is empty, so callers draw nothing.
std::vector<uint16_t> ToUnits(const char* gbk, size_t bytes) {
  std::vector<uint16_t> units;
  GbkToUnicode(reinterpret_cast<const uint8_t*>(gbk), bytes, &units);
  while (!units.empty() && units.back() == 0) units.pop_back();
  return units;
}

// The length is bounded by the field, so a text that fills it needs no terminating zero.
std::vector<uint16_t> RecordUnits(const DisplayRecord& record) {
  return ToUnits(record.Text, strnlen(record.Text, sizeof(record.Text)));
}

// Clamps first because converting an out-of-range float to an integer is undefined. The fraction
// is cut towards zero, 10.7 to 10, and a NaN ends up as 32767.
int16_t ToShort(float v) {
  const float clamped = std::fmax(-32768.0f, std::fmin(32767.0f, v));
  return static_cast<int16_t>(clamped);
}

// Six 12-byte vertices (int16 x, y; float u, v) of two triangles.
void PutQuad2D(uint8_t* at, const GlyphQuad& q, float dx = 0, float dy = 0) {
  // The two triangles share the edge from top-right to bottom-left.
  const int order[kGlyphVertices] = {0, 1, 2, 1, 3, 2};
  const float u[4] = {q.s0, q.s1, q.s0, q.s1};
  const float v[4] = {q.t0, q.t0, q.t1, q.t1};
  for (int i = 0; i < kGlyphVertices; ++i) {
    const int k = order[i];
    const int16_t xy[2] = {ToShort(q.c[k].x + dx), ToShort(q.c[k].y + dy)};
    const float uv[2] = {u[k], v[k]};
    std::memcpy(at, xy, sizeof(xy));
    std::memcpy(at + sizeof(xy), uv, sizeof(uv));
    at += kTextVertexBytes2D;
  }
}

// Draws with whatever texture is bound, so the glyph must have been fetched just before. The
// texture coordinates begin four bytes into each vertex, after the two shorts.
void Draw2D(const uint8_t* vertices, int count) {
  const ClientArrays arrays({2, GL_SHORT, kTextVertexBytes2D, vertices},
                            {2, GL_FLOAT, kTextVertexBytes2D, vertices + 2 * sizeof(int16_t)});
  Gl().glDrawArrays(GL_TRIANGLES, 0, count);
}

// The glyph in the text colour, after its one-pixel outline when the outline
// parameter is on.
void DrawLabelQuad(uint8_t* vertices, const GlyphQuad& quad) {
  if (Param(kParamTextOutline) == 1) {
    const float shifts[kOutlinePasses][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < kOutlinePasses; ++i) {
      PutQuad2D(vertices + i * kGlyphVertices * kTextVertexBytes2D, quad, shifts[i][0], shifts[i][1]);
    }
    SetColour565(GlText().outlineColour);
    Draw2D(vertices, kOutlinePasses * kGlyphVertices);
  }
  PutQuad2D(vertices, quad);
  SetColour565(GlText().colour);
  Draw2D(vertices, kGlyphVertices);
}

// Screen y grows downwards. With baseline 100, bottomOffset -3 and 16 rows the quad runs from y 87
// to 103, three pixels below the baseline.
GlyphQuad UprightQuad(const GlyphCacheEntry& e, float x, float baseline) {
  const float x0 = x + e.leftBearing, x1 = x0 + e.bitmapWidth;
  const float y1 = baseline - e.bottomOffset, y0 = y1 - e.bitmapRows;
  return {{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, e.s0, e.t0, e.s0 + e.sExtent, e.t0 + e.tExtent};
}

int LatinAdvance(uint16_t unit) {
  // Wider units get an em: the table covers ASCII only.
  return unit < kAdvanceCodes ? CharAdvanceTable()[unit] : CharAdvanceTable()[0];
}

struct LineSpan {
  size_t start, length;
};

// Breaks at spaces so that no line runs far past seven ems; at most three lines.
std::vector<LineSpan> LatinLines(const std::vector<uint16_t>& units) {
  const int64_t em = CharAdvanceTable()[0];
  const int64_t space = CharAdvanceTable()[kLabelSpace];
  // Running widths: units a up to but not including b take before[b] - before[a].
  std::vector<int64_t> before(units.size() + 1, 0);
  for (size_t i = 0; i < units.size(); ++i) before[i + 1] = before[i] + LatinAdvance(units[i]);
  std::vector<size_t> breaks;  // index of the space each break drops
  size_t lineStart = 0;
  long previousSpace = -1;
  int spaces = 0;
  auto breakAt = [&](long spaceIndex) {
    // Refuses a third break, and a space before the current line: either none has been seen yet
    // (-1) or the last one was already dropped by a break.
    if (breaks.size() + 1 >= kMaxLabelLines || spaceIndex < long(lineStart)) return;
    breaks.push_back(size_t(spaceIndex));
    lineStart = size_t(spaceIndex) + 1;
  };
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] != kLabelSpace) continue;
    if (++spaces > 1 && before[i] - before[lineStart] > kLatinLineEms * em + space) breakAt(previousSpace);
    previousSpace = long(i);
  }
  // No space follows the last word, so the loop never measured it; it is checked here against
  // seven ems without the extra space.
  if (before[units.size()] - before[lineStart] > kLatinLineEms * em) breakAt(previousSpace);
  std::vector<LineSpan> lines;
  size_t start = 0;
  for (size_t at : breaks) {
    // The space at the break belongs to neither line. A break on a line's first unit yields an
    // empty line.
    lines.push_back({start, at - start});
    start = at + 1;
  }
  lines.push_back({start, units.size() - start});
  return lines;
}

bool IsOneLineName(const std::vector<uint16_t>& units) {
  if (units.size() != kOneLineNameUnits) return false;
  for (const auto& name : kOneLineNames) {
    if (std::equal(std::begin(name), std::end(name), units.begin())) return true;
  }
  return false;
}

// Latin text is broken by width, other text by count: up to maxChars units stay on one line,
// longer text is halved with the odd unit in the second line, 7 into 3 and 4. A negative maxChars
// counts as zero.
std::vector<LineSpan> LabelLines(const std::vector<uint16_t>& units, int16_t layoutMode, int32_t maxChars) {
  bool latin = layoutMode == kLatinLayoutMode;
  if (!latin) {
    latin = true;
    for (uint16_t u : units) latin = latin && u < kFirstWideUnit;
  }
  if (latin) return LatinLines(units);
  if (IsOneLineName(units) || units.size() <= size_t(std::max(maxChars, 0))) return {{0, units.size()}};
  const size_t half = units.size() / 2;
  return {{0, half}, {half, units.size() - half}};
}

Corner Rotate(float x, float y, float c, float s) { return {x * c - y * s, x * s + y * c}; }

}  // namespace

// Every glyph is written to the start of the buffer and drawn at once; the counter only adds up
// vertices and is no write position here. A glyph that is too large ends the call with 0 while
// those before it are already drawn, and a missing one is skipped without moving the pen.
int DrawTextBoxGL(const char* gbk, int32_t len, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t flags, int32_t width, int32_t height, uint16_t colour, int32_t wrapMode,
                  uint8_t* vertices, int32_t* counter) {
  if (gbk == nullptr || vertices == nullptr || counter == nullptr || len < 0) return 0;
  std::vector<uint16_t> units = ToUnits(gbk, size_t(len));
  const int count = static_cast<int>(units.size());
  units.resize(units.size() + kLayoutRoom, 0);
  // Must come before any fetch, since the cache looks up and stores glyphs in the current slot
  // only.
  SelectSizeSlot(width);
  const MeasureUnits measure = [&](const uint16_t* u, int n) { return MeasureUnitsCached(u, n, width, height); };
  LineLayout layout;
  LayoutText(&units, count, left, top, right, bottom, flags, height, wrapMode, 1, CurrentFontState() == kStcFont,
             measure, &layout);
  for (int line = 0; line < layout.count; ++line) {
    float pen = float(layout.x[line]);
    // Added in 64 bits, so a far-off line position cannot overflow an int.
    const float baseline = float(int64_t{layout.y[line]} + height);
    for (int i = 0; i < layout.length[line]; ++i) {
      const GlyphCacheEntry* e = nullptr;
      const GlyphResult result = FetchGlyph(units[size_t(layout.start[line] + i)], width, &e);
      if (result == GlyphResult::kTooLarge) return 0;
      if (result != GlyphResult::kReady) continue;
      PutQuad2D(vertices, UprightQuad(*e, pen, baseline));
      SetColour565(colour);
      Draw2D(vertices, kGlyphVertices);
      *counter += kGlyphVertices;
      // The advance is in 1/64 pixel and its fraction is dropped: 650 moves the pen by 10.
      pen += float(e->advance / 64);
    }
  }
  return 1;
}

// The counter serves only the one-character path, which writes at its position; longer labels
// reuse the start of the buffer for each glyph.
int DrawLabelGL(const DisplayRecord& record, const DrawLabelFont& font, int32_t maxChars, uint8_t* vertices,
                const int32_t* counter) {
  const int32_t size = font.Size;
  if (size > kMaxGlyphPixels || size <= 0 || vertices == nullptr || counter == nullptr) return 0;
  std::vector<uint16_t> units = RecordUnits(record);
  if (units.empty()) return 0;
  LabelCharCounter() += static_cast<int32_t>(units.size());
  if (units.size() == 1) return DrawLabelCharGL(record, font, vertices, counter);
  SelectSizeSlot(size);
  // The record's and the font's numbers may lie anywhere: the pen is
  // reckoned in 64 bits and handed to GL as a float.
  int64_t y = record.LabelStartY;
  for (const LineSpan& line : LabelLines(units, font.LayoutMode, maxChars)) {
    // Stepped before drawing, so the first baseline lies one CharHeight below LabelStartY.
    y += font.CharHeight;
    const uint16_t* first = units.data() + line.start;
    const int width = MeasureUnitsCached(first, int(line.length), font.CharWidth, font.CharHeight);
    // Centres each line on its own: ScreenX 200 and width 81 start the pen at 160.
    float pen = float(int64_t{record.ScreenX} - width / 2);
    for (size_t i = 0; i < line.length; ++i) {
      // Only the drawn unit is swapped; the width above was measured with the original one.
      const uint16_t unit = first[i] == kBeta ? kBetaStandIn : first[i];
      const GlyphCacheEntry* e = nullptr;
      const GlyphResult result = FetchGlyph(unit, size, &e);
      if (result == GlyphResult::kTooLarge) return 0;
      if (result != GlyphResult::kReady) continue;
      DrawLabelQuad(vertices, UprightQuad(*e, pen, float(y)));
      pen += float(e->advance / 64);
    }
  }
  return 1;
}

// Draws just the first unit, turned about its centre. The quad goes to the counter's position, but
// the counter is left as it was, so advancing it is the caller's part.
int DrawLabelCharGL(const DisplayRecord& record, const DrawLabelFont& font, uint8_t* vertices,
                    const int32_t* counter) {
  const int32_t size = font.Size;
  if (size > kMaxGlyphPixels || size <= 0 || vertices == nullptr || counter == nullptr) return 0;
  if (*counter < 0 || *counter > kMaxVertexPosition) return 0;
  const std::vector<uint16_t> units = RecordUnits(record);
  if (units.empty()) return 0;
  SelectSizeSlot(size);
  const GlyphCacheEntry* e = nullptr;
  if (FetchGlyph(units[0], size, &e) != GlyphResult::kReady) return 0;
  const double radians = record.Angle * kDegrees;
  // The sine is negated because y grows downwards: at Angle 90 the glyph's right-hand side points
  // up the screen.
  const float c = float(std::cos(radians)), s = float(std::sin(-radians));
  float cx = float(static_cast<int16_t>(record.ScreenX));
  float cy = float(static_cast<int16_t>(record.ScreenY));
  // Kinds 27 to 30 keep ScreenY as the centre; the others move down by half the size, 12 pixels at
  // size 24.
  if (record.Kind < kUprightKindFirst || record.Kind > kUprightKindLast) cy += float(size / 2);
  if (e->leftBearing != 0 || e->bottomOffset != 0 || e->bitmapRows != size) {
    // The offset is turned with the glyph, so it stays put relative to the letter at any angle. At
    // size 24 with 16 rows and no bottom offset the vertical part is (18 - 16) / 2 = 1.
    const Corner shift = Rotate(e->leftBearing, (kGlyphBodyShare * size - e->bitmapRows - e->bottomOffset) / 2, c, s);
    cx += shift.x;
    cy += shift.y;
  }
  const float hw = e->bitmapWidth / 2.0f, hh = e->bitmapRows / 2.0f;
  GlyphQuad quad{{}, e->s0, e->t0, e->s0 + e->sExtent, e->t0 + e->tExtent};
  const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  // Corners are turned around the origin first and moved to the centre afterwards; the other order
  // would swing the label around the screen's origin.
  for (int i = 0; i < 4; ++i) {
    const Corner r = Rotate(corners[i][0], corners[i][1], c, s);
    quad.c[i] = {cx + r.x, cy + r.y};
  }
  DrawLabelQuad(vertices + ptrdiff_t(*counter) * kTextVertexBytes2D, quad);
  return 1;
}

// Lays the first unit flat in the plane y = 0, centred on WorldX and WorldZ. It writes from the
// start of the buffer, which must hold 24 vertices of 20 bytes when the outline is on.
int DrawRecordCharGL(const DisplayRecord& record, uint8_t* vertices) {
  if (vertices == nullptr) return 0;
  const int32_t size = static_cast<int32_t>(GlText().labelSize);
  if (size > kMaxGlyphPixels || size <= 0) return 0;
  const std::vector<uint16_t> units = RecordUnits(record);
  if (units.empty()) return 0;
  SelectSizeSlot(size);
  const GlyphCacheEntry* e = nullptr;
  if (FetchGlyph(units[0], size, &e) != GlyphResult::kReady) return 0;
  // Angle 0 gives a half turn and Angle 180 none.
  const double radians = (kRecordTurnDegrees - static_cast<uint16_t>(record.Angle)) * kDegrees;
  const float c = float(std::cos(radians)), s = float(std::sin(radians));
  const float cx = std::trunc(record.WorldX), cz = std::trunc(record.WorldZ);
  const float hw = e->bitmapWidth / 2.0f, hh = e->bitmapRows / 2.0f;
  const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  const float u[4] = {e->s0, e->s0 + e->sExtent, e->s0, e->s0 + e->sExtent};
  const float v[4] = {e->t0, e->t0, e->t0 + e->tExtent, e->t0 + e->tExtent};
  const int order[kGlyphVertices] = {0, 1, 2, 1, 3, 2};
  // Kept apart from the caller's buffer because the outline is made from these vertices and then
  // drawn through that same buffer.
  float glyph[kGlyphVertices][5];
  for (int i = 0; i < kGlyphVertices; ++i) {
    const int k = order[i];
    const Corner r = Rotate(corners[k][0], corners[k][1], c, s);
    const float vertex[5] = {cx + r.x, 0.0f, cz + r.y, u[k], v[k]};
    std::memcpy(glyph[i], vertex, sizeof(vertex));
  }
  const GLESEntryTable& gl = Gl();
  auto draw = [&](const float (*at)[5], int count) {
    std::memcpy(vertices, at, size_t(count) * kTextVertexBytes3D);
    const ClientArrays arrays({3, GL_FLOAT, kTextVertexBytes3D, vertices},
                              {2, GL_FLOAT, kTextVertexBytes3D, vertices + 3 * sizeof(float)});
    gl.glDrawArrays(GL_TRIANGLES, 0, count);
  };
  if (Param(kParamTextOutline) == 1) {
    float outline[kOutlinePasses * kGlyphVertices][5];
    const float shifts[kOutlinePasses][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int p = 0; p < kOutlinePasses; ++p) {
      for (int i = 0; i < kGlyphVertices; ++i) {
        float* out = outline[p * kGlyphVertices + i];
        std::memcpy(out, glyph[i], sizeof(glyph[i]));
        // The shift is one world unit along X or Z, applied after the turn, so it does not follow
        // the label's angle.
        out[0] += shifts[p][0];
        out[2] += shifts[p][1];
      }
    }
    SetColour565(GlText().outlineColour);
    draw(outline, kOutlinePasses * kGlyphVertices);
  }
  SetColour565(GlText().colour);
  draw(glyph, kGlyphVertices);
  return 1;
}

}  // namespace draw3d
