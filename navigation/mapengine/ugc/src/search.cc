// Searches of the user POI store: inside an administrative area, around a
// point, and the list of areas the records lie in.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "comm/geometry.h"
#include "comm/guarded.h"
#include "modules/poi.h"
#include "modules/ugc.h"
#include "ugc/ugc_state.h"

namespace ugc {
namespace {

// Scans all records in store order, keeps an index and a sort key for each match, and lets Deliver
// sort, cut and copy them into the store's shared output. Area searches rank by name score, or by
// distance when a point is given; near searches rank by distance within a radius. The area list
// has its own buffer, so searches leave its pointer valid.
constexpr int32_t kAreaSearch = 0;
constexpr int32_t kNearSearch = 4;
// Without a text all matches get this same score, so the stable sort leaves them in store order.
constexpr int32_t kNoTextScore = 64;
constexpr size_t kAreaNameBytes = 32;

enum class Level { kNone, kProvince, kCity, kDistrict };

// The trailing zeros tell the level: 440000 is a province, 440100 a city, 440106 a district, and 0
// no area at all.
Level LevelOf(int32_t code) {
  if (code / 10000 == 0) return Level::kNone;
  if (code % 10000 == 0) return Level::kProvince;
  if (code % 100 == 0) return Level::kCity;
  return Level::kDistrict;
}

// Compares only the digits that the level fixes: for the city 440100, the record code 440106
// matches since both give 4401 when divided by 100.
bool InArea(int32_t code, int32_t area, Level level) {
  switch (level) {
    case Level::kNone: return true;
    case Level::kProvince: return code / 10000 == area / 10000;
    case Level::kCity: return code / 100 == area / 100;
    case Level::kDistrict: break;
  }
  return code == area;
}

// category is a set of bits, and one shared bit is enough; 0 lets all categories through.
bool Matches(const tagMEKUGCPOI& r, uint32_t category) {
  return r.syncStatus != kDeleted && (category == 0 || (r.category & category) != 0);
}

// index is a position in s->records, good only while the store is unchanged, which holds within
// one search.
struct Found {
  int32_t key;
  size_t index;
};

int32_t Deliver(UgcState* s, std::vector<Found>* found, bool ascending, tagMEKUGCPOI** list, int32_t* count) {
  std::stable_sort(found->begin(), found->end(),
                   [&](const Found& a, const Found& b) { return ascending ? a.key < b.key : a.key > b.key; });
  // The cut follows the sort, so the best matches are the ones that stay.
  if (found->size() > size_t(s->maxResults)) found->resize(size_t(s->maxResults));
  s->output.clear();
  for (const Found& f : *found) s->output.push_back(s->records[f.index]);
  *list = s->output.empty() ? nullptr : s->output.data();
  *count = int32_t(s->output.size());
  return *count;
}

}  // namespace

int32_t NameScore(const char* name, size_t nameBytes, const char* text) {
  const size_t n = strnlen(name, nameBytes) / 2, t = std::strlen(text) / 2;
  if (t == 0) return 0;
  auto unit = [](const char* p, size_t i) { return uint16_t(uint8_t(p[2 * i]) | uint8_t(p[2 * i + 1]) << 8); };
  size_t from = 0, last = 0;
  for (size_t k = 0; k < t; ++k) {
    // Takes the first place for each unit after the one before. An odd last byte is dropped, so a
    // text of one byte has no units and scores 0.
    size_t at = from;
    while (at < n && unit(name, at) != unit(text, k)) ++at;
    if (at >= n) return 0;
    last = at;
    from = at + 1;
  }
  // Tests whether the t units ending at the last match are the text itself. For a text of two
  // units in a name of five, side by side gives 2000 - 5 = 1995, and apart gives 995. Any unbroken
  // match thus outranks a broken one of like length.
  const bool together = last + 1 >= t && std::memcmp(name + 2 * (last + 1 - t), text, 2 * t) == 0;
  return int32_t((together ? 2000 : 1000) - n);
}

}  // namespace ugc

