/*
 * Builds user files as byte vectors: avoided roads, recorded tracks and address books, each in
 * several format versions. The files share a header with a version text and a word of their own,
 * and text fields have fixed sizes. Newer versions end in a checksum, which has to be added last
 * because it covers all the bytes before it. Records are padded to layout offsets, so the order of
 * the writes is the file format.
 */
#include "mapwriter/user_data.h"

#include <cstdio>
#include <cstring>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "user/address_layout.h"
#include "user/user_file_layout.h"

namespace mapwriter {
namespace {

// Longer text is cut to size - 1 bytes, so the field always ends in a zero.
void PutUserText(bytes::Writer& out, const std::string& text, size_t size) {
  std::vector<uint8_t> field(size, 0);
  std::memcpy(field.data(), text.data(), text.size() < size ? text.size() : size - 1);
  out.bytes(field.data(), field.size());
}

// User files close with the 32-bit sum of every byte before it.
std::vector<uint8_t> WithClosingSum(std::vector<uint8_t> body) {
  uint32_t sum = 0;
  // The sum wraps at 32 bits. Bytes 1, 2 and 255 give 258, appended as 02 01 00 00.
  for (uint8_t b : body) sum += b;
  bytes::Writer out;
  out.u32le(sum);
  body.insert(body.end(), out.data().begin(), out.data().end());
  return body;
}

void PutUserHeader(bytes::Writer& out, const char* version, uint32_t word108) {
  CommonHeader header;
  header.versionText = version;
  PutCommonHeader(out, header);
  // Brings the header to exactly the word's offset, whatever length the common header has, so the
  // next write lands there.
  out.data().resize(userfilelayout::kHeaderWordAt);  // the word at 108 is the file's own
  out.u32le(word108);
}

std::vector<uint8_t> AvoidBody(const char* version, const std::vector<tagMEKAVOIDINFO>& records) {
  bytes::Writer out;
  // The header word tells whether there are any records: 0 for an empty list, else 1.
  PutUserHeader(out, version, records.empty() ? 0 : 1);
  out.u32le(static_cast<uint32_t>(records.size()));
  for (const tagMEKAVOIDINFO& r : records) {
    const std::vector<uint8_t> bytes = AvoidRecordBytes(r);
    out.bytes(bytes.data(), bytes.size());
  }
  return out.data();
}

void PutPoints(bytes::Writer& out, const std::vector<TrackPointPlan>& points) {
  for (const TrackPointPlan& p : points) {
    const std::vector<uint8_t> bytes = TrackPointBytes(p);
    out.bytes(bytes.data(), bytes.size());
  }
}

}  // namespace

std::vector<uint8_t> AvoidRecordBytes(const tagMEKAVOIDINFO& r) {
  bytes::Writer out;
  for (int32_t word : {r.meshNo, r.roadNo, r.routeLinkId[0], r.routeLinkId[1], r.guideRoadNo, r.roadClass, r.x,
                       r.y, r.exclusion}) {
    out.i32le(word);
  }
  out.bytes(r.validFrom, 6);
  out.bytes(r.validTo, 6);
  out.bytes(r.name, sizeof r.name);
  return out.data();
}

std::vector<uint8_t> BuildAvoidFile(const std::vector<tagMEKAVOIDINFO>& records) {
  return WithClosingSum(AvoidBody("V 2.00", records));
}

// Same body as the newer file apart from the version text, but without the closing sum.
std::vector<uint8_t> BuildAvoidFileV1(const std::vector<tagMEKAVOIDINFO>& records) {
  return AvoidBody("V 1.00", records);
}

// Uses a writer of its own because the padding is worked out from out.size(), which must count
// from the start of this point and not of the file.
std::vector<uint8_t> TrackPointBytes(const TrackPointPlan& p) {
  bytes::Writer out;
  out.i32le(p.x);
  out.i32le(p.y);
  out.zeros(userfilelayout::kPointYearAt - out.size());
  for (uint8_t b : {p.year, p.month, p.day, p.hour, p.minute, p.second}) out.u8(b);
  out.zeros(userfilelayout::kPointHeadingAt - out.size());
  uint64_t bits = 0;
  // Copies the bit pattern of the floating-point heading without converting it. Writing the low
  // half first makes it one little-endian 64-bit value.
  std::memcpy(&bits, &p.heading, sizeof bits);
  out.u32le(static_cast<uint32_t>(bits));
  out.u32le(static_cast<uint32_t>(bits >> 32));
  out.zeros(userfilelayout::kGpsPointBytes - out.size());
  out.i32le(p.word1);
  out.i32le(p.word2);
  return out.data();
}

// Each text field is followed by a zeroed field of the same size, which the old version lacks.
std::vector<uint8_t> BuildTrackFile(const TrackPlan& t) {
  bytes::Writer out;
  PutUserHeader(out, "V 2.00", 1);
  PutUserText(out, t.name, userfilelayout::kTrackNameBytes);
  out.zeros(userfilelayout::kTrackNameBytes);
  PutUserText(out, t.startTime, userfilelayout::kTrackTimeBytes);
  out.zeros(userfilelayout::kTrackTimeBytes);
  PutUserText(out, t.endTime, userfilelayout::kTrackTimeBytes);
  out.zeros(userfilelayout::kTrackTimeBytes);
  // A track without points gets the end coordinates of a default point. It is a named variable
  // because first and last are references and need something that outlives them.
  const TrackPointPlan none;
  const TrackPointPlan& first = t.points.empty() ? none : t.points.front();
  const TrackPointPlan& last = t.points.empty() ? none : t.points.back();
  for (int32_t word : {first.x, first.y, last.x, last.y}) out.i32le(word);
  out.u16le(t.colorIndex);
  out.u16le(t.shown);
  out.u32le(static_cast<uint32_t>(t.points.size()));
  // The points start at a fixed offset, so the fields above must not grow past it.
  out.zeros(userfilelayout::kTrackPointsAt - out.size());
  PutPoints(out, t.points);
  return WithClosingSum(out.data());
}

// The old layout has single text fields, no end coordinates, a zero in place of the shown flag,
// and no closing sum.
std::vector<uint8_t> BuildTrackFileV1(const TrackPlan& t) {
  bytes::Writer out;
  PutUserHeader(out, "V 1.00", 1);
  PutUserText(out, t.name, userfilelayout::kTrackNameBytes);
  PutUserText(out, t.startTime, userfilelayout::kTrackTimeBytes);
  PutUserText(out, t.endTime, userfilelayout::kTrackTimeBytes);
  out.u16le(t.colorIndex);
  out.u16le(0);
  out.u32le(static_cast<uint32_t>(t.points.size()));
  out.zeros(userfilelayout::kOldTrackPointsAt - out.size());
  PutPoints(out, t.points);
  return out.data();
}

namespace {

// Every version text other than these two gets a sum, including ones that PutAddressSlot does not
// name.
bool HasAddressSum(const std::string& version) { return version != "V 1.00" && version != "V 2.00"; }

// The "V 6.00" slots of 628 bytes lack the category word.
enum class CategoryWord { kKept, kLeftOut };

// Writes one entry in the slot layout of its version. Other versions than the three named fall to
// the oldest layout, which drops word28, the halves, word12, the category and the saved bytes.
void PutAddressSlot(bytes::Writer& out, const std::string& version, const AddressEntryPlan& e,
                    CategoryWord categoryWord) {
  out.i32le(e.x);
  out.i32le(e.y);
  out.i32le(e.kind);
  if (version == "V 6.10" || version == "V 6.00") {
    out.i32le(e.word12);
    out.u8(e.byte16);
    out.u8(e.byte17);
    out.u16le(e.half18);
    for (int32_t word : {e.word20, e.word24, e.word28}) out.i32le(word);
    out.u16le(e.half32);
    out.u16le(e.half34);
    PutUserText(out, e.name, addresslayout::kNameBytes);
    PutUserText(out, e.address, addresslayout::kAddressBytes);
    PutUserText(out, e.text3, addresslayout::kText3Bytes);
    PutUserText(out, e.text4, addresslayout::kText4Bytes);
    // Only this layout looks at categoryWord. Leaving the word out makes the slot four bytes
    // shorter and moves the tag and all after it forward.
    if (categoryWord == CategoryWord::kKept) out.u32le(e.category);
    PutUserText(out, e.tag, addresslayout::kTagBytes);
    out.u16le(e.tagFlag);
    out.bytes(e.saved, addresslayout::kSavedBytes);
  } else if (version == "V 5.00") {
    // This version has the same fields as the newer ones, but word12 to half18 come after the
    // texts and the name and address have their own size.
    for (int32_t word : {e.word20, e.word24, e.word28}) out.i32le(word);
    out.u16le(e.half32);
    out.u16le(e.half34);
    PutUserText(out, e.name, addresslayout::kV500TextBytes);
    PutUserText(out, e.address, addresslayout::kV500TextBytes);
    PutUserText(out, e.text3, addresslayout::kText3Bytes);
    PutUserText(out, e.text4, addresslayout::kText4Bytes);
    out.i32le(e.word12);
    out.u8(e.byte16);
    out.u8(e.byte17);
    out.u16le(e.half18);
    out.u32le(e.category);
    PutUserText(out, e.tag, addresslayout::kTagBytes);
    out.u16le(e.tagFlag);
    out.bytes(e.saved, addresslayout::kSavedBytes);
  } else {
    out.i32le(e.word20);
    out.i32le(e.word24);
    PutUserText(out, e.name, addresslayout::kNameBytes);
    PutUserText(out, e.address, addresslayout::kAddressBytes);
    PutUserText(out, e.text3, addresslayout::kText3Bytes);
    PutUserText(out, e.text4, addresslayout::kText4Bytes);
    out.zeros(addresslayout::kOldGapBytes);
    PutUserText(out, e.tag, addresslayout::kTagBytes);
    out.u16le(e.tagFlag);
    out.zeros(addresslayout::kOldTailBytes);
  }
}

void PutAddressHeader(bytes::Writer& out, const std::string& version, uint32_t capacity) {
  PutUserHeader(out, version.c_str(), 1);
  // The capacity lies inside the header, so it can be patched only after the header has been
  // written.
  out.patch_u16le(addresslayout::kCapacityAt, static_cast<uint16_t>(capacity));
}

std::vector<uint8_t> AddressFileOf(const std::string& version, const std::string& categoryName, uint32_t capacity,
                                   const std::vector<AddressEntryPlan>& entries, CategoryWord categoryWord) {
  bytes::Writer out;
  PutAddressHeader(out, version, capacity);
  PutUserText(out, categoryName, addresslayout::kCategoryNameBytes);
  out.u16le(static_cast<uint16_t>(entries.size()));
  // The slot table maps each slot to itself: capacity 3 gives 0, 1, 2. It covers the whole
  // capacity, while only the given entries follow it.
  for (uint32_t slot = 0; slot < capacity; ++slot) out.u16le(static_cast<uint16_t>(slot));
  for (const AddressEntryPlan& e : entries) PutAddressSlot(out, version, e, categoryWord);
  return HasAddressSum(version) ? WithClosingSum(out.data()) : out.data();
}

}  // namespace

std::vector<uint8_t> BuildAddressFile(const std::string& version, const std::string& categoryName,
                                      uint32_t capacity, const std::vector<AddressEntryPlan>& entries) {
  return AddressFileOf(version, categoryName, capacity, entries, CategoryWord::kKept);
}

std::vector<uint8_t> BuildNarrowV600AddressFile(const std::string& categoryName, uint32_t capacity,
                                                const std::vector<AddressEntryPlan>& entries) {
  return AddressFileOf("V 6.00", categoryName, capacity, entries, CategoryWord::kLeftOut);
}

// Holds nothing but the header and, where the version has one, the sum. BuildAddressFile without
// entries differs: it still writes the category name, a zero count and the slot table.
std::vector<uint8_t> EmptyAddressFile(const std::string& version, uint32_t capacity) {
  bytes::Writer out;
  PutAddressHeader(out, version, capacity);
  return HasAddressSum(version) ? WithClosingSum(out.data()) : out.data();
}

// Makes n points on a line of constant y, dx apart and one second apart, starting at 08:00:00 to
// match startTime.
TrackPlan StraightTrack(const std::string& name, int n, int32_t x, int32_t y, int32_t dx) {
  TrackPlan t;
  t.name = name;
  t.startTime = "261214080000";
  for (int i = 0; i < n; ++i) {
    TrackPointPlan p;
    p.x = x + i * dx;
    p.y = y;
    p.year = 26;
    p.month = 12;
    p.day = 14;
    // Point 3725 gets hour 8 + 1, minute 62 % 60 = 2 and second 5, so 09:02:05.
    p.hour = static_cast<uint8_t>(8 + i / 3600);
    p.minute = static_cast<uint8_t>(i / 60 % 60);
    p.second = static_cast<uint8_t>(i % 60);
    t.points.push_back(p);
  }
  char end[32];
  // Without points the end time is made from a default point. With 61 points the last is 60
  // seconds in, and the text is 261214080100.
  const TrackPointPlan last = t.points.empty() ? TrackPointPlan{} : t.points.back();
  std::snprintf(end, sizeof end, "%02d%02d%02d%02d%02d%02d", last.year, last.month, last.day, last.hour,
                last.minute, last.second);
  t.endTime = end;
  return t;
}

}  // namespace mapwriter
