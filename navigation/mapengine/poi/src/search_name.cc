// The name search (kind 0, two-byte coding) and the initials search (kind
// 2): every entry of the area whose name, or the string of its characters'
// initials, holds the keyword in order.
#include <vector>

#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

// An empty keyword: the first 512 entries in index order, score 64.
void ListFirstEntries(PoiIndexState& s, const SearchRequest& r) {
  size_t offset = 0, count = 0;
  for (size_t i = 0; i < s.flagWords.size() && count < kSearchResults; ++i) {
    s.candidates[count++] = Candidate{0, kListedScore, static_cast<int32_t>(i), static_cast<int32_t>(offset)};
    offset += 2 * static_cast<size_t>(PoiFlags(s.flagWords[i]).nameLength());
  }
  if (count > 0 && s.stop != 1) DeliverCandidates(s, r, 0, count);
}

int32_t ScanNames(PoiIndexState& s, const SearchRequest& r, const NameKeyword& key) {
  const int n = key.length();
  s.resultCount = 0;
  if (!s.open || s.stop == 1 || POI_SelectArea(r.admin, kModeNames) == kSelectFailed || s.stop == 1) return 0;
  // Names that stay on disk are searched through the city's posting lists.
  if (s.names.empty()) return key.initials() ? POI_SearchInitialsByPairIndex(r) : POI_SearchNameByCharIndex(r);
  if (n == 0) {
    ListFirstEntries(s, r);
    s.lastCategory = r.category;
    return 0;
  }
  const bool flaggedOnly = key.SameAs(s.rememberedKeyword);
  if (!flaggedOnly && s.blockWise != 1 && r.category >= kFirstCategory) {
    SearchRequest byCategory = r;
    byCategory.setKindLow(kKindCategory);
    byCategory.keywordType = key.initials() ? kKindInitials : kKindName;
    return SearchByCategory(s, byCategory);
  }
  CandidateList list(s);
  const auto unflagged = [&s](size_t i) { return i >= s.matchFlags.size() || !(s.matchFlags[i] & kMatchedFlag); };
  const int32_t matches = OfferNameMatches(s.flagWords, s.names, s.districtSlot, key,
                                           flaggedOnly ? EntrySkip(unflagged) : EntrySkip(), list);
  if (s.stop == 1) return matches;
  list.Settle();
  if (list.size() > 0) DeliverCandidates(s, r, n, list.size(), DigitsOnlyBonus(s, key.digitsOnly()));
  s.lastCategory = r.category;
  return matches;
}

}  // namespace

int32_t SearchByName(PoiIndexState& s, const SearchRequest& r) { return ScanNames(s, r, NameKeyword(s, r.keyword, false)); }

int32_t SearchByInitials(PoiIndexState& s, const SearchRequest& r) {
  return ScanNames(s, r, NameKeyword(s, r.keyword, true));
}

}  // namespace poi
