// The nearest POI to a point: the cell of the point and the cells of the
// corners 5000 units around it, and in each the blocks of the listed cities
// whose base point lies in the cell (the index lists cells by area, not by
// block). Every POI inside the 500 m box is measured, so the nearest one
// is found whatever its direction.
#include <algorithm>
#include <vector>

#include "comm/geometry.h"
#include "modules/poi.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kNearestRadius = 500;
constexpr int32_t kCornerStep = 5000;
constexpr int32_t kCloseEnough = 3;
constexpr int32_t kCodesPerClass = 100;

struct Nearest {
  int32_t distance = kNearestRadius + 1;
  size_t entry = 0;
  bool found() const { return distance <= kNearestRadius; }
};

bool InClassOrSubclass(const PoiRecord& p, int32_t c4) {
  if (c4 / kCodesPerClass <= 0) return true;
  if (p.category4 / kCodesPerClass != c4 / kCodesPerClass) return false;
  return c4 % kCodesPerClass == 0 || p.category4 == c4;
}

// The block's POIs of the category inside the box, measured; *best takes a
// nearer one.
void MeasureBlock(const PoiIndexState& s, const BlockDescriptor& b, int32_t c4, int32_t x, int32_t y,
                  const RadiusBox& box, Nearest* best) {
  const int32_t first = b.firstPoi(), count = b.poiCount();
  if (first < 0 || count <= 0 || int64_t(first) + count > static_cast<int64_t>(s.flagWords.size())) return;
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
      best->entry = static_cast<size_t>(first + k);
    }
  }
}

// The record of the nearest entry of the selected area.
bool BuildNearest(PoiIndexState& s, const Nearest& best, tagMEKPOI* out) {
  const std::vector<size_t>& offsets = NameOffsets(s);
  s.candidates[0] = Candidate{0, kListedScore, static_cast<int32_t>(best.entry),
                              static_cast<int32_t>(offsets[best.entry])};
  s.resultCount = 0;
  POI_BuildResultRecords(0, 1);
  if (s.resultCount != 1) return false;
  *out = s.results[0];
  out->distance = best.distance;
  return true;
}

}  // namespace

int FindNearestPOI(PoiIndexState& s, int32_t c4, int32_t x, int32_t y, tagMEKPOI* out) {
  *out = tagMEKPOI{};
  if (!s.open) return 0;
  std::vector<uint32_t> cells;
  const int32_t points[5][2] = {{x, y},
                                {x - kCornerStep, y - kCornerStep},
                                {x + kCornerStep, y - kCornerStep},
                                {x - kCornerStep, y + kCornerStep},
                                {x + kCornerStep, y + kCornerStep}};
  for (const auto& point : points) {
    const uint32_t cell = PointToGridCell(point[0], point[1]);
    if (cell != 0 && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  const RadiusBox box(kNearestRadius);
  bool found = false;
  int32_t bestDistance = kNearestRadius;
  for (uint32_t cell : cells) {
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
      if (best.found() && (!found || best.distance < bestDistance) && BuildNearest(s, best, &record)) {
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
  poi::PoiIndexState* s = poi::PoiIndex();
  if (!out || !s) return 0;
  poi::ForgetAreaOfOtherData(*s, false);
  return poi::FindNearestPOI(*s, request.category / 100, request.x, request.y, out);
}
