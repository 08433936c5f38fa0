// The searches of a city whose names stay on disk: its character and
// initial-pair posting lists in the folder's allpoi.idx (layout in
// layout/poi/posting_layout.h) stand in for the names. A search reads the city's
// character table once and one posting list per keyword character (or
// letter pair); names are read only for the records handed out.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "comm/last_error.h"
#include "poi/dictionary.h"
#include "poi/keyword.h"
#include "poi/poi_state.h"
#include "poi/posting_layout.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr uint32_t kMergePoiMask = postinglayout::kCharPoiMask;      // while lists are merged
constexpr uint32_t kCandidatePoiMask = postinglayout::kPairPoiMask;  // as a candidate
// Bit 24, unused in the file, marks a gap in a merged character posting.
constexpr uint32_t kGapBit = 1u << 24;
constexpr size_t kLetterCount = postinglayout::kLetters;
constexpr size_t kPairColumns = postinglayout::kPairColumns;
// A one-letter initials search over this many postings goes by category.
constexpr int64_t kOneLetterByCategory = 2048;
// Postings read per list when one letter's counts need the district filter.
constexpr size_t kOneLetterCountRead = 10240;
// A posting a filter or a merge dropped. Real postings never take this
// value (POI numbers are below 2^21), so POI 0 at position 0 stays a posting.
constexpr uint32_t kDropped = 0xFFFFFFFFu;

uint32_t CharPosition(uint32_t p) { return p >> postinglayout::kCharPositionShift; }
uint32_t PairPosition(uint32_t p) { return p >> postinglayout::kPairPositionShift; }
int32_t CandidatePoi(uint32_t p) { return static_cast<int32_t>(p & kCandidatePoiMask); }

// Thrown-free outcome of reading a city's tables or a list.
enum class ReadResult { kOk, kNothing, kNoMemory };

// The request's filters over the loaded area's entries: its district and
// the class (category / 10000, 1-24) of the block group it lies in.
class PostingFilter {
 public:
  PostingFilter(const PoiIndexState& s, int32_t category) : s_(s) {
    const int32_t cls = category / kFirstCategory;
    cls_ = cls >= 1 && cls <= static_cast<int32_t>(kCategoryClasses) ? static_cast<int>(cls) : 0;
  }
  bool Passes(int32_t poi) const {
    if (!s_.HoldsEntry(poi)) return false;
    if (s_.districtSlot != 0 && PoiFlags(s_.FlagOf(poi)).district() != s_.districtSlot) return false;
    if (cls_ == 0) return true;
    const BlockDescriptor* b = BlockOf(s_, poi);
    int32_t first = 0, count = 0;
    return b && ClassRange(*b, cls_, &first, &count) && poi >= first && poi - first < count;
  }
  bool classSet() const { return cls_ != 0; }

 private:
  const PoiIndexState& s_;
  int cls_ = 0;
};

// Reads n entries of a posting table (8 bytes each).
ReadResult ReadTable(const PoiIndexState& s, int32_t offset, size_t n, std::vector<PostingEntry>* out) {
  try {
    if (offset <= 0 || !ReadPostingEntries(*s.areaIndexFile, static_cast<uint64_t>(offset), n, out))
      return ReadResult::kNothing;
    return ReadResult::kOk;
  } catch (const std::bad_alloc&) {
    return ReadResult::kNoMemory;
  }
}

// The postings of one table entry, at most limit of them; an entry whose
// count or offset lies is read as empty.
ReadResult ReadList(const PoiIndexState& s, const PostingEntry& e, size_t limit, std::vector<uint32_t>* out) {
  out->clear();
  if (e.count <= 0 || e.offset <= 0) return ReadResult::kNothing;
  try {
    std::vector<int32_t> raw;
    const size_t n = std::min(static_cast<size_t>(e.count), limit);
    if (!ReadPostingInts(*s.areaIndexFile, static_cast<uint64_t>(e.offset), n, &raw)) return ReadResult::kNothing;
    out->assign(raw.begin(), raw.end());
    return ReadResult::kOk;
  } catch (const std::bad_alloc&) {
    return ReadResult::kNoMemory;
  }
}

// Marks the postings that fail the filter as dropped (the list keeps its
// length, so that a parallel list still lines up).
void DropFiltered(const PostingFilter& filter, uint32_t poiMask, std::vector<uint32_t>* list) {
  for (uint32_t& p : *list)
    if (p != kDropped && !filter.Passes(static_cast<int32_t>(p & poiMask))) p = kDropped;
}