int32_t UGC_SearchPOI(int32_t mode, int32_t areaCode, uint32_t category, int32_t radius, int32_t x, int32_t y,
                      const char* text, tagMEKUGCPOI** list, int32_t* count) {
  using namespace ugc;
  UgcState* s = State();
  if (s == nullptr) return -1;
  const bool withText = text != nullptr && text[0] != '\0';
  // Only the low 16 bits choose the search; the upper ones are ignored.
  switch (mode & 0xffff) {
    case kAreaSearch: {
      if (list == nullptr || count == nullptr) return 0;
      return COMM_Guarded(kNoMemoryCode, 0, [&] {
        const Level level = LevelOf(areaCode);
        // The point 0, 0 stands for no point. With a point the text still filters, but its score
        // no longer orders the results.
        const bool byDistance = x != 0 || y != 0;
        std::vector<Found> found;
        for (size_t i = 0; i < s->records.size(); ++i) {
          const tagMEKUGCPOI& r = s->records[i];
          if (!Matches(r, category) || !InArea(r.areaCode, areaCode, level)) continue;
          const int32_t score = withText ? NameScore(r.name, sizeof r.name, text) : kNoTextScore;
          if (score < 1) continue;
          found.push_back({byDistance ? COMM_CalcDistance(x, y, r.x, r.y) : score, i});
        }
        return Deliver(s, &found, byDistance, list, count);
      });
    }
    case kNearSearch: {
      if (radius <= 0 || list == nullptr || count == nullptr) return -1;
      return COMM_Guarded(kNoMemoryCode, -1, [&] {
        const CommSearchBox box = COMM_SearchBox(radius);
        std::vector<Found> found;
        for (size_t i = 0; i < s->records.size(); ++i) {
          const tagMEKUGCPOI& r = s->records[i];
          // The box is a cheap test ahead of the exact distance. Differences are taken in 64 bits,
          // as two 32-bit coordinates can lie further apart than 32 bits hold.
          if (!Matches(r, category) || std::llabs(int64_t(r.x) - x) >= box.halfWidth ||
              std::llabs(int64_t(r.y) - y) >= box.halfHeight)
            continue;
          if (withText && NameScore(r.name, sizeof r.name, text) <= 0) continue;
          const int32_t d = COMM_CalcDistance(x, y, r.x, r.y);
          if (d <= radius) found.push_back({d, i});
        }
        return Deliver(s, &found, true, list, count);
      });
    }
    default: return 0;
  }
}

int UGC_GetAdareaList(tagMEKUGCAREA** list, int32_t* count) {
  using namespace ugc;
  UgcState* s = State();
  if (s == nullptr || list == nullptr || count == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::vector<int32_t> codes;
    for (const tagMEKUGCPOI& r : s->records) {
      // Brings a district to its city, 440106 to 440100, so records of one city give one entry.
      const int32_t city = r.areaCode / 100 * 100;
      if (r.syncStatus != kDeleted && city > 10000) codes.push_back(city);
    }
    std::sort(codes.begin(), codes.end());
    // unique drops only neighbouring repeats, hence the sort before it.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    s->areas.clear();
    *list = nullptr;
    *count = 0;
    for (int32_t code : codes) {
      tagMEKADAREA area{};
      // One area that cannot be looked up fails the whole call, with the list already null and the
      // count 0.
      if (POI_GetAdareaInfoEx(code, &area) <= 0) {
        s->areas.clear();
        return 0;
      }
      tagMEKUGCAREA entry{};
      entry.code = code;
      const char* name = area.city[0] != '\0' ? area.city : area.province;
      const size_t length = strnlen(name, sizeof area.city);
      // The entry starts zeroed, so the name stays terminated. 31 bytes are copied whole, but a
      // name of 32 or more is cut to 30, an even number that does not split a two-byte character
      // in a name made up of them.
      std::memcpy(entry.name, name, std::min(length, length >= kAreaNameBytes ? kAreaNameBytes - 2 : kAreaNameBytes - 1));
      s->areas.push_back(entry);
    }
    *list = s->areas.empty() ? nullptr : s->areas.data();
    *count = int32_t(s->areas.size());
    return 1;
  });
}
