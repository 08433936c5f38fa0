// The map layer's mesh POI lists: the user data set's POIs of one level-0
// mesh, read through the cell table of the user index (section word 2: one
// u32 offset per cell, 8-byte records (area code / 100, offset of a 128-byte
// block descriptor in china/allpoi.pdt)) and the blocks those records name.
//
// Of a block the POIs of one category class are its class group (descriptor
// words 8-31 count the classes in order); a group's records lie at the
// block head's flag array + 2 x its POI count + 20 x (first POI + POIs
// before the group), its names from the descriptor's name offset on, 2 bytes
// per character of the flag words' name lengths.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr uint32_t kMeshCellLimit = 0x51000;
constexpr int32_t kTopClassDivisor = 10000, kCategoryDivisor = 100;
constexpr int32_t kRepeatDistance = 30;
constexpr size_t kFirstClassWord = 8;

// Overwritten by every request; the caller reads it before the next one.
std::array<tagMEKMESHPOI, kMeshPoiCapacity> meshPoiBuffer;

struct TakenPoi {
  int32_t x, y, category;
  uint64_t nameOffset;
  int nameLength;
};

// The POIs of a block that pass the category: all of it, or one class group
// (1-24) narrowed to one sub-class when the code names one.
std::vector<TakenPoi> TakeBlockPois(const PoiUserState& u, const BlockDescriptor& d, int32_t category, size_t room) {
  const int32_t top = category / kTopClassDivisor, sub = category / kCategoryDivisor % 100,
                number = category / kCategoryDivisor;
  std::vector<TakenPoi> taken;
  int64_t skipped = 0, count = d.poiCount();
  if (top >= 1 && top <= static_cast<int32_t>(kCategoryClasses)) {
    for (int32_t c = 1; c < top; ++c) skipped += d.words[kFirstClassWord + size_t(c) - 1];
    count = d.words[kFirstClassWord + size_t(top) - 1];
  }
  AreaHead head;
  std::vector<uint16_t> flags;
  std::vector<PoiRecord> records;
  if (count <= 0 || skipped < 0 || d.firstPoi() < 0 || d.poiCount() <= 0 || skipped + count > d.poiCount() ||
      !ReadAreaHead(*u.meshDataFile, static_cast<uint32_t>(d.headOffset()), &head) || head.recordBase < 0 ||
      head.poiCount < 0 ||
      !ReadFlagWords(*u.meshDataFile, static_cast<uint64_t>(head.recordBase) + 2 * static_cast<uint64_t>(d.firstPoi()),
                     static_cast<size_t>(d.poiCount()), &flags))
    return taken;
  uint64_t nameOffset = static_cast<uint32_t>(d.nameOffset());
  for (int64_t k = 0; k < skipped; ++k) nameOffset += 2u * static_cast<uint64_t>(PoiFlags(flags[size_t(k)]).nameLength());
  const uint64_t at = static_cast<uint64_t>(head.recordBase) + 2 * static_cast<uint64_t>(head.poiCount) +
                      kPoiRecordBytes * static_cast<uint64_t>(d.firstPoi() + skipped);
  if (!ReadPoiRecords(*u.meshDataFile, at, static_cast<size_t>(count), &records)) return taken;
  for (size_t k = 0; k < records.size() && taken.size() < room; ++k) {
    const PoiRecord& r = records[k];
    const int length = PoiFlags(flags[size_t(skipped) + k]).nameLength();
    if (sub == 0 || r.category4 == number) {
      TakenPoi p{0, 0, int32_t{r.category4} * kCategoryDivisor, nameOffset, length};
      DecodeRelativePoint(d.baseX(), d.baseY(), r.dx, r.dy, &p.x, &p.y);
      taken.push_back(p);
    }
    nameOffset += 2u * static_cast<uint64_t>(length);
  }
  return taken;
}

bool SameRecord(const tagMEKMESHPOI& a, const tagMEKMESHPOI& b) {
  return std::abs(a.x - b.x) <= kRepeatDistance && std::abs(a.y - b.y) <= kRepeatDistance &&
         std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

// Appends the block's POIs at out[have..]: the number appended, repeats of
// this call's records (same name within 30 units) left out.
int ReadMeshPoiRecords(const PoiUserState& u, int32_t blockOffset, int32_t category, tagMEKMESHPOI* out, int have) {
  std::vector<BlockDescriptor> block;
  if (have >= kMeshPoiCapacity || blockOffset <= 0 ||
      !ReadBlockDescriptors(*u.meshDataFile, static_cast<uint32_t>(blockOffset), 1, &block))
    return 0;
  const std::vector<TakenPoi> taken = TakeBlockPois(u, block[0], category, size_t(kMeshPoiCapacity - have));
  int appended = 0;
  for (const TakenPoi& p : taken) {
    tagMEKMESHPOI& r = out[have + appended];
    r = tagMEKMESHPOI{p.x, p.y, p.category, {}};
    std::vector<uint16_t> numbers;
    if (p.nameLength > 0 && ReadNumbers(*u.meshDataFile, p.nameOffset, size_t(p.nameLength), &numbers))
      DecodeFieldText(u.dict, u.coding, false, numbers, r.name, sizeof r.name);
    const bool repeat = std::any_of(out + have, out + have + appended, [&](const tagMEKMESHPOI& e) { return SameRecord(e, r); });
    if (repeat) {
      r = tagMEKMESHPOI{};
    } else {
      ++appended;
    }
  }
  return appended;
}

}  // namespace
}  // namespace poi

int POI_GetMeshPoiList(uint32_t mesh, int32_t category, const tagMEKMESHPOI** out) {
  const poi::PoiUserState* u = poi::PoiUser();
  if (!out || !u || !u->open || !u->meshIndexFile || !u->meshDataFile) return -1;
  tagMEKMESHPOI* records = poi::meshPoiBuffer.data();
  std::fill(poi::meshPoiBuffer.begin(), poi::meshPoiBuffer.end(), tagMEKMESHPOI{});
  *out = records;
  if (mesh >= poi::kMeshCellLimit || u->header.sections[2] <= 0) return 0;
  int count = 0;
  for (const auto& [areaWord, blockOffset] :
       poi::ReadCellEntries(*u->meshIndexFile, static_cast<uint32_t>(u->header.sections[2]), mesh)) {
    static_cast<void>(areaWord);
    count += poi::ReadMeshPoiRecords(*u, blockOffset, category, records, count);
    if (count >= kMeshPoiCapacity) break;
  }
  return count;
}
