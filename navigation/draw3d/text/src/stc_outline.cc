// Glyph outlines of the STC font: the byte code of contours (lines, moves
// and cubics in a 128-unit em) turned into rasteriser edges, and the glyph
// render that combines simple and composite glyphs.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bytes/bytes.h"
#include "draw3d/stc_font.h"
#include "stc_index.h"
#include "stc_raster.h"

namespace draw3d {

namespace {

// Added unscaled to the y of simple glyphs and components alike, so a glyph y of -25 lands at the
// bottom of the grid.
constexpr int kSimpleOffsetY = 25;
constexpr int kUnitScale = 128;
constexpr uint32_t kSmallIndexBytes = 65535;
constexpr int kMaxComponents = 7;
// A glyph of a 128-unit em needs a few hundred commands at most; an outline
// that claims more is damage, drawn only this far.
constexpr int kMaxOutlineCommands = 1024;

enum Opcode : uint8_t {
  kCubic = 0, kVertical = 1, kMoveX = 2, kLineTo = 3, kArchUp = 4, kArchDown = 5, kArchLeft = 6, kArchRight = 7,
  kDeltaCubic = 8, kRounded = 9, kVerticalPair = 10, kHorizontalPair = 11, kDeltaLine = 12, kQuarterCubic = 13,
  kQuarterFirst = 14, kQuarterLast = 15,
};

struct Point {
  int x, y;
};

// Sign and magnitude, not two's complement: 0-7 stand for themselves, 9-15 give -1 to -7, and 8,
// which would be a second zero, gives -8.
int Nibble(uint8_t v) { return v < 8 ? v : (v == 8 ? -8 : -(v - 8)); }

class OutlineDrawer {
 public:
  OutlineDrawer(bytes::Reader reader, StcRaster* raster) : r_(reader), raster_(raster) {}

  // Draws every contour it can read; stops at the first one cut short.
  void Draw() {
    uint8_t contours = 0;
    if (!r_.u8(&contours)) return;
    for (int c = 0; c < contours && Contour(); ++c) {
    }
    // Filling waits for all contours, because even-odd pairing needs outer and inner crossings
    // together to leave holes. An outline cut short still fills what was read.
    raster_->FillOutline();
  }

 private:
  bool Coord(int* v) {
    uint8_t b = 0;
    if (!r_.u8(&b)) return false;
    *v = static_cast<int8_t>(b);
    return true;
  }
  bool Coords(Point* p) { return Coord(&p->x) && Coord(&p->y); }
  bool Delta(Point* d) {
    uint8_t b = 0;
    if (!r_.u8(&b)) return false;
    *d = {Nibble(b >> 4), Nibble(b & 15)};
    return true;
  }

  // cur_ stays in glyph units and both ends are transformed anew, so neighbouring edges meet at
  // the same grid point.
  void LineTo(Point p) {
    raster_->Line(raster_->Transform(cur_.x, cur_.y), raster_->Transform(p.x, p.y));
    cur_ = p;
  }
  void CubicTo(Point c1, Point c2, Point end) {
    raster_->Cubic(raster_->Transform(cur_.x, cur_.y), raster_->Transform(c1.x, c1.y),
                   raster_->Transform(c2.x, c2.y), raster_->Transform(end.x, end.y));
    cur_ = end;
  }
  // A quarter round: its controls two thirds of the way along the sides of
  // the box it turns in; it leaves along the axis it says.
  void CornerTo(Point end, bool leavesVertically) {
    // k is the corner of the box. Leaving (0, 0) vertically for (30, 30) it is (0, 30), and the
    // controls become (0, 20) and (10, 30).
    const Point k = leavesVertically ? Point{cur_.x, end.y} : Point{end.x, cur_.y};
    const Point c1{cur_.x + 2 * (k.x - cur_.x) / 3, cur_.y + 2 * (k.y - cur_.y) / 3};
    const Point c2{end.x + 2 * (k.x - end.x) / 3, end.y + 2 * (k.y - end.y) / 3};
    CubicTo(c1, c2, end);
  }
  Point Quarter(Point end) const { return {(end.x - cur_.x) / 4, (end.y - cur_.y) / 4}; }

