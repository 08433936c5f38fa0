// The search of the user POI data set: the name (kind 0) and initials (kind
// 2) searches over a city of the user data, the twins of the main data's
// whole-area cores, sharing the main state's candidates and result buffer.
#include "poi/user_data.h"

#include <string>
#include <vector>

#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"

namespace poi {
namespace {

constexpr int32_t kCrossings = 190200;

int32_t ScanUserNames(PoiIndexState& s, PoiUserState& u, const SearchRequest& r, const NameKeyword& key) {
  const int n = key.length();
  s.resultCount = 0;
  if (n == 0 || u.stop == 1 || POI_SelectUserArea(r.admin, 1) != kSelectCity || u.names.empty()) return 0;
  CandidateList list(s);
  const int32_t matches = OfferNameMatches(u.flagWords, u.names, u.districtSlot, key, EntrySkip(), list);
  if (u.stop == 1) return matches;
  list.Settle();
  if (list.size() == 0) return matches;
  s.resultCount = 0;
  POI_BuildUserResultRecords(n, static_cast<int>(list.size()));
  if (u.stop != 1) HandOutBatch(s, r, DigitsOnlyBonus(s, key.digitsOnly()));
  u.lastKind = static_cast<int16_t>(r.kindLow());
  u.lastCategory = r.category;
  return matches;
}

}  // namespace
}  // namespace poi

int32_t POI_SearchUserPOI(const poi::SearchRequest& request) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up || !up->open || request.admin < 0) return 0;
  SearchRequest r = request;
  PrepareKeyword(*sp, &r);
  const int p = r.admin / 10000, c = r.admin / 100 % 100;
  if (r.category == kCrossings || r.category >= kFirstCategory || p < 1 || c < 1 || up->coding == Coding::kEnglish)
    return 0;
  switch (r.kindLow()) {
    case kKindName: return ScanUserNames(*sp, *up, r, NameKeyword(up->dict, r.keyword, false));
    case kKindInitials: return ScanUserNames(*sp, *up, r, NameKeyword(up->dict, r.keyword, true));
    default: return 0;
  }
}