std::vector<uint32_t> Kept(const std::vector<uint32_t>& list) {
  std::vector<uint32_t> out;
  out.reserve(list.size());
  std::copy_if(list.begin(), list.end(), std::back_inserter(out), [](uint32_t p) { return p != kDropped; });
  return out;
}

// Merges the running list (the postings of the keyword so far) with the
// next character's postings, both ascending by POI: every next posting that
// follows a running entry of its POI is taken once per such entry, with the
// gap bit when that entry had one or they are not side by side. Each next
// posting becomes the last entry it gave, or dropped.
std::vector<uint32_t> MergeNext(const std::vector<uint32_t>& running, std::vector<uint32_t>* next) {
  std::vector<uint32_t> out;
  out.reserve(next->size());  // mostly one entry per next posting
  size_t start = 0;
  for (uint32_t& b : *next) {
    if (b == kDropped) continue;
    const uint32_t poi = b & kMergePoiMask;
    while (start < running.size() && (running[start] & kMergePoiMask) < poi) ++start;
    uint32_t last = kDropped;
    for (size_t i = start; i < running.size() && (running[i] & kMergePoiMask) == poi; ++i) {
      const uint32_t r = running[i];
      if (CharPosition(r) >= CharPosition(b)) break;
      uint32_t e = b & ~kGapBit;
      if ((r & kGapBit) || CharPosition(b) > CharPosition(r) + 1) e |= kGapBit;
      out.push_back(e);
      last = e;
    }
    b = last;
  }
  return out;
}

// Survivors of one letter pair: postings whose POI has a running posting
// exactly step positions before them.
std::vector<uint32_t> ChainPairs(const std::vector<uint32_t>& running, const std::vector<uint32_t>& next,
                                 uint32_t step) {
  std::vector<uint32_t> out;
  size_t start = 0;
  for (uint32_t b : next) {
    const int32_t poi = CandidatePoi(b);
    while (start < running.size() && CandidatePoi(running[start]) < poi) ++start;
    for (size_t i = start; i < running.size() && CandidatePoi(running[i]) == poi; ++i)
      if (PairPosition(running[i]) + step == PairPosition(b)) {
        out.push_back(b);
        break;
      }
  }
  return out;
}

// The tables of the request's city, or an error already set.
struct CityTables {
  std::vector<PostingEntry> chars;
  std::vector<PostingEntry> pairs;
};

ReadResult ReadCityTables(PoiIndexState& s, int32_t admin, bool chars, CityTables* out) {
  const int32_t charTable = FindAreaIndexEntry(s, admin);
  const int32_t pairTable = s.areaIndexValue;
  if (charTable <= 0 || (!chars && pairTable <= 0)) {
    COMM_SetLastError(mekerr::kPoiBadArgument);
    return ReadResult::kNothing;
  }
  const ReadResult got = chars ? ReadTable(s, charTable, s.dict.characters(), &out->chars)
                               : ReadTable(s, pairTable, kLetterCount * kPairColumns, &out->pairs);
  if (got == ReadResult::kNoMemory) COMM_SetLastError(mekerr::kPoiMemory);
  return got;
}

// A next-character run short of memory leaves by its export's guard, which
// answers the list's own no-memory value: its 0 means nothing matched.
void ThrowIfNoMemory(ReadResult got) {
  if (got == ReadResult::kNoMemory) throw std::bad_alloc();
}

bool CityReady(PoiIndexState& s, int32_t admin) {
  return s.open && s.areaIndexFile && s.stop != 1 && POI_SelectArea(admin, kModeNames) != kSelectFailed &&
         s.stop != 1;
}

// The keyword's characters as dictionary character numbers; empty unless
// every one converts.
std::vector<uint16_t> KeywordChars(const PoiIndexState& s, const std::vector<GbkCode>& codes) {
  std::vector<uint16_t> numbers = CodesToNumbers(s.dict, codes);
  if (numbers.size() != codes.size() ||
      std::any_of(numbers.begin(), numbers.end(), [&](uint16_t n) { return n < 1 || n > s.dict.characters(); }))
    return {};
  return numbers;
}

// The character postings of the keyword merged in order, filtered by the
// request's district and class; the last character's list (with dropped
// entries in place) stays in *last. kNothing when nothing matched, kNoMemory
// (the memory error set).
ReadResult MergeKeyword(PoiIndexState& s, const CityTables& t, const std::vector<uint16_t>& numbers, int32_t category,
                  std::vector<uint32_t>* running, std::vector<uint32_t>* last) {
  const PostingFilter filter(s, category);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const ReadResult got = ReadList(s, t.chars[numbers[i] - 1u], SIZE_MAX, last);
    if (got != ReadResult::kOk) {
      if (got == ReadResult::kNoMemory) COMM_SetLastError(mekerr::kPoiMemory);
      return got;
    }
    DropFiltered(filter, kMergePoiMask, last);
    *running = i == 0 ? Kept(*last) : MergeNext(*running, last);
    if (running->empty() || s.stop == 1) return ReadResult::kNothing;
  }
  return numbers.empty() ? ReadResult::kNothing : ReadResult::kOk;
}

