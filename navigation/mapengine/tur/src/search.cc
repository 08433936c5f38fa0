// The sight search, the level counts and the tour routes of an area.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "comm/geometry.h"
#include "modules/tur.h"
#include "tur/search.h"
#include "tur/tour_state.h"

namespace tur {
namespace {

// Searches sights, counts them per level and gathers tour routes by walking the area blocks that
// WalkAreas hands to a callback, which answers false to stop. The sight search filters each sight,
// gives it an order value and sorts once the walk is over. Routes refer to sights by list and
// position, so their sights are looked up in the same block. Results, counts and routes are kept
// in the state and replaced by the next call of the same kind.
constexpr size_t kListBytes = sizeof(tagMEKTOURSEARCH::classes);
// Half-sides of the box a radius in metres spans, in 1e-6 degree per metre.
constexpr double kBoxUnitsX = 16.835742, kBoxUnitsY = 8.983148;
constexpr int32_t kSubstringScore = 1000;
constexpr int32_t kNearTripleScore = 192, kApartTripleScore = 96, kPerCharacterScore = 64;
constexpr size_t kScanCharacters = 256;

// The index counts two-byte characters, not bytes, and the caller has to keep it below half the
// text's size.
uint16_t CharAt(const std::string& text, size_t i) {
  return uint16_t(uint8_t(text[2 * i]) | uint8_t(text[2 * i + 1]) << 8);
}

bool InList(uint8_t value, int8_t count, const uint8_t* list) {
  // Passes calls this only with a positive count; one larger than the array is cut to the array's
  // size.
  const size_t n = std::min<size_t>(size_t(count), kListBytes);
  return std::find(list, list + n, value) != list + n;
}

// The search's tests of one sight; its ordering value in *order.
bool Passes(const tagMEKTOURSEARCH& c, const std::string& keyword, const TourIndex& index, const Sight& sight,
            int32_t* order) {
  // The search code holds the class as its remainder and the level as its quotient, which
  // SearchBlock uses; 0 in either means no restriction.
  const int32_t cls = c.code % kLevelStep;
  if (c.classCount > 0 && !InList(sight.cls, c.classCount, c.classes)) return false;
  if (cls > 0 && sight.cls != cls) return false;
  if (c.subClassCount > 0 && !InList(sight.subClass, c.subClassCount, c.subClasses)) return false;
  *order = 0;
  // The order value is the distance when a radius is given, even with a keyword, otherwise the
  // keyword score, and 0 with neither.
  if (c.radius > 0) {
    // For 1000 metres the box reaches 16835 units each way in x and 8983 in y. It alone decides,
    // so a sight in a corner passes although it is farther off than the radius. Subtracting in 64
    // bits keeps distant coordinates from overflowing.
    if (std::llabs(int64_t(sight.x) - c.x) > int64_t(c.radius * kBoxUnitsX) ||
        std::llabs(int64_t(sight.y) - c.y) > int64_t(c.radius * kBoxUnitsY))
      return false;
    *order = COMM_CalcDistance(c.x, c.y, sight.x, sight.y);
  }
  if (!keyword.empty()) {
    const int32_t score = KeywordScore(keyword, DecodeIds(index, sight.name));
    // Scores fall with the length of the name, so a loose match in a very long name can drop below
    // 1 and count as none.
    if (score < 1) return false;
    if (c.radius <= 0) *order = score;
  }
  return true;
}

// Runs the block search over one area block; false once the results are full.
bool SearchBlock(TourState* s, const tagMEKTOURSEARCH& c, const std::string& keyword, const comm::DataFile& file,
                 uint64_t at, int32_t area) {
  AreaBlock block;
  // An unreadable block is passed over and the walk goes on.
  if (!ReadAreaBlock(file, at, &block)) return true;
  const int32_t level = c.code / kLevelStep;
  for (size_t e = 0; e < kLevelLists; ++e) {
    const LevelEntry& entry = block.levels[e];
    // Level 1 is list 0, level 2 is list 1: the list is picked by position, not by the level
    // stored in its entry.
    if (entry.count == 0 || (level > 0 && e != size_t(level - 1))) continue;
    std::vector<Sight> sights;
    ReadLevelList(file, entry, &sights);  // a list cut short gives the sights before the cut
    for (const Sight& sight : sights) {
      int32_t order = 0;
      if (!Passes(c, keyword, s->index, sight, &order)) continue;
      tagMEKTOURSIGHT record = SightRecord(s->index, sight, area, entry.level);
      record.order = order;
      s->results.push_back(record);
      // The limit acts in walk order, before sorting, so the sort sees the first sights found and
      // not the best of all.
      if (s->results.size() >= kMaxResults) return false;
    }
  }
  return true;
}

std::string Keyword(const char* keyword) {
  if (keyword == nullptr) return std::string();
  const size_t bytes = strnlen(keyword, kMaxKeywordBytes);
  // An odd last byte is dropped, so five bytes become two whole characters.
  return std::string(keyword, bytes - bytes % 2);
}

tagMEKTOURSIGHT RouteSight(TourState* s, const comm::DataFile& file, const AreaBlock& block,
                           std::vector<std::vector<Sight>>* lists, uint32_t ref, int32_t area, bool* found) {
  // The last decimal digit names the list and the rest the position in it, from 0: 32 is the
  // fourth sight of list 2.
  const size_t list = ref % 10, number = ref / 10;
  *found = false;
  if (list >= kLevelLists) return {};
  std::vector<Sight>& sights = (*lists)[list];
  // Each list is read when first referred to and then shared by the block's routes.
  if (sights.empty()) ReadLevelList(file, block.levels[list], &sights);
  if (number >= sights.size()) return {};
  *found = true;
  return SightRecord(s->index, sights[number], area, 0);
}

// Adds the routes of one block; false once 512 routes exist.
bool AddRoutes(TourState* s, int32_t cls, const comm::DataFile& file, uint64_t at, int32_t area) {
  AreaBlock block;
  std::vector<Route> routes;
  if (!ReadAreaBlock(file, at, &block) || block.levels[kRouteList].count == 0) return true;
  ReadRoutes(file, block.levels[kRouteList], &routes);
  std::vector<std::vector<Sight>> lists(kLevelLists);
  for (const Route& route : routes) {
    if (s->routes.size() >= kMaxResults) return false;
    if (cls > 0 && route.cls != cls) continue;
    std::vector<tagMEKTOURSIGHT> sights;
    for (uint32_t ref : route.refs) {
      bool found = false;
      const tagMEKTOURSIGHT sight = RouteSight(s, file, block, &lists, ref, area, &found);
      if (found) sights.push_back(sight);  // a reference past its list is skipped
    }
    tagMEKTOURROUTE item{};
    item.sightCount = int16_t(sights.size());
    item.value = route.value;
    item.areaCode = area;
    CopyName(item.name, DecodeIds(s->index, route.name));
    s->routes.push_back(item);
    // Pushed together with the route, so both vectors keep the same index; TUR_GetTRPoi pairs them
    // by it.
    s->routeSights.push_back(std::move(sights));
  }
  return s->routes.size() < kMaxResults;
}

}  // namespace

int32_t KeywordScore(const std::string& keyword, const std::string& name) {
  const size_t k = keyword.size() / 2, n = name.size() / 2;
  const int32_t length = int32_t(n);
  if (k == 0) return 0;
  // A keyword found whole outranks the looser matches, and shorter names come first: two
  // characters in a name of five give 1000 + 2 - 5 = 997.
  if (name.find(keyword) != std::string::npos) return kSubstringScore + int32_t(k) - length;
  if (k == 3) {
    size_t at[3], from = 0;
    // Three characters must appear in the keyword's order, with gaps allowed; each is taken at its
    // first place after the one before.
    for (size_t i = 0; i < 3; ++i) {
      while (from < n && CharAt(name, from) != CharAt(keyword, i)) ++from;
      if (from >= n) return 0;
      at[i] = from++;
    }
    // One adjacent pair is enough for the higher score. In a name of six characters, places 0, 1,
    // 4 give 192 - 6 = 186, and places 0, 2, 4 give 96 - 6 = 90.
    const bool near = at[1] == at[0] + 1 || at[2] == at[1] + 1;
    return (near ? kNearTripleScore : kApartTripleScore) - length;
  }
  // For other lengths the order does not matter, but a character of the name can serve only one of
  // the keyword.
  std::vector<bool> taken(std::min(n, kScanCharacters), false);
  size_t matched = 0;
  for (size_t i = 0; i < k; ++i) {
    for (size_t j = 0; j < taken.size(); ++j) {
      if (taken[j] || CharAt(name, j) != CharAt(keyword, i)) continue;
      taken[j] = true;
      ++matched;
      break;
    }
  }
  // At least four fifths must match: five characters need four, while four need all. Four matches
  // in a name of ten score 4 * 64 - 10 = 246.
  return 5 * matched >= 4 * k ? kPerCharacterScore * int32_t(matched) - length : 0;
}

}  // namespace tur

