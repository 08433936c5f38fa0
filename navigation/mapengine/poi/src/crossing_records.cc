// The crossing data of a city and the records built from its crossings.
#include <cstring>

#include "bytes/bytes.h"
#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr GbkCode kWideHyphen = 0xA3AD;
constexpr int kMaxCrossingNameChars = 63;
constexpr int32_t kCrossingNameRoom = 63;
constexpr uint16_t kTypeOneFlags = 2 << 8, kOtherTypeFlags = 1 << 8;  // byte 17

}  // namespace

int32_t RoadList::roads() const {
  const int32_t n = s_.roadCounts[0];
  return n > 0 && 3 * static_cast<size_t>(n) <= s_.flagWords.size() ? n : 0;
}

bool RoadList::CrossingsOf(int32_t road, int32_t* first, int32_t* count) const {
  const int32_t n = roads();
  if (road < 0 || road >= n) return false;
  *count = s_.flagWords[static_cast<size_t>(n + road)];
  *first = s_.flagWords[static_cast<size_t>(2 * n + road)];
  return int64_t(*first) + *count <= s_.roadCounts[2];
}

bool RoadList::At(int32_t index, Crossing* out) const {
  if (index < 0 || index >= s_.roadCounts[2] || s_.roadCounts[1] < 0) return false;
  const size_t at = static_cast<size_t>(s_.roadCounts[1]) + kCrossingRecordBytes * static_cast<size_t>(index);
  if (at + kCrossingRecordBytes > s_.names.size()) return false;
  bytes::Reader in(s_.names.data() + at, kCrossingRecordBytes);
  uint8_t pad = 0;
  return in.u16le(&out->otherRoad) && in.u16le(&out->district) && in.u8(&out->type) && in.u8(&pad) &&
         in.u16le(&out->value) && in.i32le(&out->x) && in.i32le(&out->y);
}

int BuildCrossingRecords(PoiIndexState& s, int count) {
  if (count <= 0 || !s.open) return 0;
  const RoadList roads(s);
  struct Kept {
    Crossing c;
    int32_t road;
  };
  std::vector<Kept> kept;
  for (int k = 0; k < count && k < static_cast<int>(kSearchCandidates); ++k) {
    const Candidate& cand = s.candidates[static_cast<size_t>(k)];
    Crossing c;
    if (!roads.At(cand.poiNumber, &c)) continue;
    bool twin = false;
    for (const Kept& e : kept)
      twin = twin || (e.c.x == c.x && e.c.y == c.y && cand.nameOffset == e.c.otherRoad && c.otherRoad == e.road);
    if (!twin) kept.push_back(Kept{c, cand.nameOffset});
  }
  s.resultCount = 0;
  for (const Kept& e : kept) {
    if (s.resultCount >= static_cast<int32_t>(kSearchResults)) break;
    tagMEKPOI& r = s.results[static_cast<size_t>(s.resultCount++)];
    r = tagMEKPOI{};
    r.x = e.c.x;
    r.y = e.c.y;
    r.category = kCrossingCategory;
    r.flags = e.c.type == 1 ? kTypeOneFlags : kOtherTypeFlags;
    r.reserved = e.c.value;
    std::string name;
    if (s.coding == Coding::kEnglish) {
      // English names joined by '-', within the name's 128 bytes: single-byte
      // texts carry no GBK hyphen; the room still counts the wide one's 2 bytes.
      const std::string a = DecodeEnglish(s.dict, POI_GetRoadName(e.road + 1), sizeof r.name);
      const std::string b = DecodeEnglish(s.dict, POI_GetRoadName(e.c.otherRoad + 1), sizeof r.name);
      r.score = static_cast<int32_t>(sizeof r.name) - static_cast<int32_t>(a.size() + b.size() + 2);
      name = a + "-" + b;
    } else {
      std::vector<GbkCode> a = DecodeCodes(s.dict, POI_GetRoadName(e.road + 1));
      std::vector<GbkCode> b = DecodeCodes(s.dict, POI_GetRoadName(e.c.otherRoad + 1));
      r.score = kCrossingNameRoom - static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
      a.push_back(kWideHyphen);
      a.insert(a.end(), b.begin(), b.end());
      if (a.size() > kMaxCrossingNameChars) a.resize(kMaxCrossingNameChars);
      name = CodesToBytes(a);
      if (s.narrow == 1) name = NarrowFullWidth(name, sizeof r.name);
    }
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
    // The district word is the district's place among the city's districts:
    // the code takes that district's own number (as a POI record's), so that
    // it names the district whose name the record carries.
    FillDistrict(s, e.c.district, &r);
  }
  return 1;
}

}  // namespace poi