  bool Contour() {
    Point start{};
    uint8_t shortCount = 0;
    uint16_t count = 0;
    if (!Coords(&start) || !r_.u8(&shortCount)) return false;
    count = shortCount;
    if (count == 0 && !r_.u16le(&count)) return false;
    const uint8_t* opcodes = nullptr;
    // All opcodes come before the first operand, two to a byte with the high nibble first, so 5
    // commands take 3 bytes.
    if (!r_.bytes((size_t{count} + 1) / 2, &opcodes)) return false;
    cur_ = start;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
      // The limit covers all contours of one drawer together; each component of a composite has
      // its own drawer and starts again from 0.
      if (++commands_ > kMaxOutlineCommands) {
        ok = false;
        break;
      }
      const uint8_t op = (i % 2 == 0) ? opcodes[i / 2] >> 4 : opcodes[i / 2] & 15;
      if (op == kRounded) {
        ok = Rounded(start);
        break;
      }
      ok = Command(op);
    }
    // Closes the contour even after a failed command: a closed path crosses a row an even number
    // of times, which the pairing in FillOutline relies on.
    LineTo(start);
    return ok;
  }

  bool Rounded(Point start) {
    int b[10];
    for (int& v : b) {
      if (!Coord(&v)) return false;
    }
    // From start (0, 10), the operands 90, 10, 100, 90, 100, 90, 10, 90, 0, 10 trace a 100-unit
    // square with corners of 10.
    LineTo({cur_.x, b[0]});
    CornerTo({b[1], b[2]}, true);
    LineTo({b[3], cur_.y});
    CornerTo({b[4], b[5]}, false);
    LineTo({cur_.x, b[6]});
    CornerTo({b[7], b[8]}, true);
    LineTo({b[9], cur_.y});
    CornerTo(start, false);
    return true;
  }

  bool Command(uint8_t op) {
    Point a{}, b{}, c{}, d1{}, d2{}, d3{};
    int v = 0, w = 0;
    switch (op) {
      case kCubic:
        if (!Coords(&a) || !Coords(&b) || !Coords(&c)) return false;
        CubicTo(a, b, c);
        return true;
      case kVertical:
        if (!Coord(&v)) return false;
        LineTo({cur_.x, v});
        return true;
      case kMoveX:
        if (!Coord(&v)) return false;
        // Moves without an edge. Nothing is lost, since Line drops an edge whose ends share a y:
        // it crosses no row.
        cur_.x = v;
        return true;
      case kLineTo:
        if (!Coords(&a)) return false;
        LineTo(a);
        return true;
      case kArchUp:
      case kArchDown: {
        if (!Coord(&v)) return false;
        // With both controls two thirds of the width off the base, the arch is half as high as it
        // is wide: from x 10 to 40, d is 20 and the peak 15.
        const int d = 2 * std::abs(v - cur_.x) / 3 * (op == kArchUp ? 1 : -1);
        CubicTo({cur_.x, cur_.y + d}, {v, cur_.y + d}, {v, cur_.y});
        return true;
      }
      case kArchLeft:
      case kArchRight: {
        if (!Coord(&v)) return false;
        const int d = 2 * std::abs(v - cur_.y) / 3 * (op == kArchLeft ? -1 : 1);
        CubicTo({cur_.x + d, cur_.y}, {cur_.x + d, v}, {cur_.x, v});
        return true;
      }
      case kDeltaCubic: {
        if (!Delta(&d1) || !Delta(&d2) || !Delta(&d3)) return false;
        // Each delta starts from the point before it, so three bytes hold the whole curve.
        const Point p1{cur_.x + d1.x, cur_.y + d1.y};
        const Point p2{p1.x + d2.x, p1.y + d2.y};
        CubicTo(p1, p2, {p2.x + d3.x, p2.y + d3.y});
        return true;
      }
      case kVerticalPair: {
        if (!Coord(&v) || !Coord(&w)) return false;
        // Draws the two upright sides of a bar. From (10, 0) with v 20 and w 90, edges run up x =
        // 10 and down x = 20, ending at (20, 0).
        const int previousY = cur_.y;
        LineTo({cur_.x, w});
        cur_.x = v;
        LineTo({cur_.x, previousY});
        return true;
      }
      case kHorizontalPair: {
        if (!Coord(&v) || !Coord(&w)) return false;
        // Draws only the side at x = v. The pen returns to the old x at height w, and the side
        // there is left to a later command or the closing line.
        const int previousX = cur_.x;
        cur_.x = v;
        LineTo({cur_.x, w});
        cur_.x = previousX;
        return true;
      }
      case kDeltaLine:
        if (!Delta(&d1)) return false;
        LineTo({cur_.x + d1.x, cur_.y + d1.y});
        return true;
      case kQuarterCubic: {
        if (!Delta(&d1) || !Delta(&d2) || !Coords(&c)) return false;
        // The deltas shift controls set at a quarter and three quarters of the straight way to c:
        // for a run of 40 along x, at 10 and 30.
        const Point q = Quarter(c);
        CubicTo({cur_.x + q.x + d1.x, cur_.y + q.y + d1.y}, {cur_.x + 3 * q.x + d2.x, cur_.y + 3 * q.y + d2.y}, c);
        return true;
      }
      case kQuarterFirst: {
        if (!Delta(&d1) || !Coords(&b) || !Coords(&c)) return false;
        const Point q = Quarter(c);
        CubicTo({cur_.x + q.x + d1.x, cur_.y + q.y + d1.y}, b, c);
        return true;
      }
      case kQuarterLast: {
        if (!Coords(&a) || !Delta(&d2) || !Coords(&c)) return false;
        const Point q = Quarter(c);
        CubicTo(a, {cur_.x + 3 * q.x + d2.x, cur_.y + 3 * q.y + d2.y}, c);
        return true;
      }
      default:
        return false;
    }
  }

