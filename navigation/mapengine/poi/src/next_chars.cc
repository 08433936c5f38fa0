// Next-character sets of name keywords: every name of the city that holds
// the keyword's characters in order counts the character after the match.
// The run leaves the keyword remembered and each entry's match flag (bit 7)
// and match end (bits 0-6), so that a search or a run on one more
// character that follows examines only the matched entries.
#include <algorithm>
#include <vector>

#include "comm/last_error.h"
#include "poi/candidates.h"
#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/keyword.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr uint8_t kEndMask = 0x7F;

uint16_t ListCode(const AreaState& s, bool narrow, uint32_t number) {
  const GbkCode code = s.dict.codeA[number - 1];
  if (narrow) {
    const std::string narrow = NarrowFullWidth(CodesToBytes({code}), 3);
    if (narrow.size() == 1) return static_cast<uint8_t>(narrow[0]);
  }
  return NextCharUnit(code);
}

}  // namespace

void BuildNextCharList(PoiIndexState& s) { BuildNextCharList(s, s.narrow == 1); }

void BuildNextCharList(AreaState& s, bool narrow) {
  s.nextList.clear();
  for (uint32_t k = 0; k < s.nextCounts.size(); ++k)
    if (s.nextCounts[k] > 0)
      s.nextList.push_back(tagMEKNEXTCHAR{ListCode(s, narrow, k + 1), 0, static_cast<int32_t>(s.nextCounts[k])});
  if (s.nextList.size() > 1) SortPairsByCount(s.nextList.data(), 0, s.nextList.size() - 1);
  if (s.nextList.size() > kSearchResults) s.nextList.resize(kSearchResults);
}

