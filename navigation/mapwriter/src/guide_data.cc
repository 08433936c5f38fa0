/*
 * Serialises guidance road records into one data file per area plus an index that locates them,
 * and supplies sample records. GuideRecordBytes writes a fixed head, name, skipped bytes and
 * shape, then a flag byte followed by just the sections it announces, whose elements the Put
 * functions write. WriteGuideData notes each record's offset while filling the area files and
 * builds the index from those notes. Flags and counts precede what they describe, so the order of
 * the writes is itself the format.
 */
#include "mapwriter/guide_data.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "bytes/bytes.h"
#include "guide/guide_record_layout.h"
#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

using guidelayout::kSectionExtras;
using guidelayout::kSectionLinks;
using guidelayout::kSectionSigns;

// A narrow delta as its signed byte; a step the layout cannot hold is refused.
uint8_t NarrowDelta(int32_t delta) {
  // The range is what a signed byte holds after halving: 254 becomes 127 and -256 becomes -128. An
  // odd delta would lose its remainder and shift every later point, since deltas add up.
  if (delta % guidelayout::kNarrowStep != 0 || delta < guidelayout::kNarrowMin || delta > guidelayout::kNarrowMax) {
    throw std::invalid_argument("a narrow shape delta must be even and within -256..254");
  }
  // For example -40 becomes -20, stored as 0xEC.
  return static_cast<uint8_t>(static_cast<int8_t>(delta / guidelayout::kNarrowStep));
}
int16_t WideDelta(int32_t delta) {
  if (delta < INT16_MIN || delta > INT16_MAX) throw std::invalid_argument("a wide shape delta must fit 16 bits");
  return static_cast<int16_t>(delta);
}

// The first point is absolute and the others are steps from their predecessor, in the width that
// road.wide selects. GuideRecordBytes stores that choice and the point count ahead of the shape.
void PutShape(bytes::Writer& out, const GuideRoadRecord& road) {
  if (road.shape.empty()) throw std::logic_error("a guide road needs a shape");
  out.i32le(road.shape[0].x);
  out.i32le(road.shape[0].y);
  for (size_t i = 1; i < road.shape.size(); ++i) {
    const int32_t dx = road.shape[i].x - road.shape[i - 1].x, dy = road.shape[i].y - road.shape[i - 1].y;
    if (road.wide) {
      out.i16le(WideDelta(dx));
      out.i16le(WideDelta(dy));
    } else {
      out.u8(NarrowDelta(dx));
      out.u8(NarrowDelta(dy));
    }
  }
}

void PutLink(bytes::Writer& out, const GuideLinkRecord& l) {
  // The road number takes the low 24 bits and the code the top byte: road 8 with code 30 gives
  // 0x1E000008.
  out.u32le((l.nextRoad & 0xFFFFFF) | static_cast<uint32_t>(l.code) << 24);
  // The optional fields follow in the order of their bits, highest first. With travel 0, a
  // picture, a mark mask and a signpost the byte is 0xD0.
  uint8_t e = static_cast<uint8_t>(l.travel ? 0x08 : 0);
  if (l.secondJunctionPicture) e |= 0x80;
  if (l.markMask) e |= 0x40;
  if (l.extra) e |= 0x20;
  if (l.signpost) e |= 0x10;
  out.u8(e);
  if (l.secondJunctionPicture) out.u32le(*l.secondJunctionPicture);
  if (l.markMask) out.u16le(*l.markMask);
  if (l.extra) {
    out.u8(l.extra->first);
    // The count is a single byte, so the data must not exceed 255 bytes.
    out.u8(static_cast<uint8_t>(l.extra->second.size()));
    out.bytes(l.extra->second.data(), l.extra->second.size());
  }
  if (l.signpost) {
    out.u32le(l.signpost->first);
    out.u32le(l.signpost->second);
  }
}