// The keyword of the initials searches: upper-cased, digits as the initials
// of their numerals; empty unless every character is a letter A-Z.
std::string PairKeyword(const std::string& keyword) {
  std::string letters;
  std::vector<uint16_t> digits;
  DigitsToInitials(CopyUpper(keyword), &letters, &digits);
  if (std::any_of(letters.begin(), letters.end(), [](char c) { return c < 'A' || c > 'Z'; })) return {};
  return letters;
}

size_t PairEntry(char first, char second) {
  return static_cast<size_t>(first - 'A') * kPairColumns + (second ? static_cast<size_t>(second - 'A' + 1) : 0);
}

// The postings of a keyword of two or more letters, chained pair by pair:
// (k0 k1), (k2 k3), ... and for an odd length the overlapping last pair.
// kNothing when nothing survived; kNoMemory (the memory error set).
ReadResult ChainKeyword(PoiIndexState& s, const CityTables& t, const std::string& letters, const PostingFilter& filter,
                        std::vector<uint32_t>* survivors) {
  std::vector<std::pair<size_t, uint32_t>> pairs;  // first letter's place, step from the previous pair
  for (size_t i = 0; i + 1 < letters.size(); i += 2) pairs.emplace_back(i, 2);
  if (letters.size() % 2 == 1) pairs.emplace_back(letters.size() - 2, 1);
  std::vector<uint32_t> list;
  for (size_t k = 0; k < pairs.size(); ++k) {
    const size_t at = pairs[k].first;
    const ReadResult got = ReadList(s, t.pairs[PairEntry(letters[at], letters[at + 1])], SIZE_MAX, &list);
    if (got != ReadResult::kOk) {
      if (got == ReadResult::kNoMemory) COMM_SetLastError(mekerr::kPoiMemory);
      return got;
    }
    DropFiltered(filter, kCandidatePoiMask, &list);
    *survivors = k == 0 ? Kept(list) : ChainPairs(*survivors, Kept(list), pairs[k].second);
    if (survivors->empty() || s.stop == 1) return ReadResult::kNothing;
  }
  return ReadResult::kOk;
}

// Character postings to candidates: the first posting of a POI scores 2000
// less its position (1000 less with a gap); a later one without a gap
// rescores it. Once the list overflowed only gapless postings are taken.
int32_t RankCharPostings(PoiIndexState& s, const std::vector<uint32_t>& postings, CandidateList* list) {
  int32_t matches = 0;
  for (uint32_t p : postings) {
    const int32_t poi = CandidatePoi(p);
    const int32_t position = static_cast<int32_t>(CharPosition(p));
    const bool gap = (p & kGapBit) != 0;
    if (list->size() > 0 && s.candidates[list->size() - 1].poiNumber == poi) {
      if (!gap) s.candidates[list->size() - 1].score = kScoreAdjacent - position;
      continue;
    }
    ++matches;
    const int32_t score = kScoreAdjacent - position - (gap ? kScoreGapped : 0);
    if (!list->Offer(Candidate{0, score, poi, 0}, !gap)) break;
  }
  list->Settle();
  return matches;
}

// Pair postings to candidates, one per POI, 1999 less the pair's position;
// at 1024 the best 512 are kept and the ranking ends.
size_t RankInitialPostings(PoiIndexState& s, const std::vector<uint32_t>& postings, int32_t* matches) {
  size_t n = 0;
  int32_t previous = -1;
  for (uint32_t p : postings) {
    const int32_t poi = CandidatePoi(p);
    if (poi == previous) continue;
    previous = poi;
    ++*matches;
    s.candidates[n++] = Candidate{0, kScoreAdjacent - 1 - static_cast<int32_t>(PairPosition(p)), poi, 0};
    if (n == kSearchCandidates) break;
  }
  if (n > kSearchResults) {
    SortCandidatesDown(s.candidates.data(), 0, n - 1);
    n = kSearchResults;
  }
  return n;
}

void RememberRun(PoiIndexState& s, const SearchRequest& r, int32_t matches) {
  s.lastKind = static_cast<int16_t>(r.kindLow());
  s.lastCategory = r.category;
  s.rememberedKeyword = r.keyword;
  s.rememberedMatchCount = matches;
}

}  // namespace
}  // namespace poi

