// The search entry, its keyword preparation, the area walk and the per-area
// dispatch to the cores.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "comm/last_error.h"
#include "modules/poi.h"
#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/english_keyword.h"
#include "poi/keyword.h"
#include "poi/near_search.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/user_data.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kWholeProvinceCodes[] = {110000, 120000, 310000, 810000, 820000};
constexpr int32_t kMunicipalityCity = 100;
constexpr int32_t kMaxDeliveredTotal = 512;
constexpr uint32_t kStopParam = 72;
constexpr int32_t kRetryRadius = 5001;
constexpr size_t kShortestCategoryKeyword = 4;  // bytes

bool TakesKeywordType(int kind) {
  return kind == kKindCategory || kind == kKindAround || kind == kKindAddress || kind == kKindMeshList ||
         kind == kKindAroundKeyword;
}

// A search that found nothing in a city retries with variant keywords: name
// and category searches, and searches around a point up to 5000 m.
bool RetriesWithVariants(const PoiIndexState& s, const SearchRequest& r, int32_t found) {
  const int kind = r.kindLow();
  const bool kindRetries = kind == kKindName || kind == kKindCategory || (kind == kKindAround && r.radius < kRetryRadius);
  return kindRetries && r.keywordType != kKeywordNarrow && found < 1 && r.keyword.size() / 2 > 0 &&
         r.admin % 10000 != 0 && s.coding != Coding::kEnglish;
}

}  // namespace

void RaiseWholeProvince(SearchRequest* r) {
  for (int32_t code : kWholeProvinceCodes)
    if (r->admin == code) r->admin += kMunicipalityCity;
}

void PrepareKeyword(const AreaState& s, SearchRequest* r) {
  const int kind = r->kindLow();
  if (s.coding == Coding::kEnglish) {
    if (kind == kKindDecide) r->setKindLow(kKindName);
    if (TakesKeywordType(kind) && r->keywordType == kKeywordDecide) r->keywordType = kKeywordWide;
  } else {
    const int type = TakesKeywordType(kind) ? r->keywordType : kind;
    std::string prepared;
    const int result = NormaliseKeyword(type, r->category, r->keyword, kKeywordBytes, &prepared);
    if (TakesKeywordType(kind))
      r->keywordType = result;
    else
      r->setKindLow(result);
    if (result == kKeywordWide) {
      std::vector<GbkCode> units = GbkUnits(prepared);
      MapKeywordCodes(s.dict, &units);
      prepared = CodesToBytes(units);
    }
    r->keyword = prepared;
  }
  if (r->kindLow() == kKindAroundKeyword && r->keyword.empty()) r->setKindLow(kKindAround);
  // Crossing keywords of the name and around searches lose their blanks.
  const int prepared = r->kindLow();
  if (r->category == kCrossingCategory && (prepared == kKindAround || !TakesKeywordType(prepared))) {
    const bool wide = s.coding != Coding::kEnglish && (TakesKeywordType(prepared) ? r->keywordType : prepared) == kKeywordWide;
    if (wide)
      DropWideBlanks(&r->keyword);
    else
      DropBlanks(&r->keyword);
  }
}

// Decided by what is loaded (names, a road list or one block), not by the
// last category: a crossing search's road list, or a block a block-wise walk
// cut short left, must never pass for the names a core reads.
void ForgetAreaOfOtherData(PoiIndexState& s, bool crossings) {
  const bool roadsLoaded = s.roadCounts[0] > 0, blockLoaded = s.loadedBlockAreaPois >= 0;
  if ((crossings != roadsLoaded || blockLoaded) && s.currentArea != 0) POI_FreeAreaBuffers(1);
}

namespace {

// Runs one area and says whether the walk goes on.
bool SearchArea(const PoiIndexState& s, SearchRequest r, int32_t code, int32_t* total) {
  r.admin = code;
  const int32_t found = POI_SearchOneArea(r);
  if (found > 0) *total += found;
  if (*total >= kMaxDeliveredTotal || s.stop == 1) return false;
  if (r.progress) r.progress(0, 0);
  return true;
}

}  // namespace

SearchRequest RequestFromCondition(const tagMEKSEARCHCOND& cond, MEKSearchResult result) {
  SearchRequest r;
  r.kind = cond.kind;
  r.category = cond.category;
  r.admin = cond.adminCode;
  r.radius = cond.radius;
  r.keywordType = cond.range;
  r.x = cond.x;
  r.y = cond.y;
  if (cond.keyword) r.keyword.assign(cond.keyword, strnlen(cond.keyword, kKeywordBytes));
  r.meshCount = cond.roadCount;
  r.meshList = cond.roadList;
  r.progress = cond.progress;
  r.result = result;
  return r;
}

}  // namespace poi


