// POI index and area data files from outside: the readers must refuse damage
// without reading past any buffer, and the dictionary decoders must stay
// within their outputs for whatever numbers the names hold. The first byte
// chooses the file: 0 an index (without its cell table), 1 a dictionary
// section, 2-5 an area data file of data layout 0-3, 6 and 7 an area values
// file of layout 2 and 3, 8 a keyword and a name for the matchers, 9 a user
// index with the records of a few cells, 10 a user area data file loaded
// whole and block by block, each block's POIs measured as the user's nearest
// POI search does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poi/adarea.h"
#include "poi/area_file.h"
#include "poi/dictionary.h"
#include "poi/index_file.h"
#include "poi/keyword.h"
#include "poi/near_search.h"
#include "poi/poi_state.h"
#include "poi/user_data.h"

namespace {

// Reads of an area beyond this many blocks or POIs add nothing but time.
constexpr int32_t kMaxFuzzCount = 4096;

void DecodeAll(const poi::Dictionary& dict, const std::vector<uint16_t>& name) {
  for (poi::Coding coding : {poi::Coding::kGbk, poi::Coding::kEnglish}) {
    for (size_t len : {size_t{1}, size_t{7}, size_t{200}}) {
      std::vector<char> out(len);
      size_t n = poi::GetTextByIndex(dict, coding, true, name.data(), name.size(), out.data(), len);
      if (n >= len || out[n] != '\0') __builtin_trap();
    }
  }
  if (poi::DecodeInitials(dict, name, poi::kAdminInitialsBytes).size() > poi::kAdminInitialsBytes) __builtin_trap();
}

void FuzzIndex(const uint8_t* data, size_t size, bool sectionOnly) {
  bytes::Reader in(data, size);
  poi::IndexHeader header;
  if (!sectionOnly && !ReadIndexHeader(in, &header)) return;
  poi::Dictionary dict;
  if (!sectionOnly && !in.seek(static_cast<size_t>(header.sections[3] > 0 ? header.sections[3] : 0))) return;
  if (!ReadDictionary(in, poi::Coding::kGbk, &dict)) return;
  poi::CategoryTree tree;
  poi::AdminTable admin;
  if (!sectionOnly && header.sections[0] > 0 && in.seek(static_cast<size_t>(header.sections[0])) &&
      ReadCategoryTree(in, dict.counts.categories, &tree))
    for (const poi::Category& c : tree.tops) DecodeAll(dict, c.name);
  if (!sectionOnly && header.sections[1] > 0 && in.seek(static_cast<size_t>(header.sections[1])) &&
      ReadAdminTable(in, dict, &admin))
    for (const poi::AdminArea& a : admin.areas) DecodeAll(dict, a.name);
  // Every number the dictionary knows, and the two beyond it.
  std::vector<uint16_t> all;
  for (uint32_t n = 0; n <= dict.numberLimit() + 1 && n < 0x10000; ++n) all.push_back(static_cast<uint16_t>(n));
  for (size_t i = 1; i < all.size(); i += 64)
    DecodeAll(dict, std::vector<uint16_t>(all.begin() + static_cast<std::ptrdiff_t>(i),
                                          all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), i + 64))));
}

void FuzzArea(const uint8_t* data, size_t size, int layout) {
  std::unique_ptr<poi::DataFile> file = poi::DataFile::FromBytes(std::vector<uint8_t>(data, data + size));
  for (int p = 0; p < 3; ++p)
    for (int c = 0; c < 3; ++c) {
      poi::AreaLocator locator;
      poi::AreaHead head;
      if (!poi::LocateArea(*file, layout, p, c, &locator) ||
          !poi::ReadAreaHead(*file, static_cast<uint64_t>(locator.headOffset), &head))
        continue;
      if (head.blockCount <= 0 || head.blockCount > kMaxFuzzCount || head.poiCount <= 0 ||
          head.poiCount > kMaxFuzzCount)
        continue;
      std::vector<poi::BlockDescriptor> blocks;
      std::vector<uint16_t> flags, names;
      std::vector<poi::PoiRecord> records;
      const uint64_t at = static_cast<uint64_t>(locator.headOffset) + poi::kAreaHeadBytes;
      if (!poi::ReadBlockDescriptors(*file, at, static_cast<size_t>(head.blockCount), &blocks)) continue;
      poi::ReadFlagWords(*file, at + poi::kBlockDescriptorBytes * static_cast<uint64_t>(head.blockCount),
                         static_cast<size_t>(head.poiCount), &flags);
      poi::ReadPoiRecords(*file, static_cast<uint64_t>(static_cast<uint32_t>(head.recordBase)) + 2u * static_cast<uint64_t>(head.poiCount),
                          static_cast<size_t>(head.poiCount), &records);
      for (const poi::BlockDescriptor& b : blocks)
        poi::ReadNumbers(*file, static_cast<uint32_t>(b.addressOffset()), 31, &names);
    }
}