int32_t POI_SearchNameByCharIndex(const poi::SearchRequest& r) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  const std::vector<GbkCode> codes = GbkUnits(r.keyword);
  if (!sp || codes.empty() || !CityReady(*sp, r.admin)) return 0;
  PoiIndexState& s = *sp;
  s.resultCount = 0;
  CityTables tables;
  if (ReadCityTables(s, r.admin, true, &tables) != ReadResult::kOk) return 0;
  const std::vector<uint16_t> numbers = KeywordChars(s, codes);
  std::vector<uint32_t> running, last;
  if (MergeKeyword(s, tables, numbers, r.category, &running, &last) != ReadResult::kOk) return 0;
  CandidateList list(s);
  const int32_t matches = RankCharPostings(s, running, &list);
  if (list.size() > 0 && s.stop != 1)
    DeliverPostingCandidates(s, r, static_cast<int>(codes.size()), list.size());
  s.lastCategory = r.category;
  return matches;
}

int32_t POI_SearchInitialsByPairIndex(const poi::SearchRequest& r) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  const std::string letters = PairKeyword(r.keyword);
  if (!sp || letters.empty() || !CityReady(*sp, r.admin)) return 0;
  PoiIndexState& s = *sp;
  s.resultCount = 0;
  CityTables tables;
  if (ReadCityTables(s, r.admin, false, &tables) != ReadResult::kOk) return 0;
  const PostingFilter filter(s, r.category);
  int32_t matches = 0;
  size_t count = 0;
  if (letters.size() == 1) {
    const size_t row = PairEntry(letters[0], 0);
    int64_t total = 0;
    for (size_t k = 0; k < kPairColumns; ++k) total += std::max(tables.pairs[row + k].count, 0);
    const int32_t cls = r.category / kFirstCategory;
    if (total >= kOneLetterByCategory && cls != 0 && (filter.classSet() || s.districtSlot != 0)) {
      // The category search matches the keyword as initials, as the
      // initials search of loaded names hands it over.
      SearchRequest byCategory = r;
      byCategory.setKindLow(kKindCategory);
      byCategory.keywordType = kKindInitials;
      return SearchByCategory(s, byCategory);
    }
    std::vector<uint32_t> list;
    int32_t previous = -1;
    for (size_t k = 0; k < kPairColumns && count < kSearchResults; ++k) {
      const ReadResult got = ReadList(s, tables.pairs[row + k], SIZE_MAX, &list);
      if (got == ReadResult::kNoMemory) {
        COMM_SetLastError(mekerr::kPoiMemory);
        return 0;
      }
      for (uint32_t p : list) {
        const int32_t poi = CandidatePoi(p);
        if (poi == previous || !filter.Passes(poi)) continue;
        previous = poi;
        ++matches;
        s.candidates[count++] = Candidate{0, kScoreAdjacent - static_cast<int32_t>(PairPosition(p)), poi, 0};
        if (count == kSearchResults) break;
      }
      if (s.stop == 1) return matches;
    }
  } else {
    std::vector<uint32_t> survivors;
    if (ChainKeyword(s, tables, letters, filter, &survivors) != ReadResult::kOk) return 0;
    count = RankInitialPostings(s, survivors, &matches);
  }
  if (count > 0 && s.stop != 1)
    DeliverPostingCandidates(s, r, static_cast<int>(letters.size()), count, WidenedKeywordBonus(s, r.keyword));
  s.lastCategory = r.category;
  return matches;
}

