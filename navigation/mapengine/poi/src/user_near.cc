// The user data's searches around a point (kinds 4 and 10) and its nearest
// POI: the cells around the point, and in each the blocks the user cell
// table lists as (area code / 100, descriptor offset) records. Each record's
// city is selected without its names and its one block loaded, then
// searched by the main data's per-block cores. Neither leaves a user area
// selected.
#include <algorithm>
#include <array>
#include <vector>

#include "poi/near_search.h"
#include "poi/poi_state.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr int kSelectWithoutNames = 0;
constexpr int32_t kCodeUnitsPerAreaWord = 100;

bool OutsideMainland(int32_t areaWord) {
  const int32_t p = areaWord / 100;
  return p == 71 || p == 81 || p == 82;
}

// Selects the record's city without its names and loads the block whose
// descriptor lies at the offset in the city's data file; the block or null.
const BlockDescriptor* LoadCellBlock(PoiUserState& u, int32_t areaWord, int32_t descriptorOffset) {
  if (areaWord <= 0 || descriptorOffset <= 0 ||
      POI_SelectUserArea(areaWord * kCodeUnitsPerAreaWord, kSelectWithoutNames) == kSelectFailed || !u.areaData)
    return nullptr;
  std::array<BlockDescriptor, 2> pair;
  std::vector<BlockDescriptor> one;
  const BlockDescriptor* next = nullptr;
  if (ReadBlockPair(*u.areaData, static_cast<uint64_t>(descriptorOffset), &pair)) {
    next = &pair[1];
  } else if (ReadBlockDescriptors(*u.areaData, static_cast<uint64_t>(descriptorOffset), 1, &one)) {
    pair[0] = one[0];
  } else {
    return nullptr;
  }
  if (LoadUserBlock(u, pair[0], next) != 1) return nullptr;
  return &u.blocks[0];
}

// The around and nearest searches leave no user area selected, so that the
// next whole-area selection loads its names.
void ForgetUserArea(PoiUserState& u) { FreeUserAreaBuffers(u); }

}  // namespace
}  // namespace poi

int32_t POI_SearchUserAround(const poi::SearchRequest& r) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up || !up->open) return 0;
  PoiUserState& u = *up;
  const auto walk = [&u](uint32_t cell, const RadiusBox&, const BlockVisit& search) {
    for (const auto& [areaWord, offset] : ReadUserMeshEntries(u, cell)) {
      if (u.stop == 1) break;
      if (const BlockDescriptor* block = LoadCellBlock(u, areaWord, offset)) search(*block);
    }
  };
  const int32_t found = SearchAroundIn(SearchSet::User(*sp, u), r, walk, false);
  ForgetUserArea(u);
  return found;
}

int POI_GetUserNearestPOI(const poi::SearchRequest& request, tagMEKPOI* out) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!out || !sp || !up || !up->open) return 0;
  PoiUserState& u = *up;
  const int32_t x = request.x, y = request.y, c4 = request.category / 100;
  const RadiusBox box(kNearestRadius);
  const SearchSet set = SearchSet::User(*sp, u);
  bool found = false;
  int32_t kept = kNearestRadius;
  for (uint32_t cell : NearestSearchCells(x, y)) {
    for (const auto& [areaWord, offset] : ReadUserMeshEntries(u, cell)) {
      if (kept < kCloseEnough) break;
      if (OutsideMainland(areaWord) && sp->outsideMainland != 1) continue;
      const BlockDescriptor* block = LoadCellBlock(u, areaWord, offset);
      if (!block) continue;
      Nearest best;
      MeasureBlock(u, *block, c4, x, y, box, &best);
      tagMEKPOI record{};
      if (best.found() && (!found || best.distance < kept) && BuildNearest(set, best, &record)) {
        *out = record;
        kept = best.distance;
        found = true;
      }
    }
    if (kept < kCloseEnough) break;
  }
  ForgetUserArea(u);
  return found ? 1 : 0;
}