void PutSign(bytes::Writer& out, const GuideSignRecord& s) {
  // Travel is bit 0 and the point flags are bits 1 and 2. With travel 0, point flags 1, a picture,
  // a text and a signpost the byte is 0xE2.
  uint8_t b = static_cast<uint8_t>((s.travel & 1) | (s.pointFlags & 3) << 1);
  if (s.junctionPicture) b |= 0x80;
  if (s.text) b |= 0x40;
  if (s.signpost) b |= 0x20;
  if (s.pictures) b |= 0x10;
  if (s.value) b |= 0x08;
  out.u8(b);
  if (s.junctionPicture) out.u32le(*s.junctionPicture);
  if (s.text) {
    out.u8(static_cast<uint8_t>(s.text->size()));
    out.bytes(s.text->data(), s.text->size());
  }
  if (s.signpost) {
    out.u32le(s.signpost->first);
    // 16 bits here, whereas the second number of a link's signpost takes 32.
    out.u16le(s.signpost->second);
  }
  if (s.pictures) {
    // Three numbers are written whatever the list holds: missing ones become 0 and those past the
    // third are dropped.
    for (size_t i = 0; i < 3; ++i) out.u32le(i < s.pictures->size() ? (*s.pictures)[i] : 0);
    out.u8(0);  // the skipped run
  }
  if (s.value) out.u32le(*s.value);
}

void PutExtra(bytes::Writer& out, const GuideExtraRecord& x) {
  // The stored count is one more than the deltas that follow, so two deltas give 3. They are
  // narrow even when the road's own shape is wide.
  out.u8(static_cast<uint8_t>(x.deltas.size() + 1));
  out.u32le(x.nextRoad);
  out.i16le(x.length);
  for (const Point& d : x.deltas) {
    out.u8(NarrowDelta(d.x));
    out.u8(NarrowDelta(d.y));
  }
}

}  // namespace

std::vector<uint8_t> GuideRecordBytes(const GuideRoadRecord& road) {
  bytes::Writer out;
  // Each name unit takes two bytes and the size is stored in one, so a name can have up to 127
  // units.
  const size_t nameBytes = road.name.size() * 2;
  out.u8(road.roadClass & guidelayout::kClassMask);
  out.u8(static_cast<uint8_t>(nameBytes));
  out.u8(road.kind);
  out.u8(static_cast<uint8_t>((road.widthClass & guidelayout::kWidthMask) | (road.wide ? guidelayout::kWideDeltas : 0)));
  out.u8(static_cast<uint8_t>(road.skipped.size()));
  out.u16le(road.length);
  // Counts the absolute first point too, so one fewer delta follows.
  out.u16le(static_cast<uint16_t>(road.shape.size()));
  out.u16le(road.roadNo);
  out.u32le(road.mesh);
  for (uint16_t c : road.name) out.u16le(c);
  out.bytes(road.skipped.data(), road.skipped.size());
  PutShape(out, road);
  // An empty section has neither its flag nor a count byte.
  uint8_t f = 0;
  if (!road.links.empty()) f |= kSectionLinks;
  if (!road.signs.empty()) f |= kSectionSigns;
  if (!road.extras.empty()) f |= kSectionExtras;
  out.u8(f);
  if (!road.links.empty()) {
    out.u8(static_cast<uint8_t>(road.links.size()));
    for (const GuideLinkRecord& l : road.links) PutLink(out, l);
  }
  if (!road.signs.empty()) {
    out.u8(static_cast<uint8_t>(road.signs.size()));
    for (const GuideSignRecord& s : road.signs) PutSign(out, s);
  }
  if (!road.extras.empty()) {
    out.u8(static_cast<uint8_t>(road.extras.size()));
    for (const GuideExtraRecord& x : road.extras) PutExtra(out, x);
  }
  return out.data();
}

// Fills links, signs and extras, so the flag byte announces all three. The link extra and the
// sign's pictures and value stay unset.
GuideRoadRecord GuideRoadWithEverySection() {
  GuideRoadRecord r;
  r.guideRoad = 7;
  r.area = 1;
  r.roadClass = 21;
  r.kind = 2;
  r.widthClass = 5;
  r.length = 300;
  r.roadNo = 4;
  r.mesh = 123456;
  r.name = {0x1234, 0x0042};
  r.skipped = {9, 9, 9};
  r.shape = {{116300000, 39900000}, {116301000, 39900000}, {116302000, 39900500}};
  mapwriter::GuideLinkRecord toEight;
  toEight.nextRoad = 8;
  toEight.code = 30;
  toEight.secondJunctionPicture = 1234;
  toEight.markMask = 0x0003;
  toEight.signpost = std::make_pair(555u, 8u);
  mapwriter::GuideLinkRecord toNine;
  toNine.nextRoad = 9;
  toNine.code = 14;
  // Leads back to road 7 itself, with travel set to 1.
  mapwriter::GuideLinkRecord back;
  back.nextRoad = 7;
  back.code = 12;
  back.travel = 1;
  r.links = {toEight, toNine, back};
  mapwriter::GuideSignRecord sign;
  sign.pointFlags = 1;
  sign.text = "EXIT";
  sign.junctionPicture = 2001;
  sign.signpost = std::make_pair(3001u, uint16_t{1});
  r.signs = {sign};
  mapwriter::GuideExtraRecord extra;
  extra.nextRoad = 8;
  extra.length = 12;
  extra.deltas = {{20, 0}, {20, -40}};
  r.extras = {extra};
  return r;
}