int32_t POI_NextCharByCharIndex(const poi::SearchRequest& r, int32_t* count, const tagMEKNEXTCHAR** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiIndexState* sp = PoiIndex();
  const std::vector<GbkCode> codes = GbkUnits(r.keyword);
  // Never taken from the names run, its one caller: it comes with a keyword,
  // an open index and the city selected with its names on disk (found in the
  // open area index); selecting the city again answers from the current area.
  if (!sp || codes.empty() || !sp->open || !sp->areaIndexFile ||
      POI_SelectArea(r.admin, kModeNames) == kSelectFailed)
    return 0;
  PoiIndexState& s = *sp;
  const auto answer = [&](int32_t matches) {
    if (matches > 0) {
      if (count) *count = static_cast<int32_t>(s.nextList.size());
      if (list) *list = s.nextList.data();
    }
    return matches;
  };
  if (!s.rememberedKeyword.empty() &&
      CompareKeywordCodes(GbkUnits(s.rememberedKeyword), codes) == KeywordChange::kEqual)
    return answer(s.rememberedMatchCount);
  // Forgotten while the run works: one cut short by memory leaves no keyword
  // that a later run or search would take as answered.
  s.rememberedKeyword.clear();
  CityTables tables;
  const ReadResult read = ReadCityTables(s, r.admin, true, &tables);
  ThrowIfNoMemory(read);
  if (read != ReadResult::kOk) return 0;
  s.nextCounts.assign(s.dict.characters(), 0);
  s.nextList.clear();
  const std::vector<uint16_t> numbers = KeywordChars(s, codes);
  std::vector<uint32_t> running, last;
  const ReadResult merged = MergeKeyword(s, tables, numbers, r.category, &running, &last);
  ThrowIfNoMemory(merged);
  const auto nothing = [&] {
    RememberRun(s, r, 0);
    return 0;
  };
  if (merged != ReadResult::kOk) return nothing();
  // The next-character numbers lie right after the last character's postings.
  const PostingEntry& e = tables.chars[numbers.back() - 1u];
  std::vector<uint16_t> nexts;
  if (!ReadNumbers(*s.areaIndexFile, static_cast<uint64_t>(e.offset) + 4 * static_cast<uint64_t>(e.count),
                   last.size(), &nexts))
    return nothing();
  int32_t matches = 0;
  std::vector<uint16_t> chars;
  chars.reserve(kMaxNameChars);
  for (size_t i = 0; i < last.size(); ++i) {
    if (last[i] == kDropped) continue;
    ++matches;
    if (nexts[i] == 0) continue;
    // A word's number counts for its first character.
    ExpandCharNumbersInto(s.dict, &nexts[i], 1, &chars);
    if (!chars.empty()) ++s.nextCounts[chars[0] - 1u];
  }
  BuildNextCharList(s);
  RememberRun(s, r, matches);
  return answer(matches);
}

int32_t POI_NextInitialByPairIndex(const poi::SearchRequest& r, int32_t* count, const tagMEKNEXTCHAR** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiIndexState* sp = PoiIndex();
  const std::string letters = PairKeyword(r.keyword);
  if (!sp || letters.empty() || !sp->open || !sp->areaIndexFile ||
      POI_SelectArea(r.admin, kModeNames) == kSelectFailed)
    return 0;
  PoiIndexState& s = *sp;
  s.rememberedKeyword.clear();
  CityTables tables;
  const ReadResult read = ReadCityTables(s, r.admin, false, &tables);
  ThrowIfNoMemory(read);
  if (read != ReadResult::kOk) return 0;
  s.nextList.assign(kLetterCount, tagMEKNEXTCHAR{});
  for (size_t k = 0; k < kLetterCount; ++k) s.nextList[k].code = static_cast<uint16_t>('A' + k);
  const PostingFilter filter(s, r.category);
  int32_t matches = 0;
  if (letters.size() == 1 && s.districtSlot == 0) {
    // Counts as the table states them; their sum saturates.
    const size_t row = PairEntry(letters[0], 0);
    int64_t total = 0;
    for (size_t k = 0; k < kLetterCount; ++k) {
      const int32_t n = std::max(tables.pairs[row + 1 + k].count, 0);
      s.nextList[k].count = n;
      total += n;
    }
    matches = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  } else if (letters.size() == 1) {
    const size_t row = PairEntry(letters[0], 0);
    std::vector<uint32_t> postings;
    for (size_t k = 0; k < kPairColumns; ++k) {
      const ReadResult got = ReadList(s, tables.pairs[row + k], kOneLetterCountRead, &postings);
      if (got == ReadResult::kNoMemory) COMM_SetLastError(mekerr::kPoiMemory);
      ThrowIfNoMemory(got);
      for (uint32_t p : postings) {
        if (!filter.Passes(CandidatePoi(p))) continue;
        ++matches;
        if (k > 0) ++s.nextList[k - 1].count;
      }
    }
  } else {
    std::vector<uint32_t> survivors;
    ThrowIfNoMemory(ChainKeyword(s, tables, letters, filter, &survivors));
    for (uint32_t p : survivors) {
      ++matches;
      const uint32_t following = p >> postinglayout::kPairFollowingShift & postinglayout::kPairFollowingMask;
      if (following >= 1 && following <= kLetterCount) ++s.nextList[following - 1].count;
    }
  }
  s.lastKind = static_cast<int16_t>(r.kindLow());
  s.lastCategory = r.category;
  s.rememberedKeyword = letters;
  s.rememberedMatchCount = matches;
  if (count) *count = static_cast<int32_t>(kLetterCount);
  if (list) *list = s.nextList.data();
  return matches;
}
