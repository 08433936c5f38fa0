// Next-character sets of name keywords: every name of the city that holds
// the keyword's characters in order counts the character after the match.
// The run leaves the keyword remembered and each entry's match flag (bit 7)
// and match end (bits 0-6), so that a search or a run on one more
// character that follows examines only the matched entries.
#include <algorithm>
#include <vector>

#include "comm/last_error.h"
#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/keyword.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr uint8_t kEndMask = 0x7F;

uint16_t ListCode(const PoiIndexState& s, uint32_t number) {
  const GbkCode code = s.dict.codeA[number - 1];
  if (s.narrow == 1) {
    const std::string narrow = NarrowFullWidth(CodesToBytes({code}), 3);
    if (narrow.size() == 1) return static_cast<uint8_t>(narrow[0]);
  }
  return code;
}

}  // namespace

void BuildNextCharList(PoiIndexState& s) {
  s.nextList.clear();
  for (uint32_t k = 0; k < s.nextCounts.size(); ++k)
    if (s.nextCounts[k] > 0)
      s.nextList.push_back(tagMEKNEXTCHAR{ListCode(s, k + 1), 0, static_cast<int32_t>(s.nextCounts[k])});
  std::stable_sort(s.nextList.begin(), s.nextList.end(),
                   [](const tagMEKNEXTCHAR& a, const tagMEKNEXTCHAR& b) { return a.count > b.count; });
  if (s.nextList.size() > kSearchResults) s.nextList.resize(kSearchResults);
}

