// The searches around a point (kind 4 by name or category, kind 10 by
// address): the mesh cells around the point, nearest first, and in each cell
// the blocks of the areas the POI index lists for it.
//
// The index lists each cell's areas as (admin code, POI count) records; a
// cell's blocks are reached through the listed city's block descriptors: the
// blocks whose base point lies in the cell. A city listed under several of
// its districts in one cell is visited once for that cell. The last city
// stays loaded, so the next search around a point there reuses its names;
// a selection of another area, and a switch to crossing data or to single
// blocks, loads afresh.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "comm/geometry.h"
#include "modules/poi.h"
#include "poi/adarea.h"
#include "poi/block_texts.h"
#include "poi/candidates.h"
#include "poi/dictionary.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kGridWest = 72062501, kGridNorth = 55958333;
constexpr int32_t kCellWidth = 125000, kCellHeight = 83333;
constexpr size_t kMaxRingCells = 400;
constexpr int kMaxRing = 10;
constexpr int32_t kLimitByCategory = 8;  // keyword type
constexpr int32_t kSnapWest = 71937499;

struct RingStep {
  int32_t radiusUpTo;
  int ring;
};
// Ring sizes by radius: up to 5000 m the 2 x 2 cells nearest the point.
constexpr RingStep kRingSteps[] = {{5000, 1}, {10000, 2}, {20000, 3}, {50000, 4}, {100000, 5}, {120000, 8}};

int RingForRadius(int32_t radius) {
  for (const RingStep& step : kRingSteps)
    if (radius <= step.radiusUpTo) return step.ring;
  return kMaxRing;
}

// The most records a search around a point by name or category (kind 4)
// hands out: with keyword type 8 the value of its category, else 512.
int32_t DeliveryLimit(const SearchRequest& r) {
  if (r.keywordType != kLimitByCategory) return kMaxNearDelivered;
  return POI_GetCategoryChildValue(r.category / 100);
}

// The centre of the cell a block's base point snaps to.
int64_t SnappedKey(const BlockDescriptor& b, int32_t x, int32_t y) {
  const int64_t cx = (int64_t{b.baseX()} - kSnapWest) / kCellWidth * kCellWidth + kGridWest;
  const int64_t cy = (int64_t{b.baseY()} - kGridNorth) / kCellHeight * kCellHeight + kGridNorth;
  return std::llabs(cx - x) + std::llabs(cy - y);
}

class AroundSearch {
 public:
  AroundSearch(const SearchSet& set, const SearchRequest& r)
      : set_(set),
        s_(set.data()),
        r_(r),
        box_(r.radius),
        addresses_(r.kindLow() == kKindAroundKeyword),
        keyword_(s_, r, addresses_ ? NearKeyword::kAddresses : NearKeyword::kNames),
        limit_(r.kindLow() == kKindAround ? DeliveryLimit(r) : kMaxNearDelivered) {}

  // Kind 1 with a point: the blocks of the request's city, nearest first.
  int32_t RunNearBlocks() {
    if (!s_.open || s_.stop == 1 || set_.SelectNames(r_.admin) == kSelectFailed) return 0;
    std::vector<std::pair<int64_t, size_t>> order;
    for (size_t k = 0; k < s_.blocks.size(); ++k) order.emplace_back(SnappedKey(s_.blocks[k], r_.x, r_.y), k);
    if (!order.empty())
      SelectionSort(order.data(), 0, order.size() - 1, [](const auto& a, const auto& b) { return a.first < b.first; });
    int32_t total = 0;
    for (const auto& [key, k] : order) {
      if (s_.blocks[k].poiCount() > 0) total += SearchBlock(s_.blocks[k]);
      if (total > kMaxNearDelivered || s_.stop == 1) break;
    }
    return total;
  }

  int32_t Run(const CellBlockWalk& walk, bool progress) {
    // An address search needs a keyword the index knows.
    if (!s_.open || (addresses_ && (keyword_.empty() || !keyword_.usable()))) return 0;
    int32_t total = 0;
    const auto searchBlock = [&](const BlockDescriptor& b) { total += SearchBlock(b); };
    for (uint32_t cell : ListMeshRing(r_.x, r_.y, RingForRadius(r_.radius))) {
      walk(cell, box_, searchBlock);
      if (total > kMaxNearDelivered || total > limit_ || s_.stop == 1) break;
      if (progress && r_.progress) r_.progress(0, 0);
    }
    return total;
  }

 private:
  // The block's POIs (numbered within the area) as the set holds them: the
  // whole area, or the block alone.
  int32_t SearchBlock(const BlockDescriptor& b) {
    const int32_t first = b.firstPoi(), count = b.poiCount();
    if (first < 0 || count <= 0 || !s_.HoldsEntry(first) || !s_.HoldsEntry(int64_t(first) + count - 1)) return 0;
    if (!ReadAreaRecords(s_, first, count, &records_)) return 0;
    // Without a keyword (never for addresses) every entry is listed, whatever its text: none is read.
    const bool matched = !keyword_.empty();
    if (addresses_)
      texts_.ReadAddresses(s_, b);
    else if (matched)
      texts_.ReadNames(s_, s_.EntryIndex(first), static_cast<size_t>(count));
    const std::vector<size_t>& nameOffsets = NameOffsets(s_);
    NearCandidates held(set_);
    for (int32_t k = 0; k < count; ++k) {
      const size_t at = static_cast<size_t>(k);
      const PoiRecord& p = records_[at];
      if (!addresses_ && !InCategory(p, r_.category)) continue;
      if (addresses_ && texts_.size(at) == 0) continue;
      int32_t x = 0, y = 0;
      DecodeRelativePoint(b.baseX(), b.baseY(), p.dx, p.dy, &x, &y);
      const int32_t key = BoxDistance(r_.x, r_.y, x, y, box_.halfX, box_.halfY);
      if (key == 0) continue;
      const int32_t value = matched ? keyword_.Value(texts_.data(at), texts_.size(at)) : kListedScore;
      if (value <= 0) continue;
      held.Offer(Candidate{key, value, first + k, static_cast<int32_t>(nameOffsets[s_.EntryIndex(first + k)])});
    }
    return held.Deliver(r_, keyword_.length(), limit_);
  }