namespace poi {
namespace {

// The area the index lists first for the reference point's cell (a city
// code, within the given province when one is given); 0 for none. The cell
// records hold six-digit admin codes: the hint is the code's city.
int32_t AreaHint(const PoiIndexState& s, const SearchRequest& r, int province) {
  if (!r.hasPoint()) return 0;
  for (const auto& [code, count] : GetCellEntries(s, PointToGridCell(r.x, r.y)))
    if (code > 0 && count > 0 && (province == 0 || code / 10000 == province)) return code / 100 * 100;
  return 0;
}

std::vector<size_t> ProvinceRecords(const AreaState& s, int province) {
  std::vector<size_t> out;
  for (int k = 0; k < s.admin.provinceCount && k < static_cast<int>(s.admin.areas.size()); ++k)
    if (province == 0 || s.admin.areas[static_cast<size_t>(k)].number == province) out.push_back(static_cast<size_t>(k));
  return out;
}

std::vector<size_t> CityRecords(const AreaState& s, size_t province) {
  std::vector<size_t> out;
  const AdminArea& a = s.admin.areas[province];
  for (int j = 0; j < a.childCount; ++j) {
    const size_t at = static_cast<size_t>(a.firstChild) + static_cast<size_t>(j);
    if (at >= s.admin.areas.size()) break;
    out.push_back(at);
  }
  return out;
}

int32_t AreaCode(const AreaState& s, size_t province, size_t city) {
  return (s.admin.areas[province].number * 100 + s.admin.areas[city].number) * 100;
}

// The records in table order, or nearest first (Manhattan distance of their
// representative points) when there is a hint: the hinted area (its number;
// -1 none) counts as 0, one without a point as the point's x + y. The lists
// are sorted as the candidates are, so areas at equal distance come in the
// order its swaps leave them. They are not cut at 48 areas: a cut would leave
// the areas past it unsearched.
std::vector<size_t> AreasByDistance(const AreaState& s, std::vector<size_t> records, int32_t hint,
                                    int hintedNumber, const SearchRequest& r) {
  if (hint <= 0 || records.empty()) return records;
  std::vector<Candidate> keyed;
  for (size_t k : records) {
    const AdminArea& a = s.admin.areas[k];
    const bool hinted = a.number == hintedNumber;
    int64_t key = int64_t(r.x) + r.y;
    if (hinted)
      key = 0;
    else if (a.x != 0 || a.y != 0)
      key = std::llabs(int64_t(a.x) - r.x) + std::llabs(int64_t(a.y) - r.y);
    keyed.push_back(Candidate{0, static_cast<int32_t>(std::min<int64_t>(key, INT32_MAX)), static_cast<int32_t>(k), 0});
  }
  SortCandidatesUp(keyed.data(), 0, keyed.size() - 1);
  for (size_t i = 0; i < keyed.size(); ++i) records[i] = static_cast<size_t>(keyed[i].poiNumber);
  return records;
}

}  // namespace
}  // namespace poi

namespace poi {

std::vector<int32_t> CitiesInWalkOrder(const AreaState& s, int province, int32_t hint, const SearchRequest& r) {
  std::vector<int32_t> codes;
  for (size_t p : AreasByDistance(s, ProvinceRecords(s, province), hint, hint / 10000, r)) {
    const bool hintedProvince = s.admin.areas[p].number == hint / 10000;
    for (size_t city : AreasByDistance(s, CityRecords(s, p), hint, hintedProvince ? hint / 100 % 100 : -1, r))
      codes.push_back(AreaCode(s, p, city));
  }
  return codes;
}

}  // namespace poi

int POI_KeywordToCategory(const std::string& keyword, int32_t* code4) {
  using namespace poi;
  const PoiIndexState* s = PoiIndex();
  if (!s || !s->open || s->coding == Coding::kEnglish || keyword.size() < kShortestCategoryKeyword || !code4)
    return 0;
  const auto named = [&](const Category& c) { return CodesToBytes(DecodeCodes(s->dict, c.name)) == keyword; };
  size_t child = 0;
  for (const Category& top : s->categories.tops) {
    if (named(top)) {
      *code4 = top.number * 100;
      return 1;
    }
    for (size_t k = child; k < child + top.countOrValue && k < s->categories.children.size(); ++k)
      if (named(s->categories.children[k])) {
        *code4 = top.number * 100 + s->categories.children[k].number;
        return 1;
      }
    child += top.countOrValue;
  }
  return 0;
}