// Area values over a province 31 with one city 1.
void FuzzAreaValues(const uint8_t* data, size_t size, int layout) {
  poi::PoiIndexState s;
  s.header.dataLayout = static_cast<uint8_t>(layout);
  s.admin.provinceCount = 1;
  s.admin.areas.resize(2);
  s.admin.areas[0].number = 31;
  s.admin.areas[0].childCount = 1;
  s.admin.areas[0].firstChild = 1;
  s.admin.areas[1].number = 1;
  const int handled = poi::ApplyExtAdarea(s, std::vector<uint8_t>(data, data + size));
  if (handled == 0 && (s.admin.areas[0].areaValue != 0 || s.admin.areas[1].areaValue != 0)) __builtin_trap();
}

// Keyword and name: the first byte tells the keyword's length.
void FuzzKeyword(const uint8_t* data, size_t size) {
  constexpr size_t kMaxText = 256;
  if (size < 1) return;
  const size_t split = std::min<size_t>(data[0], size - 1);
  const std::string keyword(reinterpret_cast<const char*>(data) + 1, split);
  const std::string name(reinterpret_cast<const char*>(data) + 1 + split, std::min(size - 1 - split, kMaxText));
  for (int type : {0, 2, 7}) poi::KeywordMatchInfoGbk(type, keyword, name);
  poi::KeywordMatchInfoWords(keyword, name);
  const poi::EnglishWords words = poi::SplitEnglishWords(keyword, true, 64);
  if (words.text.size() >= 63) __builtin_trap();
  const poi::WordMatch m = poi::MatchWords(name, words);
  if (m.endPosition >= static_cast<int32_t>(name.size())) __builtin_trap();
  std::string out;
  poi::NormaliseKeyword(7, 190200, keyword, 32, &out);
  if (out.size() >= 32) __builtin_trap();
}

void FuzzUserIndex(const uint8_t* data, size_t size) {
  poi::PoiUserState u;
  const std::vector<uint8_t> index(data, data + size);
  if (!poi::ReadUserIndexImage(u, index)) return;
  for (const poi::AdminArea& a : u.admin.areas) DecodeAll(u.dict, a.name);
  u.open = 1;
  u.indexFile = poi::DataFile::FromBytes(index);
  for (uint32_t cell : {0u, 1u, 2u, poi::kCellCount - 1}) poi::ReadUserMeshEntries(u, cell);
}

// A user area of layout 0 at province slot 0, city slot 0, with a count
// block that allows blocks of up to 64 POIs.
void FuzzUserArea(const uint8_t* data, size_t size) {
  poi::PoiUserState u;
  u.open = 1;
  u.areaData = poi::DataFile::FromBytes(std::vector<uint8_t>(data, data + size));
  u.dict.counts.blockNameLimit = u.dict.counts.blockNameCapacity = 4096;
  u.dict.counts.blockPoiCapacity = 64;
  poi::AreaLocator locator;
  poi::AreaHead head;
  if (!poi::LocateArea(*u.areaData, 0, 0, 0, &locator) ||
      !poi::ReadAreaHead(*u.areaData, static_cast<uint64_t>(locator.headOffset), &head) ||
      head.blockCount > kMaxFuzzCount || head.poiCount > kMaxFuzzCount ||
      int64_t(head.nameEnd) - head.nameOffset > kMaxFuzzCount * 64)
    return;
  if (poi::LoadUserArea(u, 310101, 0, 0) != 1) return;
  if (u.flagWords.size() != static_cast<size_t>(head.poiCount)) __builtin_trap();
  const std::vector<poi::BlockDescriptor> blocks = u.blocks;
  // Each block as the user searches around a point load it, its POIs measured
  // from its base point.
  const poi::RadiusBox box(poi::kNearestRadius);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (poi::LoadUserBlock(u, blocks[i], i + 1 < blocks.size() ? &blocks[i + 1] : nullptr) != 1) continue;
    poi::Nearest best;
    poi::MeasureBlock(u, blocks[i], 0, blocks[i].baseX(), blocks[i].baseY(), box, &best);
    if (best.found() && !u.HoldsEntry(best.poi)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxInput = 256 * 1024;
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t mode = data[0] % 11;
  if (mode <= 1) FuzzIndex(data + 1, size - 1, mode == 1);
  else if (mode <= 5) FuzzArea(data + 1, size - 1, mode - 2);
  else if (mode <= 7) FuzzAreaValues(data + 1, size - 1, mode - 4);
  else if (mode == 8) FuzzKeyword(data + 1, size - 1);
  else if (mode == 9) FuzzUserIndex(data + 1, size - 1);
  else FuzzUserArea(data + 1, size - 1);
  return 0;
}