namespace {

// Matches the entries a run examines (all, or on one more character only
// the flagged ones; the district filter applies) and sets their flags.
// matchName counts the character after a match and returns where the match
// ends (1-based), 0 for none. The number of matching entries.
template <typename MatchName>
int32_t MarkEntries(PoiIndexState& s, KeywordChange change, MatchName matchName) {
  int32_t matches = 0;
  size_t offset = 0;
  for (size_t i = 0; i < s.flagWords.size() && i < s.matchFlags.size(); ++i) {
    const PoiFlags f(s.flagWords[i]);
    const size_t here = offset;
    offset += 2 * static_cast<size_t>(f.nameLength());
    if (s.districtSlot != 0 && f.district() != s.districtSlot) continue;
    if (change == KeywordChange::kOneMore && !(s.matchFlags[i] & kMatchedFlag)) continue;
    const size_t end = matchName(NameNumbersAt(s, here, static_cast<size_t>(f.nameLength())));
    s.matchFlags[i] = end == 0 ? 0 : static_cast<uint8_t>(kMatchedFlag | std::min<size_t>(end, kEndMask));
    if (end > 0) ++matches;
  }
  return matches;
}

int32_t NextCharsOfNames(PoiIndexState& s, const SearchRequest& r) {
  const std::vector<GbkCode> keyword = GbkUnits(r.keyword);
  const size_t n = keyword.size();
  if (n < 1 || POI_SelectArea(r.admin, kModeNames) == kSelectFailed) return 0;
  if (s.names.empty()) return POI_NextCharByCharIndex(r, nullptr, nullptr);
  const KeywordChange change =
      s.rememberedKeyword.empty() ? KeywordChange::kOther : CompareKeywordCodes(GbkUnits(s.rememberedKeyword), keyword);
  if (change == KeywordChange::kEqual) return s.rememberedMatchCount;
  s.nextCounts.assign(s.dict.characters(), 0);
  s.nextList.clear();
  const std::vector<uint16_t> numbers = CodesToNumbers(s.dict, keyword);
  int32_t matches = 0;
  if (numbers.size() == n) {
    matches = MarkEntries(s, change, [&](const std::vector<uint16_t>& name) -> size_t {
      const std::vector<uint16_t> chars = ExpandCharNumbers(s.dict, name);
      const MatchResult m = MatchCodesInOrder(chars, numbers);
      if (m.score <= 0) return 0;
      const size_t end = static_cast<size_t>(m.endPosition) + 1;
      if (end < chars.size() && chars[end] >= 1 && chars[end] <= s.nextCounts.size()) ++s.nextCounts[chars[end] - 1u];
      return end;
    });
  }
  s.lastKind = static_cast<int16_t>(r.kindLow());
  s.lastCategory = r.category;
  if (numbers.size() == n || change == KeywordChange::kOneLess)
    s.rememberedKeyword = r.keyword;
  else
    s.rememberedKeyword.clear();
  if (matches > 0) BuildNextCharList(s);
  s.rememberedMatchCount = matches;
  return matches;
}

constexpr size_t kLetters = 26;

// Kind 2: the letters that follow the keyword in the names' initials; the
// list is always the 26 letters A to Z in order with their counts.
int32_t NextLettersOfInitials(PoiIndexState& s, const SearchRequest& r) {
  std::string letters;
  std::vector<uint16_t> digits;
  DigitsToInitials(CopyUpper(r.keyword), &letters, &digits);
  if (letters.empty() || POI_SelectArea(r.admin, kModeNames) == kSelectFailed) return 0;
  if (s.names.empty()) return POI_NextInitialByPairIndex(r, nullptr, nullptr);
  const KeywordChange change =
      s.rememberedKeyword.empty() ? KeywordChange::kOther : CompareKeywordBytes(s.rememberedKeyword, letters);
  if (change == KeywordChange::kEqual) return s.rememberedMatchCount;
  s.nextList.assign(kLetters, tagMEKNEXTCHAR{});
  for (size_t k = 0; k < kLetters; ++k) s.nextList[k].code = static_cast<uint16_t>('A' + k);
  const int32_t matches = MarkEntries(s, change, [&](const std::vector<uint16_t>& name) -> size_t {
    const std::string text = DecodeInitials(s.dict, name, kInitialsCapacity);
    const MatchResult m = MatchBytesInOrder(text, letters);
    if (m.score <= 0) return 0;
    const size_t end = static_cast<size_t>(m.endPosition) + 1;
    if (end < text.size() && text[end] >= 'A' && text[end] <= 'Z') ++s.nextList[static_cast<size_t>(text[end] - 'A')].count;
    return end;
  });
  s.lastKind = static_cast<int16_t>(r.kindLow());
  s.lastCategory = r.category;
  s.rememberedKeyword = letters;
  s.rememberedMatchCount = matches;
  return matches;
}

}  // namespace
}  // namespace poi

int32_t POI_GetNextCharSet(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiIndexState* sp = PoiIndex();
  if (!sp || sp->blockWise == 1) return 0;
  PoiIndexState& s = *sp;
  SearchRequest r = request;
  if (r.keyword.size() >= kKeywordBytes) {
    COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  RaiseWholeProvince(&r);
  PrepareKeyword(s, &r);
  const int p = r.admin / 10000, c = r.admin / 100 % 100;
  if (p < 1 || c < 1) return s.open ? -1 : 0;
  if (!s.open) return 0;
  if (static_cast<int16_t>(r.kindLow()) != s.lastKind || r.category != s.lastCategory) {
    s.rememberedKeyword.clear();
    s.rememberedMatchCount = 0;
    s.lastKind = 0;
  }
  const bool crossings = r.category == kCrossingCategory;
  ForgetAreaOfOtherData(s, crossings);
  int32_t found = 0;
  switch (r.kindLow()) {
    case kKindName:
      if (s.coding == Coding::kEnglish) return -1;
      found = crossings ? NextCharsOfCrossings(s, r) : NextCharsOfNames(s, r);
      break;
    case kKindInitials: found = crossings ? NextCharsOfCrossings(s, r) : NextLettersOfInitials(s, r); break;
    default: return 0;
  }
  if (found > 0) {
    if (count) *count = static_cast<int32_t>(s.nextList.size());
    if (list) *list = s.nextList.data();
  }
  return found;
}
