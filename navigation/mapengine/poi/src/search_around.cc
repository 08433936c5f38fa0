// The search around a point (kinds 4 and 10 without a keyword for the
// address): the mesh cells around the point, nearest first, and in each cell
// the blocks of the areas the POI index lists for it.
//
// The index lists each cell's areas as (admin code, POI count) records; a
// cell's blocks are reached through the listed city's block descriptors: the
// blocks whose base point lies in the cell. A city listed under several of
// its districts in one cell is visited once for that cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "comm/geometry.h"
#include "modules/poi.h"
#include "poi/adarea.h"
#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kGridWest = 72062501, kGridNorth = 55958333;
constexpr int32_t kCellWidth = 125000, kCellHeight = 83333;
constexpr size_t kMaxRingCells = 400;
constexpr int kMaxRing = 10;
constexpr int32_t kMaxDelivered = 512;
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

// Whether a POI record belongs to the requested category.
bool InCategory(const PoiRecord& p, int32_t category) {
  const int32_t top = category / 10000, c4 = category / 100;
  if (top <= 0) return true;
  if (p.category4 / 100 != top) return false;
  if (category % 100 != 0) return p.category6 == category;
  return c4 % 100 == 0 || p.category4 == c4;
}

// The most records a search around a point hands out: with keyword type 8
// the value of its category, else 512.
int32_t DeliveryLimit(const SearchRequest& r) {
  if (r.keywordType != kLimitByCategory) return kMaxDelivered;
  return POI_GetCategoryChildValue(r.category / 100);
}

// The centre of the cell a block's base point snaps to.
int64_t SnappedKey(const BlockDescriptor& b, int32_t x, int32_t y) {
  const int64_t cx = int64_t((b.baseX() - kSnapWest) / kCellWidth) * kCellWidth + kGridWest;
  const int64_t cy = int64_t((b.baseY() - kGridNorth) / kCellHeight) * kCellHeight + kGridNorth;
  return std::llabs(cx - x) + std::llabs(cy - y);
}

class AroundSearch {
 public:
  AroundSearch(PoiIndexState& s, const SearchRequest& r)
      : s_(s), r_(r), box_(r.radius), keyword_(GbkUnits(r.keyword)), limit_(DeliveryLimit(r)) {}

  // Kind 1 with a point: the blocks of the request's city, nearest first.
  int32_t RunNearBlocks() {
    if (!s_.open || s_.stop == 1 || POI_SelectArea(r_.admin, kModeNames) == kSelectFailed || s_.names.empty())
      return 0;
    offsets_ = NameOffsets(s_);
    std::vector<std::pair<int64_t, size_t>> order;
    for (size_t k = 0; k < s_.blocks.size(); ++k) order.emplace_back(SnappedKey(s_.blocks[k], r_.x, r_.y), k);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int32_t total = 0;
    for (const auto& [key, k] : order) {
      if (s_.blocks[k].poiCount() > 0) total += SearchBlock(s_.blocks[k]);
      if (total > kMaxDelivered || s_.stop == 1) break;
    }
    POI_FreeAreaBuffers(1);
    return total;
  }

  int32_t Run() {
    if (!s_.open) return 0;
    int32_t total = 0;
    for (uint32_t cell : ListMeshRing(r_.x, r_.y, RingForRadius(r_.radius))) {
      for (int32_t city : CitiesOfCell(s_, cell, r_.admin)) {
        if (s_.stop == 1) break;
        if (POI_SelectArea(city, kModeNames) == kSelectFailed || s_.names.empty()) continue;
        offsets_ = NameOffsets(s_);
        for (const BlockDescriptor& b : s_.blocks)
          if (b.poiCount() > 0 && PointToGridCell(b.baseX(), b.baseY()) == cell) total += SearchBlock(b);
      }
      if (total > kMaxDelivered || total > limit_ || s_.stop == 1) break;
      if (r_.progress) r_.progress(0, 0);
    }
    POI_FreeAreaBuffers(1);
    return total;
  }

 private:
  // The match value of an entry's name, 0 for none; 64 without a keyword.
  int32_t MatchValue(size_t entry) const {
    if (keyword_.empty()) return kListedScore;
    const std::vector<GbkCode> name = DecodeCodes(
        s_.dict, NameNumbersAt(s_, offsets_[entry], static_cast<size_t>(PoiFlags(s_.flagWords[entry]).nameLength())));
    const MatchResult m = MatchCodesInOrder(name, keyword_);
    if (m.score <= 0) return 0;
    return m.score + (m.matched == static_cast<int32_t>(name.size()) && keyword_.size() > 2 ? kWholeNameBonus : 0);
  }

