// Reads the POI and picture files of a tour area; the layout is in
// layout/tur/tour_layout.h.
#include "tur/tour_area.h"

#include <algorithm>

#include "bytes/bytes.h"

namespace tur {
namespace {

// Decodes the binary records of the tour files into plain structures, reading by offset through a
// file the caller has opened. A directory leads to area blocks, and a block gives the places of
// its sight lists, routes and description; texts and pictures have offsets of their own. Nothing
// is cached here. A failed read answers false, and what the output then holds differs between the
// readers.
constexpr size_t kDirectoryEntryBytes = tourlayout::kDirectoryEntryBytes;
constexpr size_t kBlockBytes = tourlayout::kBlockBytes;
constexpr size_t kLevelTableAt = tourlayout::kLevelTableAt;
constexpr size_t kDescriptionHeadAt = tourlayout::kDescriptionHeadAt;
constexpr size_t kPositionBytes = tourlayout::kPositionBytes;
constexpr size_t kSightHeadBytes = tourlayout::kSightHeadBytes;
constexpr size_t kRouteRecordBytes = tourlayout::kRouteRecordBytes;
constexpr size_t kRouteNameAt = tourlayout::kRouteNameAt;
constexpr uint64_t kPictureCountAt = tourlayout::kPictureCountAt;
constexpr uint64_t kPictureDirectoryAt = tourlayout::kPictureDirectoryAt;
constexpr size_t kMaxPictureParts = 255;

// Two bytes make one id, low byte first, and an odd last byte is ignored.
void IdsFrom(const uint8_t* p, size_t byteCount, Ids* out) {
  out->resize(byteCount / 2);
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = uint16_t(p[2 * i] | p[2 * i + 1] << 8);
}

}  // namespace

bool ReadAreaDirectory(const comm::DataFile& file, uint64_t offset, size_t limit, std::vector<AreaEntry>* out) {
  std::vector<uint8_t> head;
  if (!file.ReadAt(offset, 1, &head)) return false;
  // The stored count is cut to the caller's limit, and entries past it are not read.
  const size_t count = std::min<size_t>(head[0], limit);
  std::vector<uint8_t> data;
  if (!file.ReadAt(offset + 1, count * kDirectoryEntryBytes, &data)) return false;
  bytes::Reader r(data.data(), data.size());
  std::vector<AreaEntry> entries(count);
  for (AreaEntry& e : entries) r.i32le(&e.code), r.u32le(&e.offset);
  *out = std::move(entries);
  return true;
}

bool ReadAreaBlock(const comm::DataFile& file, uint64_t offset, AreaBlock* out) {
  std::vector<uint8_t> data;
  if (!file.ReadAt(offset, kBlockBytes, &data)) return false;
  bytes::Reader r(data.data(), data.size());
  AreaBlock block;
  r.u32le(&block.total);
  r.seek(kLevelTableAt);
  // An entry takes eight bytes: level, one skipped byte, a 16-bit count and a 32-bit offset.
  for (LevelEntry& e : block.levels) r.u8(&e.level), r.skip(1), r.u16le(&e.count), r.u32le(&e.offset);
  // The first two bytes of the description head are passed over.
  r.seek(kDescriptionHeadAt + 2);
  r.u16le(&block.descriptionValue);
  r.u32le(&block.descriptionBytes);
  // The description's bytes follow directly after the fixed-size block, so the place is derived
  // and not stored.
  block.descriptionAt = offset + kBlockBytes;
  *out = block;
  return true;
}

bool ReadLevelList(const comm::DataFile& file, const LevelEntry& entry, std::vector<Sight>* out) {
  std::vector<uint8_t> positions;
  out->clear();
  if (!file.ReadAt(entry.offset, size_t(entry.count) * kPositionBytes, &positions)) return false;
  bytes::Reader r(positions.data(), positions.size());
  // All positions come first as one table; the heads with their names follow, packed one after
  // another. Names vary in length, so a sight can only be reached by walking those before it.
  uint64_t at = uint64_t(entry.offset) + positions.size();
  for (uint16_t i = 0; i < entry.count; ++i) {
    Sight s;
    // The file stores y before x.
    r.i32le(&s.y), r.i32le(&s.x), r.u32le(&s.third), r.u32le(&s.fourth);
    std::vector<uint8_t> head;
    uint32_t nameBytes = 0;
    // Sights read so far stay in the output on failure, and the search uses them.
    if (!file.ReadAt(at, kSightHeadBytes, &head)) return false;
    bytes::Reader h(head.data(), head.size());
    h.u8(&s.cls), h.u8(&s.subClass), h.skip(2), h.u32le(&nameBytes), h.u32le(&s.first), h.u32le(&s.second);
    // Names past 128 bytes keep their first 128; the list goes on after the whole name.
    std::vector<uint8_t> name;
    if (!file.ReadAt(at + kSightHeadBytes, std::min<size_t>(nameBytes, kMaxSightNameBytes), &name)) return false;
    IdsFrom(name.data(), name.size(), &s.name);
    at += kSightHeadBytes + uint64_t(nameBytes);
    out->push_back(std::move(s));
  }
  return true;
}

bool ReadRoutes(const comm::DataFile& file, const LevelEntry& entry, std::vector<Route>* out) {
  std::vector<uint8_t> data;
  out->clear();
  if (!file.ReadAt(entry.offset, size_t(entry.count) * kRouteRecordBytes, &data)) return false;
  for (size_t i = 0; i < entry.count; ++i) {
    const uint8_t* record = data.data() + i * kRouteRecordBytes;
    bytes::Reader r(record, kRouteRecordBytes);
    Route route;
    uint8_t nameBytes = 0, refs = 0;
    r.u8(&nameBytes), r.u8(&route.cls), r.u8(&refs), r.skip(1), r.u32le(&route.value);
    // References past the limit are ignored. The name sits at a fixed place in the record, so
    // reading fewer of them does not move it.
    route.refs.resize(std::min<size_t>(refs, kMaxRouteRefs));
    for (uint32_t& ref : route.refs) r.u32le(&ref);
    IdsFrom(record + kRouteNameAt, std::min<size_t>(nameBytes, kMaxRouteNameBytes), &route.name);
    out->push_back(std::move(route));
  }
  return true;
}

bool ReadTextIds(const comm::DataFile& file, uint64_t offset, Ids* out) {
  std::vector<uint8_t> head, data;
  if (!file.ReadAt(offset, 4, &head)) return false;
  // The length is stored low byte first: 0x10 0x02 0x00 0x00 is 528 bytes, or 264 ids. The top
  // byte is widened to unsigned before the shift, so a high bit cannot reach the sign.
  const uint32_t length = uint32_t(head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24);
  // The limit is tested before the text is read, and a failure leaves the caller's ids untouched.
  if (length > kMaxTextBytes || !file.ReadAt(offset + 4, length, &data)) return false;
  IdsFrom(data.data(), data.size(), out);
  return true;
}

bool ReadPictureDirectory(const comm::DataFile& file, std::vector<uint32_t>* out) {
  std::vector<uint8_t> head, data;
  if (!file.ReadAt(kPictureCountAt, 4, &head)) return false;
  const uint32_t count = uint32_t(head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24);
  if (!file.ReadAt(kPictureDirectoryAt, size_t(count) * 4, &data)) return false;
  bytes::Reader r(data.data(), data.size());
  // Entry 0 belongs to picture 1; TUR_GetPicData subtracts the one and treats a zero offset as no
  // picture.
  out->assign(count, 0);
  for (uint32_t& offset : *out) r.u32le(&offset);
  return true;
}

bool ReadPictureParts(const comm::DataFile& file, uint32_t offset, std::vector<std::vector<uint8_t>>* out) {
  std::vector<uint8_t> head;
  if (!file.ReadAt(offset, 1, &head)) return false;
  std::vector<std::vector<uint8_t>> parts;
  uint64_t at = uint64_t(offset) + 1;
  // Each part is a four-byte length followed by its bytes. With the picture at 1000 and a first
  // part of 20 bytes, the length is at 1001, the data at 1005 and the next part at 1025.
  for (size_t i = 0; i < head[0] && i < kMaxPictureParts; ++i) {
    std::vector<uint8_t> size, part;
    // One unreadable part fails the whole picture; the output is replaced only after the last part
    // was read.
    if (!file.ReadAt(at, 4, &size)) return false;
    const uint32_t n = uint32_t(size[0] | size[1] << 8 | size[2] << 16 | uint32_t(size[3]) << 24);
    if (!file.ReadAt(at + 4, n, &part)) return false;
    at += 4 + uint64_t(n);
    parts.push_back(std::move(part));
  }
  *out = std::move(parts);
  return true;
}

}  // namespace tur
