// The name search (kind 0, two-byte coding): every entry of the area whose
// name holds the keyword's characters in order.
#include <vector>

#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kListedScore = 64;
constexpr int32_t kWholeNameBonus = 32000;
constexpr int kWholeNameMinChars = 3;

// An empty keyword: the first 512 entries in index order, score 64.
void ListFirstEntries(PoiIndexState& s, const SearchRequest& r) {
  size_t offset = 0, count = 0;
  for (size_t i = 0; i < s.flagWords.size() && count < kSearchResults; ++i) {
    s.candidates[count++] = Candidate{0, kListedScore, static_cast<int32_t>(i), static_cast<int32_t>(offset)};
    offset += 2 * static_cast<size_t>(PoiFlags(s.flagWords[i]).nameLength());
  }
  if (count > 0 && s.stop != 1) DeliverCandidates(s, r, 0, count);
}

}  // namespace

int32_t SearchByName(PoiIndexState& s, const SearchRequest& r) {
  const std::vector<GbkCode> keyword = GbkUnits(r.keyword);
  const int n = static_cast<int>(keyword.size());
  s.resultCount = 0;
  if (!s.open || s.stop == 1 || POI_SelectArea(r.admin, kModeNames) == kSelectFailed || s.names.empty() ||
      s.stop == 1)
    return 0;
  if (n == 0) {
    ListFirstEntries(s, r);
    s.lastCategory = r.category;
    return 0;
  }
  const bool flaggedOnly = !s.rememberedKeyword.empty() &&
                           CompareKeywordCodes(GbkUnits(s.rememberedKeyword), keyword) == KeywordChange::kEqual;
  CandidateList list(s);
  int32_t matches = 0;
  size_t offset = 0;
  for (size_t i = 0; i < s.flagWords.size(); ++i) {
    const PoiFlags f(s.flagWords[i]);
    const size_t here = offset;
    offset += 2 * static_cast<size_t>(f.nameLength());
    if (s.districtSlot != 0 && f.district() != s.districtSlot) continue;
    if (flaggedOnly && (i >= s.matchFlags.size() || !(s.matchFlags[i] & kMatchedFlag))) continue;
    const std::vector<GbkCode> name = DecodeCodes(s.dict, NameNumbersAt(s, here, static_cast<size_t>(f.nameLength())));
    const int length = static_cast<int>(name.size());
    if (length < n) continue;
    const MatchResult m = MatchCodesInOrder(name, keyword);
    if (m.score <= 0) continue;
    ++matches;
    int32_t score = m.score - 10 * length - m.endPosition;
    if (m.matched == length && n >= kWholeNameMinChars) score += kWholeNameBonus;
    const bool tight = m.score > kScoreGapped && length <= 2 * n;
    if (!list.Offer(Candidate{0, score, static_cast<int32_t>(i), static_cast<int32_t>(here)}, tight)) break;
  }
  if (s.stop == 1) return matches;
  list.Settle();
  if (list.size() > 0) DeliverCandidates(s, r, n, list.size());
  s.lastCategory = r.category;
  return matches;
}

}  // namespace poi
