// Readers of the traffic files (layouts in rtic/traffic_files.h).
#include "rtic/traffic_files.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "clamp/clamp.h"

namespace rtic {
namespace {

// Shorter names for the layout constants that the header shares. The readers below use them for
// both bounds checks and offsets, so a layout change reaches both together.
constexpr size_t kVersionWordOffset = trafficlayout::kVersionWordAt;
constexpr size_t kCityRecordBytes = trafficlayout::kCityRecordBytes;
constexpr size_t kLocationBytes = trafficlayout::kLocationBytes;
constexpr size_t kNameBytes = trafficlayout::kLocationNameBytes;
constexpr size_t kDirectoryEntryBytes = trafficlayout::kDirectoryEntryBytes;
constexpr size_t kTpegLinkHeaderBytes = trafficlayout::kTpegLinkHeaderBytes;
constexpr uint16_t kEncodingByteSteps = trafficlayout::kEncodingByteSteps;
constexpr uint16_t kEncodingWordSteps = trafficlayout::kEncodingWordSteps;
constexpr int kPointCountMask = trafficlayout::kPointCountMask;
static_assert(sizeof(tagMEKTMCCITY) == trafficlayout::kCityRecordBytes, "a city record is read whole");

bytes::Reader Body(const std::vector<uint8_t>& file) {
  bytes::Reader in(file.data(), file.size());
  in.seek(kFileHeaderBytes);
  return in;
}

}  // namespace

// The version word in the header selects the link header form, and the records follow in the body.
// The stored count is only an upper limit: reading stops once less than a whole record remains, so
// a file cut short still returns true with its complete cities. When false is returned, index is
// untouched.
bool ParseCityIndex(const std::vector<uint8_t>& file, CityIndex* index) {
  if (file.size() < kFileHeaderBytes) return false;
  // The size check above is the only guard for this read, so the version word has to lie within
  // the file header.
  bytes::Reader head(file.data() + kVersionWordOffset, 2);
  int16_t version = 0;
  head.i16le(&version);
  bytes::Reader in = Body(file);
  uint16_t count;
  if (!in.u16le(&count)) return false;
  index->eightByteHeaders = version == kEightByteHeaderVersion;
  index->cities.clear();
  for (uint16_t i = 0; i < count && in.remaining() >= kCityRecordBytes; ++i) {
    tagMEKTMCCITY city{};
    in.copy(city.name, sizeof city.name);
    in.copy(city.secondName, sizeof city.secondName);
    for (int32_t& code : city.codes) in.i32le(&code);
    in.copy(city.folder, sizeof city.folder);
    // The file may fill the whole field, so the last byte is overwritten to make folder a
    // terminated string.
    city.folder[sizeof city.folder - 1] = '\0';
    index->cities.push_back(city);
  }
  return true;
}

// Keeps the records in file order without sorting them, although FindLocation needs them in
// ascending order of code.
bool ParseLocationTable(const std::vector<uint8_t>& file, std::vector<Location>* locations) {
  bytes::Reader in = Body(file);
  int32_t count;
  if (!in.i32le(&count) || count < 0) return false;
  // The smallest of three limits wins: a count of 500 with room for only 300 records gives 300
  // locations. Checking the room before the allocation keeps a bad count from asking for huge
  // memory.
  const size_t stored = std::min({size_t(count), kMaxLocations, in.remaining() / kLocationBytes});
  locations->assign(stored, Location{});
  for (Location& location : *locations) {
    in.u16le(&location.code);
    in.u16le(&location.negative);
    in.u16le(&location.positive);
    in.skip(2);
    // Neighbours are indexes into this same table. They are compared with the stored number, not
    // the declared count, so a shortened table has no index past its end: with 300 stored,
    // neighbour 300 becomes kNoNeighbour.
    if (location.negative >= stored) location.negative = kNoNeighbour;
    if (location.positive >= stored) location.positive = kNoNeighbour;
  }
  return true;
}

// Binary search, valid only while the codes ascend. Returns the index of the first match, or -1 if
// the code is absent.
int FindLocation(const std::vector<Location>& locations, uint16_t code) {
  auto it = std::lower_bound(locations.begin(), locations.end(), code,
                             [](const Location& l, uint16_t c) { return l.code < c; });
  return it != locations.end() && it->code == code ? int(it - locations.begin()) : -1;
}

// The names follow the 4-byte count and all location records, so count must be the number of
// records in the file or the offset is wrong. Each index owns two fields, road then name, which
// puts index 2 four fields into the section. On failure road is left empty.
void ReadLocationNames(const std::vector<uint8_t>& file, size_t count, size_t index, char road[64], char name[64]) {
  std::memset(road, 0, kNameBytes);
  std::memset(name, 0, kNameBytes);
  if (index >= count) return;
  bytes::Reader in = Body(file);
  if (!in.skip(4 + kLocationBytes * count + 2 * kNameBytes * index)) return;
  // The road may already be read when the name fails, so it is cleared again rather than returned
  // without its name.
  if (!in.copy(road, kNameBytes) || !in.copy(name, kNameBytes)) {
    std::memset(road, 0, kNameBytes);
    return;
  }
  road[kNameBytes - 1] = '\0';
  name[kNameBytes - 1] = '\0';
}

// The entries of all meshes lie in one flat array, and firstEntry holds the running sum of
// roadCounts. Road counts {3, 0, 2} give first entries {0, 3, 3}, so mesh index 2, road 1 is
// entries[4]. Returns null for a mesh index or road out of range.
const LinkTableEntry* LinkTable::Entry(size_t meshIndex, int32_t road) const {
  if (meshIndex >= meshes.size() || road < 0 || road >= roadCounts[meshIndex]) return nullptr;
  return &entries[size_t(firstEntry[meshIndex]) + size_t(road)];
}

// Turns the file's lists around: the file names the roads of each location, while the table
// answers which location and direction a road belongs to. The result is built aside and moved in
// at the end, so a false return leaves an empty table, never a half-filled one.
bool ParseLinkTable(const std::vector<uint8_t>& file, size_t locationCount, LinkTable* table) {
  *table = LinkTable{};
  bytes::Reader in = Body(file);
  int32_t count, meshCount;
  // The 16 bytes per location are passed over unread. Each mesh needs 8 bytes, a number and a road
  // count, and this is checked before the vectors are sized.
  if (!in.i32le(&count) || count <= 0 || !in.skip(16 * size_t(count)) || !in.i32le(&meshCount) || meshCount <= 0 ||
      size_t(meshCount) > in.remaining() / 8)
    return false;
  LinkTable made;
  made.meshes.resize(size_t(meshCount));
  made.roadCounts.resize(size_t(meshCount));
  for (int32_t& mesh : made.meshes) in.i32le(&mesh);
  size_t total = 0;
  for (int32_t& roads : made.roadCounts) {
    in.i32le(&roads);
    // A negative count would make the running sum step back and overlap another mesh's entries, so
    // it counts as no roads.
    roads = std::max(0, roads);
    made.firstEntry.push_back(int32_t(total));
    total += size_t(roads);
    // Tested after each addition, so every first entry narrowed to int32_t is no larger than the
    // limit.
    if (total > kMaxLinkTableEntries) return false;
  }
  made.entries.assign(total, LinkTableEntry{});
  const size_t offsetTable = in.pos();
  // Locations the caller does not know are left out, so each entry written below holds an index
  // under locationCount.
  const size_t locations = std::min(size_t(count), locationCount);
  for (size_t i = 0; i < locations; ++i) {
    bytes::Reader offsets(file.data(), file.size());
    uint32_t offset;
    // List offsets count from the start of the offset table, not of the file. Once one offset is
    // past the end the later ones are too, hence break, whereas a bad list costs only its own
    // location.
    if (!offsets.seek(offsetTable + 4 * i) || !offsets.u32le(&offset)) break;
    bytes::Reader list(file.data(), file.size());
    int16_t positive, negative;
    if (!list.seek(offsetTable + offset) || !list.i16le(&positive) || !list.i16le(&negative) || positive < 0 ||
        negative < 0)
      continue;
    // The positive roads come first, then the negative ones. With positive = 2 and negative = 1, k
    // = 0 and 1 store direction 1 and k = 2 stores 0. If a road is listed twice, the last one
    // wins.
    for (int k = 0; k < positive + negative; ++k) {
      int16_t meshIndex, road;
      if (!list.i16le(&meshIndex) || !list.i16le(&road)) break;
      if (meshIndex < 0 || road < 0) continue;
      const LinkTableEntry* entry = made.Entry(size_t(meshIndex), road);
      if (entry == nullptr) continue;
      // Entry returns a pointer to const, so its position is worked out again to write through the
      // vector.
      made.entries[size_t(entry - made.entries.data())] = {uint16_t(i), uint16_t(k < positive ? 1 : 0)};
    }
  }
  *table = std::move(made);
  return true;
}

bool ParseLinkStateTable(const std::vector<uint8_t>& file, LinkStateTable* table) {
  *table = LinkStateTable{};
  bytes::Reader in = Body(file);
  int32_t meshCount;
  // Of the 36 bytes per mesh, 4 are its number and 32 its runs of two 4-byte fields each. The
  // literal is therefore tied to kRoadLevels.
  if (!in.i32le(&meshCount) || meshCount <= 0 || size_t(meshCount) > in.remaining() / 36) return false;
  LinkStateTable made;
  made.meshes.resize(size_t(meshCount));
  for (int32_t& mesh : made.meshes) in.i32le(&mesh);
  made.runs.resize(size_t(meshCount) * kRoadLevels);
  for (LinkRun& run : made.runs) {
    in.i32le(&run.count);
    in.i32le(&run.first);
  }
  int32_t linkCount;
  if (!in.i32le(&linkCount) || linkCount < 0) return false;
  // Limited by the bytes left, so links may be shorter than the declared count.
  made.links.resize(std::min(size_t(linkCount), in.remaining() / 4));
  for (LinkState& link : made.links) {
    in.u16le(&link.link);
    in.skip(2);
  }
  // Runs are checked against the links really stored, because users index links through them. With
  // 100 links, first 90 and count 10 is kept, while first 90 and count 20 is reset to an empty
  // run.
  for (LinkRun& run : made.runs)
    if (run.count < 0 || run.first < 0 || size_t(run.first) + size_t(run.count) > made.links.size()) run = LinkRun{};
  *table = std::move(made);
  return true;
}

// Scans the mesh numbers in order and uses the position of the first match to find its directory
// entry, which lies behind all the numbers. The entry is written only on success.
bool FindMeshBlock(const comm::DataFile& map, int32_t mesh, MeshDirectoryEntry* entry) {
  std::vector<uint8_t> head;
  if (!map.ReadAt(kFileHeaderBytes, 4, &head)) return false;
  bytes::Reader count(head.data(), head.size());
  uint32_t meshes = 0;
  count.u32le(&meshes);
  // The subtraction cannot wrap, because the 4 bytes after the header were just read.
  if (meshes == 0 || meshes > (map.size() - kFileHeaderBytes - 4) / (4 + kDirectoryEntryBytes)) return false;
  std::vector<uint8_t> numbers;
  if (!map.ReadAt(kFileHeaderBytes + 4, 4 * size_t(meshes), &numbers)) return false;
  bytes::Reader in(numbers.data(), numbers.size());
  for (uint32_t i = 0; i < meshes; ++i) {
    int32_t number = 0;
    in.i32le(&number);
    if (number != mesh) continue;
    std::vector<uint8_t> stored;
    // The mesh count was checked against the file's size: only a read error
    // of the file itself fails here.
    if (!map.ReadAt(kFileHeaderBytes + 4 + 4 * uint64_t(meshes) + kDirectoryEntryBytes * uint64_t(i),
                    kDirectoryEntryBytes, &stored))
      return false;
    bytes::Reader dir(stored.data(), stored.size());
    MeshDirectoryEntry found;
    dir.i32le(&found.x0);
    dir.i32le(&found.y0);
    dir.i32le(&found.linkCount);
    dir.i32le(&found.offset);
    dir.i32le(&found.length);
    // The sum is made in 64 bits so that it cannot wrap. The length limit ensures the block can be
    // fetched with one read.
    if (found.linkCount < 0 || found.offset < 0 || found.length < 0 ||
        uint64_t(found.offset) + uint64_t(found.length) > map.size() || size_t(found.length) > comm::DataFile::kMaxRead)
      return false;
    *entry = found;
    return true;
  }
  return false;
}

// The form must be the one the block was written in, since nothing in the header tells the forms
// apart. The link is written only on success.
bool ReadBlockLink(const std::vector<uint8_t>& block, size_t offset, LinkForm form, BlockLink* link) {
  bytes::Reader in(block.data(), block.size());
  if (!in.seek(offset)) return false;
  BlockLink read;
  uint16_t descriptor;
  if (form == LinkForm::kLinkState) {
    if (!in.u16le(&read.key) || !in.u16le(&descriptor)) return false;
    read.pointCount = descriptor & kPointCountMask;
    // In this form the descriptor also carries the point count in its low bits. For 0x2C05 the
    // class is 11 & 7 = 3 and the encoding is 1.
    read.roadClass = uint8_t(descriptor >> 10 & 7);
    read.encoding = uint8_t(descriptor >> 13 & 7);
  } else {
    if (!in.u16le(&read.key) || !in.u16le(&read.direction)) return false;
    if (form == LinkForm::kLocation12 && !in.skip(4)) return false;
    if (!in.u16le(&descriptor) || !in.u16le(&read.pointCount)) return false;
    // Here the encoding sits in the low three bits with the class above it: 0x2A gives encoding 2
    // and class 5.
    read.encoding = uint8_t(descriptor & 7);
    read.roadClass = uint8_t(descriptor >> 3 & 31);
  }
  // Refusing zero points also keeps pointCount - 1 below from wrapping.
  if (read.pointCount == 0 || (read.encoding != kEncodingByteSteps && read.encoding != kEncodingWordSteps))
    return false;
  read.shapeOffset = in.pos();
  const size_t stepBytes = read.encoding == kEncodingByteSteps ? 2 : 4;
  // The first point takes 4 bytes and each later one a step, so five points take 12 bytes with
  // byte steps and 20 with word steps. Links are packed without a stored length, which makes end
  // the only way to find the next one.
  if (!in.skip(4 + stepBytes * (size_t(read.pointCount) - 1))) return false;
  read.end = in.pos();
  *link = read;
  return true;
}

// Appends u, v pairs without clearing raw, so callers clear it first. After a failure raw may hold
// the points decoded so far.
bool DecodeBlockShape(const std::vector<uint8_t>& block, const BlockLink& link, std::vector<int32_t>* raw) {
  bytes::Reader in(block.data(), block.size());
  if (!in.seek(link.shapeOffset)) return false;
  int16_t u0, v0;
  if (!in.i16le(&u0) || !in.i16le(&v0)) return false;
  // Steps add up beyond 16 bits, so the sums are 32-bit. They cannot overflow: the start and up to
  // 65534 steps, each at most 32768 in size, stay below the int32_t limit.
  int32_t u = u0, v = v0;
  raw->push_back(u);
  raw->push_back(v);
  for (uint16_t i = 1; i < link.pointCount; ++i) {
    if (link.encoding == kEncodingByteSteps) {
      uint8_t du, dv;
      if (!in.u8(&du) || !in.u8(&dv)) return false;
      // The byte is signed: 0xFF is a step of -1.
      u += int8_t(du);
      v += int8_t(dv);
    } else if (link.encoding == kEncodingWordSteps) {
      int16_t du, dv;
      if (!in.i16le(&du) || !in.i16le(&dv)) return false;
      u += du;
      v += dv;
    } else {
      return false;  // ReadBlockLink refuses other encodings: a caller's own record only
    }
    raw->push_back(u);
    raw->push_back(v);
  }
  return true;
}

// Walks the block from link to link through BlockLink::end. After a link that fails to decode the
// next offset is unknown, so the walk stops and boxes may hold fewer than linkCount.
void BuildLinkBoxes(const std::vector<uint8_t>& block, int32_t linkCount, LinkForm form, std::vector<LinkBox>* boxes) {
  boxes->clear();
  std::vector<int32_t> raw;
  size_t offset = 0;
  for (int32_t i = 0; i < linkCount; ++i) {
    BlockLink link;
    raw.clear();
    if (!ReadBlockLink(block, offset, form, &link) || !DecodeBlockShape(block, link, &raw)) return;
    LinkBox box;
    // Box fields are 16-bit while decoded sums can be larger. Saturating turns 40000 into 32767
    // instead of wrapping it to a negative value.
    box.minU = box.maxU = clamp::Saturate<int16_t>(raw[0]);
    box.minV = box.maxV = clamp::Saturate<int16_t>(raw[1]);
    for (size_t k = 2; k + 1 < raw.size(); k += 2) {
      box.minU = std::min(box.minU, clamp::Saturate<int16_t>(raw[k]));
      box.maxU = std::max(box.maxU, clamp::Saturate<int16_t>(raw[k]));
      box.minV = std::min(box.minV, clamp::Saturate<int16_t>(raw[k + 1]));
      box.maxV = std::max(box.maxV, clamp::Saturate<int16_t>(raw[k + 1]));
    }
    box.offset = int32_t(offset);
    boxes->push_back(box);
    offset = link.end;
  }
}

// Each location has two 4-byte offsets, direction 1 first: for location 3 they are 24 and 28 bytes
// after the header. They count from the start of the file. A list cut short still returns true
// with the links read whole.
bool ReadTpegLinks(const std::vector<uint8_t>& map, size_t location, int direction, std::vector<TpegLink>* links) {
  links->clear();
  bytes::Reader table(map.data(), map.size());
  uint32_t offset;
  if (!table.seek(kFileHeaderBytes + 8 * location + (direction == 1 ? 0 : 4)) || !table.u32le(&offset)) return false;
  bytes::Reader in(map.data(), map.size());
  int32_t count;
  if (!in.seek(offset) || !in.i32le(&count) || count < 0) return false;
  for (int32_t i = 0; i < count && in.remaining() >= kTpegLinkHeaderBytes; ++i) {
    TpegLink link;
    in.i32le(&link.mesh);
    in.u16le(&link.road);
    in.u16le(&link.length);
    in.u16le(&link.descriptor);
    in.u16le(&link.pointCount);
    if (link.pointCount > 0) {
      int32_t x, y;
      // The first point takes 8 bytes and each later one 4, which is 4 * (pointCount + 1) in all:
      // 16 bytes for three points.
      if (in.remaining() / 4 < size_t(link.pointCount) + 1) break;
      in.i32le(&x);
      in.i32le(&y);
      link.points.reserve(2 * size_t(link.pointCount));
      link.points.push_back(x);
      link.points.push_back(y);
      for (uint16_t k = 1; k < link.pointCount; ++k) {
        int16_t du = 0, dv = 0;
        in.i16le(&du);
        in.i16le(&dv);
        // Every step is measured from the first point, not from the previous one as in
        // DecodeBlockShape, so x and y stay unchanged in this loop.
        link.points.push_back(int32_t(int64_t(x) + 4 * int64_t(du)));
        link.points.push_back(int32_t(int64_t(y) - 3 * int64_t(dv)));
      }
    }
    links->push_back(std::move(link));
  }
  return true;
}

// Positions are 8-byte records straight after the header. If the read fails, x and y keep their
// values.
bool ReadLinkPosition(const comm::DataFile& file, size_t linkEntry, int32_t* x, int32_t* y) {
  std::vector<uint8_t> stored;
  if (!file.ReadAt(kFileHeaderBytes + 8 * uint64_t(linkEntry), 8, &stored)) return false;
  bytes::Reader in(stored.data(), stored.size());
  in.i32le(x);
  in.i32le(y);
  return true;
}

}  // namespace rtic
