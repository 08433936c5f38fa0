// The name search (kind 0, two-byte coding) and the initials search (kind
// 2): every entry of the area whose name, or the string of its characters'
// initials, holds the keyword in order.
#include <vector>

#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

// An empty keyword: the first 512 entries in index order, score 64.
void ListFirstEntries(const SearchSet& set, const SearchRequest& r) {
  const AreaState& d = set.data();
  PoiIndexState& s = set.main();
  size_t offset = 0, count = 0;
  for (size_t i = 0; i < d.flagWords.size() && count < kSearchResults; ++i) {
    s.candidates[count++] = Candidate{0, kListedScore, static_cast<int32_t>(i), static_cast<int32_t>(offset)};
    offset += 2 * static_cast<size_t>(PoiFlags(d.flagWords[i]).nameLength());
  }
  if (count > 0 && !set.stopped()) DeliverCandidates(set, r, 0, count);
}

int32_t ScanNames(const SearchSet& set, const SearchRequest& r, const NameKeyword& key) {
  AreaState& d = set.data();
  PoiIndexState& s = set.main();
  const int n = key.length();
  s.resultCount = 0;
  if (!d.open || set.stopped() || set.SelectNames(r.admin) == kSelectFailed || set.stopped()) return 0;
  // Names that stay on disk (main data) are searched through the city's posting lists.
  if (d.names.empty()) {
    if (set.user()) return 0;
    return key.initials() ? POI_SearchInitialsByPairIndex(r) : POI_SearchNameByCharIndex(r);
  }
  if (n == 0) {
    ListFirstEntries(set, r);
    d.lastCategory = r.category;
    return 0;
  }
  const bool flaggedOnly = key.SameAs(d.rememberedKeyword);
  if (!flaggedOnly && s.blockWise != 1 && r.category >= kFirstCategory) {
    SearchRequest byCategory = r;
    byCategory.setKindLow(kKindCategory);
    byCategory.keywordType = key.initials() ? kKindInitials : kKindName;
    return SearchCategoryIn(set, byCategory);
  }
  CandidateList list(s);
  const auto unflagged = [&d](size_t i) { return i >= d.matchFlags.size() || !(d.matchFlags[i] & kMatchedFlag); };
  const int32_t matches = OfferNameMatches(d.flagWords, d.names, d.districtSlot, key,
                                           flaggedOnly ? EntrySkip(unflagged) : EntrySkip(), list);
  if (set.stopped()) return matches;
  list.Settle();
  if (list.size() > 0) DeliverCandidates(set, r, n, list.size(), DigitsOnlyBonus(s, key.digitsOnly()));
  d.lastCategory = r.category;
  return matches;
}

}  // namespace

int32_t SearchNamesIn(const SearchSet& set, const SearchRequest& r) {
  return ScanNames(set, r, NameKeyword(set.data().dict, r.keyword, false));
}

int32_t SearchInitialsIn(const SearchSet& set, const SearchRequest& r) {
  return ScanNames(set, r, NameKeyword(set.data().dict, r.keyword, true));
}

int32_t SearchByName(PoiIndexState& s, const SearchRequest& r) { return SearchNamesIn(SearchSet::Main(s), r); }

int32_t SearchByInitials(PoiIndexState& s, const SearchRequest& r) { return SearchInitialsIn(SearchSet::Main(s), r); }

}  // namespace poi