  int32_t SearchBlock(const BlockDescriptor& b) {
    const int32_t first = b.firstPoi(), count = b.poiCount();
    if (first < 0 || int64_t(first) + count > static_cast<int64_t>(s_.flagWords.size())) return 0;
    std::vector<PoiRecord> records;
    if (!ReadAreaRecords(s_, first, count, &records)) return 0;
    size_t held = 0;
    bool full = false;
    std::vector<Candidate>& c = s_.candidates;
    for (int32_t k = 0; k < count; ++k) {
      const PoiRecord& p = records[static_cast<size_t>(k)];
      if (!InCategory(p, r_.category)) continue;
      int32_t x = 0, y = 0;
      DecodeRelativePoint(b.baseX(), b.baseY(), p.dx, p.dy, &x, &y);
      const int32_t key = BoxDistance(r_.x, r_.y, x, y, box_.halfX, box_.halfY);
      if (key == 0) continue;
      const size_t entry = static_cast<size_t>(first + k);
      const int32_t value = MatchValue(entry);
      if (value <= 0) continue;
      c[held++] = Candidate{key, value, static_cast<int32_t>(entry), static_cast<int32_t>(offsets_[entry])};
      if (held == kSearchCandidates) {
        SortByKey(held);
        held = kSearchResults;
        full = true;
      }
    }
    if (held == 0 || s_.stop == 1) return 0;
    // A block whose candidates overflowed hands out all 512.
    if (!(full && held == kSearchResults)) {
      SortByKey(held);
      held = std::min(held, static_cast<size_t>(std::max(limit_, 0)));
    }
    if (held == 0) return 0;
    return Deliver(std::min(held, kSearchResults));
  }

  void SortByKey(size_t held) {
    std::stable_sort(s_.candidates.begin(), s_.candidates.begin() + static_cast<std::ptrdiff_t>(held),
                     [](const Candidate& a, const Candidate& b) { return a.word < b.word; });
  }

  int32_t Deliver(size_t held) {
    s_.resultCount = 0;
    POI_BuildResultRecords(static_cast<int>(keyword_.size()), static_cast<int>(held));
    int32_t kept = 0;
    for (int32_t k = 0; k < s_.resultCount; ++k) {
      tagMEKPOI& p = s_.results[static_cast<size_t>(k)];
      if (keyword_.empty()) p.score = 0;
      p.distance = COMM_CalcDistance(r_.x, r_.y, p.x, p.y);
      if (p.distance <= r_.radius) s_.results[static_cast<size_t>(kept++)] = p;
    }
    s_.resultCount = kept;
    if (kept > 0 && s_.stop != 1 && r_.result) r_.result(s_.results.data(), kept);
    return kept;
  }

  PoiIndexState& s_;
  const SearchRequest& r_;
  RadiusBox box_;
  std::vector<GbkCode> keyword_;
  std::vector<size_t> offsets_;
  int32_t limit_;
};

constexpr double kUnitsPerMetreEastWest = 16.835742, kUnitsPerMetreNorthSouth = 8.983148;

}  // namespace

RadiusBox::RadiusBox(int32_t radius)
    : halfX(static_cast<int32_t>(std::trunc(radius * kUnitsPerMetreEastWest)) + 1),
      halfY(static_cast<int32_t>(std::trunc(radius * kUnitsPerMetreNorthSouth)) + 1) {}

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
  const int32_t t = (kGridNorth - y) / kCellHeight, u = (x - kGridWest) / kCellWidth;
  const int32_t rowFirst = std::max(t + 1 - ring, 0), rowLast = std::min(t + ring, grid.rows - 1);
  const int32_t columnFirst = std::max(u + 2 - ring, 1), columnLast = std::min(u + 1 + ring, grid.columns);
  std::vector<std::pair<int64_t, uint32_t>> cells;
  for (int32_t row = rowFirst; row <= rowLast; ++row)
    for (int32_t column = columnFirst; column <= columnLast; ++column) {
      const int64_t cx = kGridWest + int64_t(column - 1) * kCellWidth, cy = kGridNorth - int64_t(row) * kCellHeight;
      cells.emplace_back(std::llabs(cx - x) + std::llabs(cy - y), static_cast<uint32_t>(column + row * grid.columns));
    }
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (cells.size() > kMaxRingCells) cells.resize(kMaxRingCells);
  std::vector<uint32_t> out;
  for (const auto& cell : cells) out.push_back(cell.second);
  return out;
}

int32_t SearchAround(PoiIndexState& s, const SearchRequest& r) { return AroundSearch(s, r).Run(); }

int32_t SearchCategoryNear(PoiIndexState& s, const SearchRequest& r) { return AroundSearch(s, r).RunNearBlocks(); }

}  // namespace poi