// Road 7 with the two roads its first links name. Eight starts at the last point of seven; nine is
// a copy of eight with its own number, roadNo and shape.
std::vector<GuideRoadRecord> GuideJunctionRoads() {
  const GuideRoadRecord seven = GuideRoadWithEverySection();
  const Point end = seven.shape.back();
  GuideRoadRecord eight;
  eight.guideRoad = 8;
  eight.area = 1;
  eight.length = 150;
  eight.roadNo = 5;
  eight.mesh = seven.mesh;
  eight.shape = {end, {end.x + 1000, end.y + 1000}};
  GuideRoadRecord nine = eight;
  nine.guideRoad = 9;
  nine.roadNo = 6;
  nine.shape = {{end.x, end.y - 1000}, {end.x, end.y - 2000}};
  return {seven, eight, nine};
}

// Each record's area number must be an index into areas; otherwise at() throws, by which time the
// index is already written.
void WriteGuideData(const DataRoot& root, const std::vector<std::string>& areas,
                    const std::vector<GuideRoadRecord>& roads) {
  uint32_t last = 0;
  for (const GuideRoadRecord& r : roads) last = std::max(last, r.guideRoad);
  // One entry for each number from 0 to the highest, so a road's number is its position: roads 7,
  // 8 and 9 give ten entries. Unused numbers stay 0, and with no roads there is a single zero
  // entry.
  std::vector<std::pair<uint32_t, uint16_t>> entries(last + 1);  // offset << 1 | roundabout, area
  std::map<uint16_t, bytes::Writer> files;
  for (const GuideRoadRecord& r : roads) {
    bytes::Writer& file = files[r.area];
    if (file.size() == 0) file.u32le(0);  // offset 0 means no record
    const std::vector<uint8_t> record = GuideRecordBytes(r);
    // Taken before the length word, so the entry points at the length. The first record of a file
    // is at 4, stored as 8, or 9 for a roundabout.
    const auto offset = static_cast<uint32_t>(file.size());
    file.u32le(static_cast<uint32_t>(record.size()));
    file.bytes(record.data(), record.size());
    const uint32_t roundabout = r.roundabout ? guidelayout::kEntryRoundabout : 0u;
    // If a road number repeats, the later record takes the entry while both remain in the file.
    entries[r.guideRoad] = {offset << guidelayout::kEntryOffsetShift | roundabout, r.area};
  }
  bytes::Writer index;
  PutCommonHeader(index, CommonHeader{});
  // Pads to the fixed place of the area count. The header must not be longer than that, as the
  // unsigned subtraction would wrap.
  index.zeros(size_t(guidelayout::kAreaCountAt) - index.size());
  index.u32le(static_cast<uint32_t>(areas.size()));
  for (const std::string& a : areas) {
    // Names have a fixed width, filled up with zeros; a longer one is cut, and one of full width
    // has no ending zero.
    char name[guidelayout::kAreaNameBytes] = {};
    std::copy_n(a.data(), std::min<size_t>(a.size(), sizeof name), name);
    index.bytes(name, sizeof name);
  }
  for (const auto& [word, area] : entries) {
    index.u32le(word);
    index.u16le(area);
  }
  root.Write("dbdata/idx/guideidx0.dat", index.data());
  // An area without roads is listed in the index but gets no file.
  for (const auto& [area, file] : files) root.Write("dbdata/" + areas.at(area) + "/guide0.dat", file.data());
}

}  // namespace mapwriter
