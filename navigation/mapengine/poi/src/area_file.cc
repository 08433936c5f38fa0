/*
 * Finds a city's data in an area data file and turns its little-endian bytes into structures.
 * LocateArea yields the offset of an area head, and the head's counts and offsets tell a caller
 * what to ask of the array readers. Those take their count from the caller and compare it with the
 * read limit by division, before multiplying, so a huge count cannot overflow the byte size.
 * Results are handed over only after the whole read has succeeded, so a false return leaves the
 * caller's output untouched. Nothing is kept between calls.
 */
#include "poi/area_file.h"

#include "bytes/bytes.h"
#include "comm/geometry.h"

namespace poi {
namespace {

constexpr size_t kMaxRead = DataFile::kMaxRead;
constexpr uint64_t kLocatorBase = poiarealayout::kLocatorsAt;
constexpr uint64_t kProvinceOffsets = poiarealayout::kSlotLocatorsAt;

bool ReadLocator(const DataFile& file, uint64_t offset, AreaLocator* out) {
  std::vector<uint8_t> raw;
  if (!file.ReadAt(offset, kLocatorBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  int32_t unused;
  AreaLocator l;
  // The middle word is read only to reach the third one.
  if (!in.i32le(&l.headOffset) || !in.i32le(&unused) || !in.i32le(&l.externHeadOffset)) return false;
  if (l.headOffset <= 0) return false;  // no data for this city
  *out = l;
  return true;
}

}  // namespace

// Layout 3 has a single locator and layout 2 a single city list, both at the same fixed place, so
// the province slot matters only in the other layouts. Those look up the offset of the province's
// own city list first.
bool LocateArea(const DataFile& file, int dataLayout, int provinceSlot, int citySlot, AreaLocator* out) {
  if (provinceSlot < 0 || citySlot < 0) return false;
  if (dataLayout == 3) return ReadLocator(file, kLocatorBase, out);
  uint64_t base = kLocatorBase;
  std::vector<uint8_t> raw;
  if (dataLayout != 2) {
    if (!file.ReadAt(kProvinceOffsets + 4u * static_cast<uint64_t>(provinceSlot), 4, &raw)) return false;
    // Each byte is widened before its shift, so a top byte of 0x80 or more gives a large offset
    // and not a negative one. Bytes 00 01 00 00 give 256.
    base = uint64_t(raw[0]) | uint64_t(raw[1]) << 8 | uint64_t(raw[2]) << 16 | uint64_t(raw[3]) << 24;
    if (base == 0) return false;
  }
  // A city list opens with one count byte. A count of 3 admits slots 0 to 2, and a count of 0
  // means no cities.
  if (!file.ReadAt(base, 1, &raw) || raw[0] == 0 || citySlot >= raw[0]) return false;
  // The 1 steps over the count byte, so slot 2 starts two locators after it.
  return ReadLocator(file, base + 1 + kLocatorBytes * static_cast<uint64_t>(citySlot), out);
}

bool ReadAreaHead(const DataFile& file, uint64_t offset, AreaHead* out) {
  std::vector<uint8_t> raw;
  if (!file.ReadAt(offset, kAreaHeadBytes, &raw)) return false;
  // All 32 bytes were read: none of the fields below can fail.
  bytes::Reader in(raw.data(), raw.size());
  AreaHead h;
  in.i16le(&h.blockCount);
  // The skips keep the later fields in place: bytes 2 to 3 and 12 to 15 are passed over, and
  // nameEnd finishes at byte 24 of the 32.
  in.skip(2);
  in.i32le(&h.poiCount);
  in.i32le(&h.recordBase);
  in.skip(4);
  in.i32le(&h.nameOffset);
  in.i32le(&h.nameEnd);
  *out = h;
  return true;
}

bool ReadBlockDescriptors(const DataFile& file, uint64_t offset, size_t count, std::vector<BlockDescriptor>* out) {
  std::vector<uint8_t> raw;
  if (count > kMaxRead / kBlockDescriptorBytes || !file.ReadAt(offset, count * kBlockDescriptorBytes, &raw))
    return false;
  bytes::Reader in(raw.data(), raw.size());
  std::vector<BlockDescriptor> blocks(count);
  for (BlockDescriptor& b : blocks)
    for (int32_t& w : b.words) in.i32le(&w);
  *out = std::move(blocks);
  return true;
}

bool ReadFlagWords(const DataFile& file, uint64_t offset, size_t count, std::vector<uint16_t>* out) {
  return ReadNumbers(file, offset, count, out);
}

bool ReadNumbers(const DataFile& file, uint64_t offset, size_t n, std::vector<uint16_t>* out) {
  std::vector<uint8_t> raw;
  if (n > kMaxRead / 2 || !file.ReadAt(offset, 2 * n, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  std::vector<uint16_t> numbers(n);
  for (uint16_t& v : numbers) in.u16le(&v);
  *out = std::move(numbers);
  return true;
}

bool ReadPostingInts(const DataFile& file, uint64_t offset, size_t n, std::vector<int32_t>* out) {
  std::vector<uint8_t> raw;
  if (n > kMaxRead / 4 || !file.ReadAt(offset, 4 * n, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  std::vector<int32_t> values(n);
  for (int32_t& v : values) in.i32le(&v);
  *out = std::move(values);
  return true;
}

bool ReadPostingEntries(const DataFile& file, uint64_t offset, size_t n, std::vector<PostingEntry>* out) {
  std::vector<int32_t> words;
  // An entry is two 4-byte words. Testing n against an eighth of the limit comes first, so that
  // doubling it cannot overflow.
  if (n > kMaxRead / 8 || !ReadPostingInts(file, offset, 2 * n, &words)) return false;
  std::vector<PostingEntry> entries(n);
  for (size_t i = 0; i < n; ++i) entries[i] = PostingEntry{words[2 * i], words[2 * i + 1]};
  *out = std::move(entries);
  return true;
}

// Reads a descriptor and the one stored right after it; both must be readable, or neither is
// returned.
bool ReadBlockPair(const DataFile& file, uint64_t offset, std::array<BlockDescriptor, 2>* out) {
  std::vector<BlockDescriptor> pair;
  if (!ReadBlockDescriptors(file, offset, 2, &pair)) return false;
  (*out)[0] = pair[0];
  (*out)[1] = pair[1];
  return true;
}

bool ReadPoiRecords(const DataFile& file, uint64_t offset, size_t count, std::vector<PoiRecord>* out) {
  std::vector<uint8_t> raw;
  if (count > kMaxRead / kPoiRecordBytes || !file.ReadAt(offset, count * kPoiRecordBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  std::vector<PoiRecord> records(count);
  for (PoiRecord& r : records) {
    uint32_t second = 0;
    in.i16le(&r.meshKey);
    in.u16le(&r.category4);
    in.i32le(&r.category6);
    in.i16le(&r.dx);
    in.i16le(&r.dy);
    in.u32le(&second);
    in.i32le(&r.extra);
    // The second point is stored as an 11-bit size with a sign bit above it, unlike dx and dy,
    // which are plain signed numbers. A low part of 0x805 has size 5 and the sign bit set, giving
    // -5; the range is -2047 to 2047.
    r.secondDy = static_cast<int32_t>(second & 0x7FFu) * ((second >> 11 & 1u) ? -1 : 1);
    r.secondDx = static_cast<int32_t>(second >> 12 & 0x7FFu) * ((second >> 23 & 1u) ? -1 : 1);
    // Bit 24 is passed over: the flags are bits 25 to 27 and the priority is the top four bits, 0
    // to 15.
    r.flags = static_cast<uint8_t>(second >> 25 & 7u);
    r.priority = static_cast<uint8_t>(second >> 28);
  }
  *out = std::move(records);
  return true;
}

void DecodeRelativePoint(int32_t baseX, int32_t baseY, int32_t dx, int32_t dy, int32_t* x, int32_t* y) {
  // The offsets are narrowed to 16 bits, so they must lie within -32768 to 32767. Both points of a
  // PoiRecord do.
  COMM_DecodeRelativePoint(baseX, baseY, x, y, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0);
}

}  // namespace poi