namespace {

// The entries of a top-level class's sub-lists in every block; empty when
// the category names no class (1-24), so that every entry counts.
std::vector<bool> ClassEntries(const AreaState& s, int32_t category) {
  const int cls = category / kFirstCategory;
  if (cls < 1 || cls > static_cast<int>(kCategoryClasses)) return {};
  std::vector<bool> in(s.flagWords.size(), false);
  for (const BlockDescriptor& b : s.blocks) {
    int32_t first = 0, count = 0;
    if (!ClassRange(b, cls, &first, &count)) continue;
    for (int32_t k = first; k < first + count && static_cast<size_t>(k) < in.size(); ++k)
      in[static_cast<size_t>(k)] = true;
  }
  return in;
}

// Matches the entries a run examines (all, or on one more character only
// the flagged ones; the district filter applies) and sets their flags.
// A fresh run with a top-level category clears every flag and examines only
// that class's entries. matchName counts the character after a match and
// returns where the match ends (1-based), 0 for none. The number of
// matching entries.
template <typename MatchName>
int32_t MarkEntries(AreaState& s, KeywordChange change, int32_t category, MatchName matchName) {
  int32_t matches = 0;
  size_t offset = 0;
  std::vector<uint16_t> name;
  name.reserve(kMaxNameChars);  // sized once: every name is decoded into it
  const std::vector<bool> inClass = change == KeywordChange::kOther ? ClassEntries(s, category) : std::vector<bool>{};
  if (!inClass.empty()) std::fill(s.matchFlags.begin(), s.matchFlags.end(), uint8_t{0});
  for (size_t i = 0; i < s.flagWords.size() && i < s.matchFlags.size(); ++i) {
    const PoiFlags f(s.flagWords[i]);
    const size_t here = offset;
    offset += 2 * static_cast<size_t>(f.nameLength());
    if (!inClass.empty() && !inClass[i]) continue;
    if (s.districtSlot != 0 && f.district() != s.districtSlot) continue;
    // One character less examines every name: one left unmatched by a longer
    // keyword typed at once may hold the shorter one.
    if (change == KeywordChange::kOneMore && !(s.matchFlags[i] & kMatchedFlag)) continue;
    NameNumbersInto(s.names, here, static_cast<size_t>(f.nameLength()), &name);
    const size_t end = matchName(name);
    s.matchFlags[i] = end == 0 ? 0 : static_cast<uint8_t>(kMatchedFlag | std::min<size_t>(end, kEndMask));
    if (end > 0) ++matches;
  }
  return matches;
}

int32_t NextCharsOfNames(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  const std::vector<GbkCode> keyword = GbkUnits(r.keyword);
  const size_t n = keyword.size();
  if (n < 1 || set.SelectNames(r.admin) == kSelectFailed) return 0;
  if (s.names.empty()) return set.user() ? 0 : POI_NextCharByCharIndex(r, nullptr, nullptr);
  const KeywordChange change =
      s.rememberedKeyword.empty() ? KeywordChange::kOther : CompareKeywordCodes(GbkUnits(s.rememberedKeyword), keyword);
  if (change == KeywordChange::kEqual) return s.rememberedMatchCount;
  // Forgotten while the run works: one cut short by memory leaves no keyword
  // that a later run or search would take as answered.
  s.rememberedKeyword.clear();
  s.nextCounts.assign(s.dict.characters(), 0);
  s.nextList.clear();
  const std::vector<uint16_t> numbers = CodesToNumbers(s.dict, keyword);
  int32_t matches = 0;
  if (numbers.size() == n) {
    std::vector<uint16_t> chars;
    chars.reserve(kMaxNameChars * kWordListBytes / 2);
    matches = MarkEntries(s, change, r.category, [&](const std::vector<uint16_t>& name) -> size_t {
      ExpandCharNumbersInto(s.dict, name.data(), name.size(), &chars);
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
  if (matches > 0) BuildNextCharList(s, set.main().narrow == 1);
  s.rememberedMatchCount = matches;
  return matches;
}

constexpr size_t kLetters = 26;
// English names are matched in their first bytes, as the searches read them.
constexpr size_t kEnglishNameBytes = 128;

// The letter-table run over the loaded names of the selected area: each
// name's text (nameText(name, &text)) matched byte by byte in order with the letters,
// the letter A to Z after a match counted; the list is always the 26
// letters in order with their counts. The number of matching names.
template <typename NameText>
int32_t RunLetterTable(AreaState& s, const SearchRequest& r, const std::string& letters, NameText nameText) {
  const KeywordChange change =
      s.rememberedKeyword.empty() ? KeywordChange::kOther : CompareKeywordBytes(s.rememberedKeyword, letters);
  if (change == KeywordChange::kEqual) return s.rememberedMatchCount;
  s.rememberedKeyword.clear();
  s.nextList.assign(kLetters, tagMEKNEXTCHAR{});
  for (size_t k = 0; k < kLetters; ++k) s.nextList[k].code = static_cast<uint16_t>('A' + k);
  std::string text;
  text.reserve(kEnglishNameBytes);
  const int32_t matches = MarkEntries(s, change, r.category, [&](const std::vector<uint16_t>& name) -> size_t {
    nameText(name, &text);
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

// Kind 2: the letters that follow the keyword in the names' initials.
int32_t NextLettersOfInitials(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  std::string letters;
  std::vector<uint16_t> digits;
  DigitsToInitials(CopyUpper(r.keyword), &letters, &digits);
  if (letters.empty() || set.SelectNames(r.admin) == kSelectFailed) return 0;
  if (s.names.empty()) return set.user() ? 0 : POI_NextInitialByPairIndex(r, nullptr, nullptr);
  return RunLetterTable(s, r, letters, [&s](const std::vector<uint16_t>& name, std::string* text) {
    DecodeInitialsInto(s.dict, name.data(), name.size(), kInitialsCapacity, text);
  });
}

}  // namespace

int32_t NextLettersOfNamesEn(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  const std::string letters = CopyUpper(r.keyword);
  if (letters.empty() || set.SelectNames(r.admin) == kSelectFailed || s.names.empty()) return 0;
  return RunLetterTable(s, r, letters, [&s](const std::vector<uint16_t>& name, std::string* text) {
    DecodeEnglishPlainInto(s.dict, name.data(), name.size(), kEnglishNameBytes, text);
    // Upper-cased up to a zero byte, as the keyword is.
    text->resize(std::min(text->size(), text->find('\0')));
    for (char& c : *text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  });
}

}  // namespace poi

namespace poi {
namespace {

// The main data's run over the request's city (its province raised): the
// number of matching names, -1 for an area without a city part or a name
// keyword in the single-byte coding; the list in the index state.
int32_t MainNextCharSet(PoiIndexState& s, SearchRequest r) {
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
  switch (r.kindLow()) {
    case kKindName:
      if (s.coding == Coding::kEnglish) return -1;
      return crossings ? NextCharsOfCrossings(s, r) : NextCharsOfNames(SearchSet::Main(s), r);
    case kKindInitials:
      return crossings ? NextCharsOfCrossings(s, r) : NextLettersOfInitials(SearchSet::Main(s), r);
    default: return 0;
  }
}

// Adds the user run's pairs to the main list: a character already listed
// adds its count, a new one is appended while the list has room.
void MergeNextChars(std::vector<tagMEKNEXTCHAR>* into, const std::vector<tagMEKNEXTCHAR>& from) {
  for (const tagMEKNEXTCHAR& pair : from) {
    const auto same = std::find_if(into->begin(), into->end(),
                                   [&pair](const tagMEKNEXTCHAR& p) { return p.code == pair.code; });
    if (same != into->end())
      same->count += pair.count;
    else if (into->size() < kSearchResults)
      into->push_back(pair);
  }
}

}  // namespace
}  // namespace poi

int32_t POI_GetUserNextCharSet(const poi::SearchRequest& request) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up) return 0;
  PoiUserState& u = *up;
  const int p = request.admin / 10000, c = request.admin / 100 % 100;
  if (p < 1 || c < 1) return u.open ? -1 : 0;
  if (!u.open || request.category == kCrossingCategory) return 0;
  SearchRequest r = request;
  PrepareKeyword(u, &r);
  if (static_cast<int16_t>(r.kindLow()) != u.lastKind || r.category != u.lastCategory) {
    u.rememberedKeyword.clear();
    u.rememberedMatchCount = 0;
    u.lastKind = 0;
  }
  u.nextList.clear();
  const SearchSet set = SearchSet::User(*sp, u);
  switch (r.kindLow()) {
    case kKindName: return u.coding == Coding::kEnglish ? -1 : NextCharsOfNames(set, r);
    case kKindInitials: return NextLettersOfInitials(set, r);
    default: return 0;
  }
}

int32_t POI_NextUserLetters(const poi::SearchRequest& request) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  PoiUserState* up = PoiUser();
  if (!sp || !up || !up->open || up->coding != Coding::kEnglish) return 0;
  PoiUserState& u = *up;
  if (static_cast<int16_t>(request.kindLow()) != u.lastKind || request.category != u.lastCategory) {
    u.rememberedKeyword.clear();
    u.rememberedMatchCount = 0;
    u.lastKind = 0;
  }
  return NextLettersOfNamesEn(SearchSet::User(*sp, u), request);
}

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
  const int32_t found = MainNextCharSet(s, r);
  // The main run keeps its own list for an equal keyword; the user pairs are
  // merged into a copy handed out, so that asking again never adds them twice.
  s.handedNextList.clear();
  const std::vector<tagMEKNEXTCHAR>* handed = found > 0 ? &s.nextList : nullptr;
  int32_t total = found;
  PoiUserState* u = PoiUser();
  if (found >= 0 && r.category != kCrossingCategory && u && u->dataOrder != kUserOff) {
    const int32_t userFound = POI_GetUserNextCharSet(r);
    // A user run's -1 (no list for this kind in its coding) is not a count:
    // only a positive answer adds to the main data's.
    if (userFound > 0) {
      total += userFound;
      if (handed && !u->nextList.empty()) {
        s.handedNextList = s.nextList;
        MergeNextChars(&s.handedNextList, u->nextList);
        handed = &s.handedNextList;
      } else if (!u->nextList.empty())
        handed = &u->nextList;
    }
  }
  if (handed) {
    if (count) *count = static_cast<int32_t>(handed->size());
    if (list) *list = handed->data();
  }
  return total;
}