  SearchSet set_;
  AreaState& s_;
  const SearchRequest& r_;
  RadiusBox box_;
  bool addresses_;
  NearKeyword keyword_;
  int32_t limit_;
  // The block in hand: its records and texts, in room kept from block to block.
  std::vector<PoiRecord> records_;
  BlockTexts texts_;
};

}  // namespace

namespace {

// Half a radius box's width in units: a radius beyond the largest width
// keeps the largest, one below 0 holds nothing.
int32_t HalfWidth(int32_t radius, double unitsPerMetre) {
  return static_cast<int32_t>(std::clamp(std::trunc(radius * unitsPerMetre), -1.0, double{INT32_MAX - 1})) + 1;
}

}  // namespace

RadiusBox::RadiusBox(int32_t radius)
    : halfX(HalfWidth(radius, kBoxUnitsPerMetreX)), halfY(HalfWidth(radius, kBoxUnitsPerMetreY)) {}

std::vector<int32_t> CitiesOfCell(const PoiIndexState& s, uint32_t cell, int32_t admin) {
  std::vector<int32_t> cities;
  for (const auto& [code, count] : GetCellEntries(s, cell)) {
    const int32_t p = code / 10000;
    const bool outside = p == 71 || p == 81 || p == 82;
    if (code <= 0 || count <= 0 || (outside && s.outsideMainland != 1)) continue;
    const int32_t city = code / 100 * 100;
    if (std::find(cities.begin(), cities.end(), city) == cities.end()) cities.push_back(city);
  }
  const int32_t wanted = admin / 100 * 100;
  const auto it = std::find(cities.begin(), cities.end(), wanted);
  if (wanted > 0 && it != cities.end()) std::rotate(cities.begin(), it, it + 1);
  return cities;
}

std::vector<uint32_t> ListMeshRing(int32_t x, int32_t y, int ring) {
  const GridShape grid = Level0Grid();
  ring = std::clamp(ring, 1, kMaxRing);
  const int64_t t = (int64_t{kGridNorth} - y) / kCellHeight, u = (int64_t{x} - kGridWest) / kCellWidth;
  const int32_t rowFirst = static_cast<int32_t>(std::max<int64_t>(t + 1 - ring, 0));
  const int32_t rowLast = static_cast<int32_t>(std::min<int64_t>(t + ring, grid.rows - 1));
  const int32_t columnFirst = static_cast<int32_t>(std::max<int64_t>(u + 2 - ring, 1));
  const int32_t columnLast = static_cast<int32_t>(std::min<int64_t>(u + 1 + ring, grid.columns));
  std::vector<std::pair<int64_t, uint32_t>> cells;
  for (int32_t row = rowFirst; row <= rowLast; ++row)
    for (int32_t column = columnFirst; column <= columnLast; ++column) {
      const int64_t cx = kGridWest + int64_t(column - 1) * kCellWidth, cy = kGridNorth - int64_t(row) * kCellHeight;
      cells.emplace_back(std::llabs(cx - x) + std::llabs(cy - y), static_cast<uint32_t>(column + row * grid.columns));
    }
  if (!cells.empty())
    SelectionSort(cells.data(), 0, cells.size() - 1, [](const auto& a, const auto& b) { return a.first < b.first; });
  if (cells.size() > kMaxRingCells) cells.resize(kMaxRingCells);
  std::vector<uint32_t> out;
  for (const auto& cell : cells) out.push_back(cell.second);
  return out;
}

int32_t SearchAroundIn(const SearchSet& set, const SearchRequest& r, const CellBlockWalk& walk, bool progress) {
  return AroundSearch(set, r).Run(walk, progress);
}

int32_t SearchAround(PoiIndexState& s, const SearchRequest& r) {
  // The blocks of the cities the index lists for the cell whose base point
  // lies in it.
  const auto walk = [&s, &r](uint32_t cell, const RadiusBox& box, const BlockVisit& search) {
    for (int32_t city : CitiesOfCell(s, cell, r.admin)) {
      if (s.stop == 1) break;
      if (POI_SelectArea(city, kModeNames) == kSelectFailed) continue;
      for (size_t k = 0; k < s.blocks.size(); ++k) {
        const BlockDescriptor& b = s.blocks[k];
        if (b.poiCount() > 0 && PointToGridCell(b.baseX(), b.baseY()) == cell && BlockMayHold(s, k, r.x, r.y, box))
          search(b);
      }
    }
  };
  return SearchAroundIn(SearchSet::Main(s), r, walk, true);
}

int32_t SearchCategoryNear(PoiIndexState& s, const SearchRequest& r) {
  return AroundSearch(SearchSet::Main(s), r).RunNearBlocks();
}

}  // namespace poi
