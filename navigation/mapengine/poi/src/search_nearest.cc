// The nearest POI to a point: the cell of the point and the cells of the
// corners 5000 units around it, and in each the blocks of the listed cities
// whose base point lies in the cell (the index lists cells by area, not by
// block). Every POI inside the 500 m box is measured, so the nearest one
// is found whatever its direction.
#include <algorithm>
#include <climits>
#include <vector>

#include "comm/geometry.h"
#include "modules/poi.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr int32_t kCornerStep = 5000;
constexpr int32_t kCodesPerClass = 100;

bool InClassOrSubclass(const PoiRecord& p, int32_t c4) {
  if (c4 / kCodesPerClass <= 0) return true;
  if (p.category4 / kCodesPerClass != c4 / kCodesPerClass) return false;
  return c4 % kCodesPerClass == 0 || p.category4 == c4;
}

}  // namespace

void MeasureBlock(const AreaState& s, const BlockDescriptor& b, int32_t c4, int32_t x, int32_t y, const RadiusBox& box,
                  Nearest* best) {
  const int32_t first = b.firstPoi(), count = b.poiCount();
  if (first < 0 || count <= 0 || !s.HoldsEntry(first) || !s.HoldsEntry(int64_t(first) + count - 1)) return;
  std::vector<PoiRecord> records;
  if (!ReadAreaRecords(s, first, count, &records)) return;
  for (int32_t k = 0; k < count; ++k) {
    const PoiRecord& p = records[static_cast<size_t>(k)];
    if (!InClassOrSubclass(p, c4)) continue;
    int32_t px = 0, py = 0;
    DecodeRelativePoint(b.baseX(), b.baseY(), p.dx, p.dy, &px, &py);
    if (BoxDistance(x, y, px, py, box.halfX, box.halfY) == 0) continue;
    const int32_t d = COMM_CalcDistance(x, y, px, py);
    if (d < best->distance) {
      best->distance = d;
      best->poi = first + k;
    }
  }
}

std::vector<uint32_t> NearestSearchCells(int32_t x, int32_t y) {
  std::vector<uint32_t> cells;
  // A corner beyond the coordinates' range stays at its end (off the grid).
  const auto step = [](int32_t v, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
  };
  const int32_t points[5][2] = {{x, y},
                                {step(x, -kCornerStep), step(y, -kCornerStep)},
                                {step(x, kCornerStep), step(y, -kCornerStep)},
                                {step(x, -kCornerStep), step(y, kCornerStep)},
                                {step(x, kCornerStep), step(y, kCornerStep)}};
  for (const auto& point : points) {
    const uint32_t cell = PointToGridCell(point[0], point[1]);
    if (cell != 0 && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

bool BuildNearest(const SearchSet& set, const Nearest& best, tagMEKPOI* out) {
  const std::vector<size_t>& offsets = NameOffsets(set.data());
  PoiIndexState& s = set.main();
  s.candidates[0] = Candidate{0, kListedScore, best.poi, static_cast<int32_t>(offsets[set.data().EntryIndex(best.poi)])};
  s.resultCount = 0;
  set.BuildRecords(0, 1);
  if (s.resultCount != 1) return false;
  *out = s.results[0];
  out->distance = best.distance;
  return true;
}

int FindNearestPOI(PoiIndexState& s, int32_t c4, int32_t x, int32_t y, tagMEKPOI* out) {
  *out = tagMEKPOI{};
  if (!s.open) return 0;
  const RadiusBox box(kNearestRadius);
  bool found = false;
  int32_t bestDistance = kNearestRadius;
  for (uint32_t cell : NearestSearchCells(x, y)) {
    for (int32_t city : CitiesOfCell(s, cell, 0)) {
      if (bestDistance < kCloseEnough) break;
      if (POI_SelectArea(city, kModeNames) == kSelectFailed) continue;
      Nearest best;
      for (size_t k = 0; k < s.blocks.size(); ++k) {
        const BlockDescriptor& b = s.blocks[k];
        if (b.poiCount() > 0 && PointToGridCell(b.baseX(), b.baseY()) == cell && BlockMayHold(s, k, x, y, box))
          MeasureBlock(s, b, c4, x, y, box, &best);
      }
      tagMEKPOI record{};
      if (best.found() && (!found || best.distance < bestDistance) && BuildNearest(SearchSet::Main(s), best, &record)) {
        *out = record;
        bestDistance = best.distance;
        found = true;
      }
    }
    if (bestDistance < kCloseEnough) break;
  }
  return found ? 1 : 0;
}

}  // namespace poi

int POI_GetNearestPOI(const poi::SearchRequest& request, tagMEKPOI* out) {
  using namespace poi;
  constexpr int32_t kSettledMetres = 3;
  PoiIndexState* s = PoiIndex();
  if (!out || !s) return 0;
  ForgetAreaOfOtherData(*s, false);
  // The user data before or after the main data, or not at all; the nearer
  // record stays.
  const PoiUserState* user = PoiUser();
  const int32_t order = user ? user->dataOrder : kUserOff;
  tagMEKPOI kept{}, record{};
  bool found = false;
  const auto offer = [&](bool has) {
    if (has && (!found || record.distance < kept.distance)) {
      kept = record;
      found = true;
    }
  };
  // A record under 3 m away settles it: the set asked second is not asked.
  const auto settled = [&] { return found && kept.distance < kSettledMetres; };
  if (order == kUserFirst) offer(POI_GetUserNearestPOI(request, &record) == 1);
  if (!settled()) offer(FindNearestPOI(*s, request.category / 100, request.x, request.y, &record) == 1);
  if (order == kUserAfter && !settled()) offer(POI_GetUserNearestPOI(request, &record) == 1);
  *out = kept;
  return found ? 1 : 0;
}
