/*
 * Decodes one road's packed guide record: a header, the shape, a byte telling which sections
 * follow, then links, signs and extras. The sections must be read in that order, since each starts
 * where the one before ends and the signs need the mark mask taken from the matching link. Details
 * are kept just for the next road or the direction of travel, but entries that don't apply are
 * still read through to keep the reader in step. The code rules run last, on the combined result.
 * A record that ends too early makes the decode fail and leaves the caller's output untouched.
 */
#include <algorithm>

#include "bytes/bytes.h"
#include "guide/guide_data.h"
#include "guide/guide_record_layout.h"

namespace guide {
namespace {

using guidelayout::kClassMask;
using guidelayout::kNarrowStep;
using guidelayout::kSectionExtras;
using guidelayout::kSectionLinks;
using guidelayout::kSectionSigns;
using guidelayout::kWideDeltas;
using guidelayout::kWidthMask;
constexpr uint8_t kClassFlagFrom = 20, kFlagHighClass = 0x10;
constexpr int8_t kUTurn = 76;
constexpr int8_t kLastUTurnCode = 19;
constexpr int8_t kFirstSignlessCode = 51, kLastSignlessCode = 58;
// The mark mask has 16 bits, one for each byte of the text.
constexpr size_t kMarkableChars = 16;
constexpr uint8_t kMarkBit = 0x80;

// Coordinates from a file wrap instead of overflowing.
int32_t Step(int32_t v, int32_t delta) {
  // The sum is taken on unsigned values, where wrapping is defined; overflow on signed ones would
  // be undefined behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(delta));
}

bool DroppedWithoutUTurn(int8_t code) { return code == 10 || code == 11 || code == 14 || code == 18 || code == 19; }

// The first point is absolute and each later one is a step from the point before. Steps are 16-bit
// when wide, else signed bytes times kNarrowStep. The count must be at least 1, which ReadHeader
// ensures, because count - 1 would wrap at zero.
bool ReadShape(bytes::Reader& in, uint16_t count, bool wide, int direction, DecodedGuideRoad* out) {
  int32_t x = 0, y = 0;
  if (!in.i32le(&x) || !in.i32le(&y)) return false;
  // The count is checked against the bytes left before anything is allocated.
  if ((count - 1u) * (wide ? 4u : 2u) > in.remaining()) return false;
  out->shape.assign(static_cast<size_t>(count) * 2, 0);
  const size_t last = count - 1u;
  auto put = [&](size_t step) {
    // Against the stored direction the points are filled from the back, so the shape runs the way
    // the road is travelled: with four points, step 0 lands at index 3 and step 3 at index 0.
    const size_t i = direction == 0 ? step : last - step;
    out->shape[i * 2] = x;
    out->shape[i * 2 + 1] = y;
  };
  put(0);
  for (size_t step = 1; step < count; ++step) {
    if (wide) {
      int16_t dx = 0, dy = 0;
      if (!in.i16le(&dx) || !in.i16le(&dy)) return false;
      x = Step(x, dx);
      y = Step(y, dy);
    } else {
      uint8_t dx = 0, dy = 0;
      if (!in.u8(&dx) || !in.u8(&dy)) return false;
      // The cast restores the sign: byte 0xFF is -1 and moves x back by one kNarrowStep.
      x = Step(x, static_cast<int8_t>(dx) * kNarrowStep);
      y = Step(y, static_cast<int8_t>(dy) * kNarrowStep);
    }
    put(step);
  }
  return true;
}

// Reads all links and takes over the details of the first one that leads to the next road in the
// given direction. With a links vector it also collects each link, whether or not it matches.
bool ReadLinks(bytes::Reader& in, uint32_t next, int direction, DecodedGuideRoad* out, bool* found,
               std::vector<GuideLink>* links) {
  uint8_t count = 0;
  if (!in.u8(&count)) return false;
  out->leavingLinks = static_cast<int8_t>(count);
  for (uint8_t k = 0; k < count; ++k) {
    uint32_t word = 0;
    uint8_t e = 0;
    if (!in.u32le(&word) || !in.u8(&e)) return false;
    // The low 24 bits are the road number and the top byte the maneuver code: 0x05000064 is code 5
    // to road 100.
    const uint32_t road = word & 0xFFFFFF;
    const bool applies = !*found && road == next && ((e >> 3) & 1) == static_cast<uint32_t>(direction);
    uint32_t picture = 0, signpost = 0, target = 0;
    uint16_t mask = 0;
    uint8_t kind = 0, size = 0;
    const uint8_t* extra = nullptr;
    // The upper four bits of e tell which optional fields follow, in this fixed order. They are
    // read before the match is considered, as otherwise the next link would start at the wrong
    // byte.
    if ((e & 0x80) && !in.u32le(&picture)) return false;
    if ((e & 0x40) && !in.u16le(&mask)) return false;
    if ((e & 0x20) && (!in.u8(&kind) || !in.u8(&size) || !in.bytes(size, &extra))) return false;
    if ((e & 0x10) && (!in.u32le(&signpost) || !in.u32le(&target))) return false;
    if (links != nullptr) {
      links->push_back(GuideLink{road, static_cast<int8_t>(word >> 24), static_cast<uint8_t>(e >> 3 & 1),
                                 (e & 0x80) ? picture : kNoPicture});
    }
    if (!applies) continue;
    *found = true;
    out->maneuver = static_cast<int8_t>(word >> 24);
    if (e & 0x80) out->junctionPictures[1] = picture;
    // Without the 0x40 field the mask is 0, and ReadSigns then marks nothing and takes no sign
    // text.
    out->markMask = mask;
    if (e & 0x20) {
      out->extraKind = kind;
      out->extra.assign(extra, extra + size);
    }
    if (e & 0x10) {
      out->signpostPictures[1] = signpost;
      out->signpostRoad = target;
    }
  }
  return true;
}

// Marks the characters the mask names; false when none is marked.
bool MarkNameChars(std::string* text, uint16_t mask) {
  // A text longer than the mask has bits is refused whole, and ReadSigns then does not take it.
  if (text->size() > kMarkableChars) return false;
  bool marked = false;
  for (size_t i = 0; i < text->size(); ++i) {
    // Mask 0x0005 marks bytes 0 and 2; an 'A' (0x41) there becomes 0xC1.
    if (mask >> i & 1) {
      (*text)[i] = static_cast<char>(static_cast<uint8_t>((*text)[i]) | kMarkBit);
      marked = true;
    }
  }
  return marked;
}

// Must run after ReadLinks, which sets the mark mask. When several signs apply to the direction, a
// later one overwrites the fields it carries, while flags add up.
bool ReadSigns(bytes::Reader& in, int direction, DecodedGuideRoad* out) {
  uint8_t count = 0;
  if (!in.u8(&count)) return false;
  for (uint8_t k = 0; k < count; ++k) {
    uint8_t b = 0;
    if (!in.u8(&b)) return false;
    const bool applies = (b & 1) == direction;
    uint32_t picture = 0, signpost = 0, pictures[3] = {}, value = 0;
    uint16_t shapeIndex = 0;
    uint8_t length = 0, skipped = 0;
    const uint8_t* text = nullptr;
    const uint8_t* ignored = nullptr;
    if ((b & 0x80) && !in.u32le(&picture)) return false;
    if ((b & 0x40) && (!in.u8(&length) || !in.bytes(length, &text))) return false;
    if ((b & 0x20) && (!in.u32le(&signpost) || !in.u16le(&shapeIndex))) return false;
    if ((b & 0x10) && (!in.u32le(&pictures[0]) || !in.u32le(&pictures[1]) || !in.u32le(&pictures[2]) ||
                       !in.u8(&skipped) || !in.bytes(skipped, &ignored))) {
      return false;
    }
    if ((b & 0x08) && !in.u32le(&value)) return false;
    if (!applies) continue;
    // Bits 1 and 2 of b become flag bits 0 and 1. They are ORed in so that the class flag set by
    // the header survives.
    out->flags |= static_cast<uint8_t>(b >> 1 & 3);
    if (b & 0x80) out->junctionPictures[0] = picture;
    if (b & 0x40) {
      std::string t(reinterpret_cast<const char*>(text), length);
      if (MarkNameChars(&t, out->markMask)) out->signText = t;
    }
    if (b & 0x20) {
      out->signpostPictures[0] = signpost;
      out->signShape = shapeIndex;
    }
    // Three pictures at once replace all slots, including slot 0 from the 0x80 field and slot 1
    // from the link.
    if (b & 0x10) std::copy(pictures, pictures + 3, out->junctionPictures);
    if (b & 0x08) out->signValue = value;
  }
  return true;
}

// Lengthens the shape past the road's own end with the points stored for the next road. The first
// matching entry is used; later ones are just read through.
bool ReadExtras(bytes::Reader& in, uint32_t next, DecodedGuideRoad* out) {
  uint8_t count = 0;
  if (!in.u8(&count)) return false;
  bool taken = false;
  for (uint8_t k = 0; k < count; ++k) {
    uint8_t p = 0;
    uint32_t road = 0;
    if (!in.u8(&p) || !in.u32le(&road)) return false;
    // For a count outside 1 to 127, reading goes on with the next entry directly after the road
    // number.
    if (p < 1 || p > 127) continue;
    int16_t length = 0;
    if (!in.i16le(&length)) return false;
    const uint8_t* deltas = nullptr;
    // p counts the current end of the shape as its first point, so p = 4 is followed by three
    // steps, or six bytes.
    if (!in.bytes((p - 1u) * 2, &deltas)) return false;
    if (taken || road != next) continue;
    taken = true;
    // The 16-bit sum wraps, which lets a negative stored length shorten the road: 300 with -20
    // gives 280.
    out->length = static_cast<uint16_t>(out->length + static_cast<uint16_t>(length));
    // The shape has at least one point here, since a header with a zero count is refused.
    int32_t x = out->shape[out->shape.size() - 2], y = out->shape.back();
    for (size_t i = 0; i + 1 < p; ++i) {
      x = Step(x, static_cast<int8_t>(deltas[i * 2]) * kNarrowStep);
      y = Step(y, static_cast<int8_t>(deltas[i * 2 + 1]) * kNarrowStep);
      out->shape.push_back(x);
      out->shape.push_back(y);
    }
  }
  return true;
}

// Adjusts the code and the pictures once all sections are in. Code 14 becomes 76 when the next
// road is the same road, and 0 when it is another; code 12 to another road stays.
void ApplyCodeRules(uint32_t self, uint32_t next, bool roundabout, DecodedGuideRoad* out) {
  if (next == self && out->maneuver <= kLastUTurnCode) {
    out->maneuver = kUTurn;
  } else if (DroppedWithoutUTurn(out->maneuver)) {
    out->maneuver = 0;
  }
  // Comes after the U-turn rule, so a roundabout road ends with code 0 even when the next road is
  // itself.
  if (roundabout) out->maneuver = 0;
  if (out->maneuver >= kFirstSignlessCode && out->maneuver <= kLastSignlessCode) out->signText.clear();
  // Checked after the signs, so it sees slot 1 whether a link or a sign filled it.
  if (out->junctionPictures[1] > kNoPicture) {
    out->junctionPictures[0] = kNoPicture;
    out->junctionPictures[2] = 0;
  }
}

// Values needed just while reading the rest of the record; the other header fields go straight
// into the decoded road.
struct Header {
  uint8_t width = 0, skipped = 0;
  int8_t nameSize = 0;
  uint16_t count = 0;
};

bool ReadHeader(bytes::Reader& in, DecodedGuideRoad* out, Header* h) {
  uint8_t cls = 0, nameSize = 0;
  if (!in.u8(&cls) || !in.u8(&nameSize) || !in.u8(&out->kind) || !in.u8(&h->width) || !in.u8(&h->skipped) ||
      !in.u16le(&out->length) || !in.u16le(&h->count) || !in.u16le(&out->roadNo) || !in.u32le(&out->mesh)) {
    return false;
  }
  // A size byte from 0x80 up turns negative here, and no name is read for it.
  h->nameSize = static_cast<int8_t>(nameSize);
  out->roadClass = cls & kClassMask;
  if (out->roadClass >= kClassFlagFrom) out->flags |= kFlagHighClass;
  out->widthClass = h->width & kWidthMask;
  // Later code computes count - 1 and takes the last point of the shape, so a record without
  // points is refused.
  if (h->count == 0) return false;
  if (h->nameSize > 0) {
    const uint8_t* name = nullptr;
    if (!in.bytes(static_cast<size_t>(h->nameSize), &name)) return false;
    // Name entries are two bytes, low byte first: 0x34, 0x12 gives 0x1234. An odd last byte is
    // read but dropped, so five bytes give two entries.
    for (int i = 0; i + 1 < h->nameSize; i += 2) out->name.push_back(static_cast<uint16_t>(name[i] | name[i + 1] << 8));
  }
  return in.skip(h->skipped);
}

}  // namespace

// A next road of 0 means none: header and shape are decoded and the sections are left unread.
bool DecodeGuideRecord(const uint8_t* data, size_t size, uint32_t self, uint32_t nextRoad, int direction,
                       bool roundabout, DecodedGuideRoad* out) {
  DecodedGuideRoad road;
  bytes::Reader in(data, size);
  Header h;
  if (!ReadHeader(in, &road, &h)) return false;
  if (!ReadShape(in, h.count, (h.width & kWideDeltas) != 0, direction, &road)) return false;
  // Taken from the header's count, before extras append points, so it keeps marking the end of the
  // road's own shape.
  road.usedIndex = static_cast<uint16_t>(h.count - 1);
  uint8_t sections = 0;
  if (!in.u8(&sections)) return false;
  if (nextRoad > 0) {
    bool found = false;
    if ((sections & kSectionLinks) && !ReadLinks(in, nextRoad, direction, &road, &found, nullptr)) return false;
    if ((sections & kSectionSigns) && !ReadSigns(in, direction, &road)) return false;
    if ((sections & kSectionExtras) && !ReadExtras(in, nextRoad, &road)) return false;
    ApplyCodeRules(self, nextRoad, roundabout, &road);
  }
  // The index comes from the record and may lie outside the shape. It is tested after the extras
  // because their points count too: with five points, index 5 falls back to 0.
  if (road.signShape >= road.shape.size() / 2) road.signShape = 0;
  *out = std::move(road);
  return true;
}

// Lists the links of both directions. The shape has to be read just to reach the sections, and the
// decoded road is thrown away. A record without a links section succeeds with an empty list.
bool ReadGuideLinks(const uint8_t* data, size_t size, std::vector<GuideLink>* out) {
  DecodedGuideRoad road;
  bytes::Reader in(data, size);
  Header h;
  if (!ReadHeader(in, &road, &h) || !ReadShape(in, h.count, (h.width & kWideDeltas) != 0, 0, &road)) return false;
  uint8_t sections = 0;
  if (!in.u8(&sections)) return false;
  std::vector<GuideLink> links;
  bool found = false;
  if ((sections & kSectionLinks) && !ReadLinks(in, 0, 0, &road, &found, &links)) return false;
  *out = std::move(links);
  return true;
}

}  // namespace guide