int TUR_SearchPOI(tagMEKTOURSEARCH condition) {
  auto** out = static_cast<tagMEKTOURSIGHT**>(condition.out);
  if (out != nullptr) *out = nullptr;
  tur::TourState* s = tur::Active();
  if (s == nullptr) return 0;
  const std::string keyword = tur::Keyword(condition.keyword);
  s->results.clear();
  tur::WalkAreas(s, condition.areaCode, [&](const comm::DataFile& file, uint64_t at, int32_t area) {
    return tur::SearchBlock(s, condition, keyword, file, at, area);
  });
  if (s->results.empty()) return 0;
  tur::SortLargestFirst(&s->results, [](const tagMEKTOURSIGHT& r) { return r.order; });
  if (out != nullptr) *out = s->results.data();
  return int(s->results.size());
}

int TUR_IsClsHaveData(int32_t area, int32_t code, tagMEKTOURLEVELCOUNT** table) {
  tur::TourState* s = tur::Active();
  if (s == nullptr) return 0;
  const int32_t level = code / tur::kLevelStep;
  s->levelCounts = {};
  int32_t sights = 0;
  tur::WalkAreas(s, area, [&](const comm::DataFile& file, uint64_t at, int32_t) {
    tur::AreaBlock block;
    if (!tur::ReadAreaBlock(file, at, &block)) return true;
    for (size_t e = 0; e < s->levelCounts.size(); ++e) {
      const tur::LevelEntry& entry = block.levels[e];
      // With a level given, only its sights are summed over the walked blocks, and the table stays
      // zeroed.
      if (level > 0 && entry.level == level) {
        sights += entry.count;
        break;
      }
      if (level == 0) {
        // Without a level, counts are added up by list position across the blocks, and the table
        // is the result.
        s->levelCounts[e].level = entry.level;
        s->levelCounts[e].count = uint16_t(s->levelCounts[e].count + entry.count);
      }
    }
    return true;
  });
  if (table != nullptr) *table = s->levelCounts.data();
  return level > 0 ? sights : 0;
}

int TUR_GetTRPoi(tagMEKTOURSEARCH condition) {
  auto** out = static_cast<tagMEKTOURROUTE**>(condition.out);
  if (out != nullptr) *out = nullptr;
  tur::TourState* s = tur::Active();
  if (s == nullptr) return 0;
  s->routes.clear();
  s->routeSights.clear();
  const int32_t cls = condition.code % tur::kLevelStep;
  tur::WalkAreas(s, condition.areaCode, [&](const comm::DataFile& file, uint64_t at, int32_t area) {
    return tur::AddRoutes(s, cls, file, at, area);
  });
  // The pointers are set after the walk, when routeSights no longer grows.
  for (size_t i = 0; i < s->routes.size(); ++i)
    s->routes[i].sights = s->routeSights[i].empty() ? nullptr : s->routeSights[i].data();
  if (out != nullptr && !s->routes.empty()) *out = s->routes.data();
  return int(s->routes.size());
}
