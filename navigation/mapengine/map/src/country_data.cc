// The country overview china/china.dat, read whole (layout:
// layout/map/country_layout.h).
#include <cstdio>

#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "map/country_layout.h"
#include "map/map_module.h"
#include "map/mesh_block_layout.h"

namespace mapdata {
namespace {

// The overview of a country stays far below this.
constexpr long kMaxCountryFile = 64L << 20;

// The length byte is read as signed: 1 to 127 skip that many bytes, while 0 and 128 to 255 mean
// that no name bytes follow. A byte of 200 becomes -56 and skips nothing.
bool SkipName(bytes::Reader& in, uint8_t length) {
  const int8_t l = static_cast<int8_t>(length);
  return l <= 0 || in.skip(static_cast<size_t>(l));
}

// Records differ in length, so the start of one is known only after the one before it has been
// walked. The offset is taken before the first read, since a later reader begins at the head of
// the record.
bool WalkAreas(bytes::Reader& in, int32_t count, CountrySlot* slot) {
  for (int32_t i = 0; i < count; ++i) {
    CountryAreaIndex entry{0, 0, 0, 0, static_cast<uint32_t>(in.pos())};
    uint16_t n;
    if (!in.skip(countrylayout::kAreaLeadBytes) || !in.u16le(&n)) return false;
    // Only a record with points goes on to a box, a width byte and triangles. With n = 0 the
    // record ends here and its box stays zero.
    if (n > 0) {
      uint8_t width, unused;
      uint16_t m;
      if (!in.skip(countrylayout::kPointBytes * n) || !in.i32le(&entry.minX) || !in.i32le(&entry.minY) ||
          !in.i32le(&entry.maxX) || !in.i32le(&entry.maxY) || !in.u8(&width) || !in.u8(&unused) || !in.u16le(&m) ||
          !in.skip(size_t(m) * (width == 0 ? meshlayout::kNarrowTriangleBytes : meshlayout::kWideTriangleBytes))) {
        return false;
      }
    }
    slot->areas.push_back(entry);
  }
  return true;
}

// Leaves the reader right behind the last line, where WalkPoints begins.
bool WalkLines(bytes::Reader& in, int32_t count, CountrySlot* slot) {
  for (int32_t i = 0; i < count; ++i) {
    slot->lines.push_back(static_cast<uint32_t>(in.pos()));
    uint16_t n;
    uint8_t length, unused;
    if (!in.u16le(&n) || !in.u8(&length) || !in.u8(&unused) || !in.skip(countrylayout::kPointBytes * n) ||
        !SkipName(in, length)) {
      return false;
    }
  }
  return true;
}

// Both point groups lie one behind the other and are walked in one call, so the second group
// starts at index firstPointCount.
bool WalkPoints(bytes::Reader& in, int32_t count, CountrySlot* slot) {
  for (int32_t i = 0; i < count; ++i) {
    slot->points.push_back(static_cast<uint32_t>(in.pos()));
    uint8_t length, unused;
    if (!in.skip(sizeof(int32_t)) || !in.u8(&length) || !in.u8(&unused) || !SkipName(in, length) ||
        !in.skip(countrylayout::kPointBytes)) {
      return false;
    }
  }
  return true;
}

// The size is checked before the buffer is resized, so an oversized file costs no allocation.
bool ReadImage(const std::string& path, std::vector<uint8_t>* image) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  if (size < 0 || size > kMaxCountryFile || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  image->resize(static_cast<size_t>(size));
  return std::fread(image->data(), 1, image->size(), f.get()) == image->size();
}

}  // namespace

// The slot is emptied before the load and again on each failure, so a slot with loaded set holds a
// full walk of its file. A file that cannot be read also sets the last-error word; a layout that
// does not hold just returns 0.
int MAP_LoadCountryData() {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  CountrySlot& slot = m->country;
  slot = CountrySlot{};
  std::string path;
  if (!COMM_BuildPath(&path, m->files.dataPrefix.c_str(), {"china", "china.dat"}) || !ReadImage(path, &slot.image)) {
    slot = CountrySlot{};
    COMM_SetLastError(mekerr::kMapFile);
    return 0;
  }
  bytes::Reader in(slot.image.data(), slot.image.size());
  int32_t counts[countrylayout::kCountWords];
  if (!in.seek(countrylayout::kCountsAt)) {
    slot = CountrySlot{};
    return 0;
  }
  for (int32_t& c : counts) in.i32le(&c);
  const int32_t areas = counts[countrylayout::kAreaCount], lines = counts[countrylayout::kLineCount];
  const int32_t first = counts[countrylayout::kFirstPointCount], second = counts[countrylayout::kSecondPointCount];
  // Larger counts cannot be in the file.
  const int64_t most = static_cast<int64_t>(slot.image.size() / countrylayout::kMinRecordBytes);
  // The first operand is widened so that the sum of four large counts cannot wrap. The first point
  // count has its own limit because the slot keeps it in 16 bits.
  const bool fits = areas >= 0 && lines >= 0 && first >= 0 && second >= 0 && first <= UINT16_MAX &&
                    int64_t(areas) + lines + first + second <= most;
  // One reader runs through all three walks, so they must stay in file order: areas, lines,
  // points.
  if (!fits || !in.seek(countrylayout::kRecordsAt) || !WalkAreas(in, areas, &slot) || !WalkLines(in, lines, &slot) ||
      !WalkPoints(in, first + second, &slot)) {
    slot = CountrySlot{};
    return 0;
  }
  slot.firstPointCount = static_cast<uint16_t>(first);
  slot.loaded = true;
  return 1;
}

}  // namespace mapdata

// Empties the country slot. It leaves the last-error word alone: emptying is
// not a failure.
int MAP_FreeChinaSlot() {
  mapdata::MapModule* m = mapdata::MapState();
  if (m != nullptr) m->country = mapdata::CountrySlot{};
  return 1;
}