int32_t POI_SearchOneArea(const poi::SearchRequest& r) {
  using namespace poi;
  PoiIndexState& s = *PoiIndex();
  if (static_cast<int16_t>(r.kindLow()) != s.lastKind || r.category != s.lastCategory) {
    s.lastKind = 0;
    s.rememberedKeyword.clear();
    s.rememberedMatchCount = 0;
  }
  const bool crossings = r.category == kCrossingCategory;
  ForgetAreaOfOtherData(s, crossings);
  if (crossings) return SearchCrossings(s, r);
  const int kind = r.kindLow();
  const bool thirdLevelOrPoint = (r.category > kFirstCategory && r.category % 100 >= 1) || r.hasPoint();
  if (s.blockWise == 1 && (kind == kKindName || kind == kKindInitials || kind == kKindPhone ||
                           kind == kKindAddress || (kind == kKindCategory && !thirdLevelOrPoint)))
    return ScanBlocks(s, r);
  switch (kind) {
    case kKindName: return s.coding == Coding::kEnglish ? SearchByNameEn(s, r) : SearchByName(s, r);
    case kKindCategory:
      if (r.category > kFirstCategory && r.category % 100 >= 1) return SearchBySubCategory(s, r);
      if (r.hasPoint()) return SearchCategoryNear(s, r);
      return SearchByCategory(s, r);
    case kKindInitials: return SearchByInitials(s, r);
    case kKindPhone: return SearchByPhone(s, r);
    case kKindAddress: return s.coding == Coding::kEnglish ? SearchByAddressEn(s, r) : SearchByAddress(s, r);
    case kKindAround:
    case kKindAroundKeyword: return SearchAround(s, r);
    case kKindMeshList: return SearchByMeshList(s, r);
    default: return 0;
  }
}

int32_t POI_SearchAllAreas(poi::SearchRequest r) {
  using namespace poi;
  PoiIndexState& s = *PoiIndex();
  PrepareKeyword(s, &r);
  const int named = r.kindLow();
  int32_t code4 = 0;
  if (s.coding != Coding::kEnglish && r.category == 0 && !r.keyword.empty() &&
      (named == kKindCategory || named == kKindAround) && POI_KeywordToCategory(r.keyword, &code4) == 1) {
    r.category = code4 * 100;
    r.kind = static_cast<int32_t>((static_cast<uint32_t>(kKeywordNamedCategory) << 16) | (r.kind & 0xFFFF));
  }
  if (r.admin < 0) {
    if (s.open) COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  if (!s.open) return 0;
  const int kind = r.kindLow();
  if (kind == kKindAround || kind == kKindMeshList || kind == kKindAroundKeyword) {
    const int32_t found = POI_SearchOneArea(r);
    return found > 0 ? found : 0;
  }
  const int p = r.admin / 10000, c = r.admin / 100 % 100;
  int32_t total = 0;
  if (c > 0) {
    SearchArea(s, r, r.admin, &total);
    return total;
  }
  // Nationwide or a whole province: its cities, nearest first to the
  // reference point when the index lists an area for the point's cell.
  for (int32_t code : CitiesInWalkOrder(s, p, AreaHint(s, r, p), r))
    if (!SearchArea(s, r, code, &total)) return total;
  return total;
}

int32_t POI_SearchPOI(const poi::SearchRequest& request) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  const PoiUserState* up = PoiUser();
  if (!sp || !up) return 0;
  SearchRequest r = request;
  if (r.keyword.size() >= kKeywordBytes) {
    COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  RaiseWholeProvince(&r);
  const int kind = r.kindLow();
  if (r.category != kCrossingKeywordCategory && r.category > 0 && (kind == kKindName || kind == kKindInitials) &&
      (sp->blockWise == 1 || r.category % 10000 > 0 || r.admin % 10000 == 0)) {
    r.keywordType = static_cast<int16_t>(kind);
    r.setKindLow(kKindCategory);
  }
  POI_SetParam(kStopParam, 0);  // both data sets
  // The user data before or after the main data, or not at all.
  const int32_t order = up->dataOrder;
  const auto searchBoth = [order](const SearchRequest& q) {
    int32_t found = 0;
    if (order == kUserFirst) found += std::max(POI_SearchUserPOI(q), 0);
    found += std::max(POI_SearchAllAreas(q), 0);
    if (order == kUserAfter) found += std::max(POI_SearchUserPOI(q), 0);
    return found;
  };
  int32_t total = searchBoth(r);
  if (!RetriesWithVariants(*sp, r, total)) return total;
  const std::vector<GbkCode> keyword = GbkUnits(r.keyword);
  std::vector<GbkCode> first, second;
  int report = MakeKeywordVariants(sp->dict, keyword, &first, &second);
  if (report == 0) report = MakeCharPairVariants(sp->dict, keyword, &first, &second);
  // The retries answer to the user data's stop flag.
  if ((report & kFirstVariant) && up->stop != 1) {
    SearchRequest again = r;
    again.keyword = CodesToBytes(first);
    total += searchBoth(again);
    if (total > 0) return total;
  }
  if ((report & kSecondVariant) && up->stop != 1) {
    SearchRequest again = r;
    again.keyword = CodesToBytes(second);
    total += searchBoth(again);
  }
  return total;
}