  bytes::Reader r_;
  StcRaster* raster_;
  Point cur_{};
  int commands_ = 0;
};

// Reuse lets the grid and crossing buffers keep their storage between glyphs; Begin has to come
// first for each glyph to clear them.
StcRaster& SharedRaster() {
  // One glyph at a time: the engine runs on its caller's one thread.
  static StcRaster raster;
  return raster;
}

int CountTrailingZeros7(uint8_t bits) {
  int n = 0;
  while (n < 7 && !(bits & (1 << n))) ++n;
  return n;
}

}  // namespace

void StcFont::DrawComposite(uint32_t index, StcRaster* raster) const {
  uint32_t recordOffset = 0;
  if (!U24At(file_, compositeIndex_ + size_t{3} * index, &recordOffset)) return;
  const size_t at = compositeArea_ + recordOffset;
  if (at >= file_.size()) return;
  bytes::Reader r(file_.data() + at, file_.size() - at);
  uint8_t mask = 0;
  if (!r.u8(&mask) || (mask & 0x7F) == 0) return;
  // The lowest set bit marks the end of the list, and the bits above it, from 0x80 down, say which
  // components carry their own scale. Mask 0xA0 has its end mark at 0x20, so there are 2
  // components: the first reads a scale, the second keeps 128.
  const int components = kMaxComponents - CountTrailingZeros7(mask & 0x7F);
  for (int k = 0; k < components; ++k) {
    uint16_t id = 0;
    uint8_t dx = 0, dy = 0, sx = kUnitScale, sy = kUnitScale;
    if (!r.u16le(&id) || !r.u8(&dx) || !r.u8(&dy)) return;
    if ((mask & (0x80 >> k)) && (!r.u8(&sx) || !r.u8(&sy))) return;
    // In an index of at most 65535 bytes the id is a byte offset; in a larger one it is an entry
    // number, three bytes to an entry.
    const size_t indexByte = indexBytes_ <= kSmallIndexBytes ? size_t{id} : size_t{id} * 3;
    size_t outline = 0;
    // The component's fields are already read, so skipping it leaves the reader at the next one.
    if (!OutlineAt(indexByte, &outline)) continue;
    raster->SetTransform(sx, sy, static_cast<int8_t>(dx), static_cast<int8_t>(dy) + kSimpleOffsetY);
    // Each Draw fills its own outline, so overlapping components merge instead of cancelling out
    // under the even-odd rule.
    OutlineDrawer(bytes::Reader(file_.data() + outline, file_.size() - outline), raster).Draw();
  }
}

int StcFont::RenderGlyph(uint16_t unit, int w, int h, int style, uint8_t* out) const {
  // A size out of range returns before out is touched. Otherwise out is cleared first, so an early
  // return further down leaves a blank glyph.
  if (w < kStcMinSize || w > kStcMaxSize || h < kStcMinSize || h > kStcMaxSize) return w;
  const int width = GlyphWidth(unit, w, h, style);
  std::memset(out, 0, size_t(w) * h);
  const StcGlyphRef ref = Lookup(unit);
  if (ref.kind == StcKind::kNone) return width;
  StcRaster& raster = SharedRaster();
  raster.Begin(w, h);
  if (ref.kind == StcKind::kComposite) {
    DrawComposite(ref.index, &raster);
  } else {
    // Latin entries lie in one block of kStcAdvanceCodes per style, so a clamped style of 2 skips
    // one block; symbols ignore the style.
    const uint64_t entry = ref.kind == StcKind::kLatin
                               ? uint64_t{latinEntry_} + uint64_t(ClampStyle(style) - 1) * kStcAdvanceCodes + ref.index
                               : uint64_t{symbolEntry_} + ref.index;
    size_t outline = 0;
    if (!OutlineAt(entry * 3, &outline)) return width;
    raster.SetTransform(kUnitScale, kUnitScale, 0, kSimpleOffsetY);
    OutlineDrawer(bytes::Reader(file_.data() + outline, file_.size() - outline), &raster).Draw();
  }
  raster.Downsample(out);
  return width;
}

}  // namespace draw3d
