// The search of the user POI data set: the whole-area cores of the main data
// run over a city of the user data (names, initials, category, telephone,
// address, English words), over every city of the country or a province
// nearest first, and the searches around a point over its cell table's
// blocks; they share the main state's candidates and result buffer, and
// their records carry category bit 31.
//
// What the user data leaves out: crossings (category 190200), the third
// category level, the category search near a point and the block-wise
// searches (the user data has no per-block cores), the mesh list (kind 9);
// the progress callback is never called.
#include "poi/user_data.h"

#include <string>
#include <vector>

#include "poi/adarea.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kCodesPerLevel = 100;
constexpr int32_t kMostUserDelivered = 512;

// The city of the first record the user cell table lists for the reference
// point's cell (within the province when one is given); 0 for none.
int32_t UserAreaHint(const PoiUserState& u, const SearchRequest& r, int province) {
  if (!r.hasPoint()) return 0;
  for (const auto& [areaWord, offset] : ReadUserMeshEntries(u, PointToGridCell(r.x, r.y)))
    if (areaWord > 0 && (province == 0 || areaWord / kCodesPerLevel == province)) return areaWord * kCodesPerLevel;
  return 0;
}

}  // namespace
}  // namespace poi

int32_t POI_DispatchUserSearch(const poi::SearchRequest& r) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up || !up->open) return 0;
  PoiUserState& u = *up;
  if (static_cast<int16_t>(r.kindLow()) != u.lastKind || r.category != u.lastCategory) {
    u.lastKind = 0;
    u.rememberedKeyword.clear();
    u.rememberedMatchCount = 0;
  }
  if (r.category == kCrossingCategory) return 0;
  const SearchSet set = SearchSet::User(*sp, u);
  const bool english = u.coding == Coding::kEnglish;
  switch (r.kindLow()) {
    case kKindName: return english ? SearchNameEnIn(set, r) : SearchNamesIn(set, r);
    case kKindCategory:
      // No third-level search over the user data.
      if (r.category > kFirstCategory && r.category % kCodesPerLevel != 0) return 0;
      return SearchCategoryIn(set, r);
    case kKindInitials: return SearchInitialsIn(set, r);
    case kKindPhone: return SearchPhoneIn(set, r);
    case kKindAddress: return english ? SearchAddressEnIn(set, r) : SearchAddressIn(set, r);
    case kKindAround:
    case kKindAroundKeyword: return POI_SearchUserAround(r);
    default: return 0;
  }
}

int32_t POI_SearchUserPOI(const poi::SearchRequest& request) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up || !up->open || request.admin < 0) return 0;
  SearchRequest r = request;
  PrepareKeyword(*up, &r);
  const int named = r.kindLow();
  int32_t code4 = 0;
  if (up->coding != Coding::kEnglish && r.category == 0 && !r.keyword.empty() &&
      (named == kKindCategory || named == kKindAround) && POI_KeywordToCategory(r.keyword, &code4) == 1) {
    r.category = code4 * 100;
    r.kind = static_cast<int32_t>((static_cast<uint32_t>(kKeywordNamedCategory) << 16) | (r.kind & 0xFFFF));
  }
  const int kind = r.kindLow();
  // The searches around a point walk cells, not areas.
  const int p = r.admin / 10000, c = r.admin / 100 % 100;
  if (kind == kKindAround || kind == kKindAroundKeyword || c > 0) {
    const int32_t found = POI_DispatchUserSearch(r);
    return found > 0 ? found : 0;
  }
  // The country or a province: its cities, nearest first to the reference
  // point when the user cell table lists an area for the point's cell.
  int32_t total = 0;
  for (int32_t code : CitiesInWalkOrder(*up, p, UserAreaHint(*up, r, p), r)) {
    if (total >= kMostUserDelivered || up->stop == 1) break;
    SearchRequest one = r;
    one.admin = code;
    const int32_t found = POI_DispatchUserSearch(one);
    if (found > 0) total += found;
  }
  return total;
}
