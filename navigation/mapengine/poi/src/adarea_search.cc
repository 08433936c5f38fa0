// The admin area search: provinces and cities (and the whole country) whose
// names, or initials, hold the keyword in order, best first; and the
// characters that can follow the keyword in those names.
#include <algorithm>
#include <string>
#include <vector>

#include "adarea_items.h"
#include "poi/adarea.h"
#include "poi/candidates.h"
#include "poi/keyword.h"
#include "poi/search.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int kMaxProvinceNumber = 99;
constexpr int32_t kCountryPenalty = 20;
constexpr int32_t kAdareaLengthWeight = 10;
constexpr size_t kLetters = 26;
constexpr int kCountryRecord = -1;
// A full candidate list is sorted and cut to the area list's length.
constexpr size_t kAreaCandidates = 1024;

// Provinces whose cities are not searched (held as one city).
bool CitiesNotSearched(int p) { return p == 11 || p == 12 || p == 31 || p == 81 || p == 82; }

// The keyword as the search compares it: upper-case letters for initials,
// else two-byte text (single-byte words in the English coding).
struct AreaKeyword {
  bool initials = false;
  std::string letters;
  std::vector<GbkCode> units;
  EnglishWords words;
  bool empty() const { return initials ? letters.empty() : units.empty() && words.text.empty(); }
};

AreaKeyword MakeKeyword(const PoiIndexState& s, SearchRequest r) {
  AreaKeyword k;
  PrepareKeyword(s, &r);
  if (s.coding == Coding::kEnglish) {
    k.words = SplitEnglishWords(r.keyword, false, kKeywordBytes);
  } else if (r.kindLow() == kKindInitials) {
    k.initials = true;
    for (char ch : r.keyword)
      if (std::isalpha(static_cast<unsigned char>(ch))) k.letters += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  } else {
    k.units = GbkUnits(r.keyword);
  }
  return k;
}

// Candidates carry the admin table index (or kCountryRecord) as their POI
// number and the admin code as their name offset.
void KeepBest(std::vector<Candidate>* found) {
  if (found->size() > 1) SortCandidatesDown(found->data(), 0, found->size() - 1);
  if (found->size() > kAreaListEntries) found->resize(kAreaListEntries);
}

class AreaSearch {
 public:
  AreaSearch(const PoiIndexState& s, const AreaKeyword& k) : s_(s), k_(k) {}

  // The score of a name (record's), 0 for no match; weight counts the
  // name's length against it (10 for areas, none for the country).
  int32_t Score(const std::string& gbkName, const std::string& initials, int32_t penalty, bool byLength) const {
    if (s_.coding == Coding::kEnglish) {
      std::string lower = gbkName;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      return MatchWords(lower, k_.words).score;
    }
    const MatchResult m = k_.initials ? MatchBytesInOrder(initials, k_.letters) : MatchCodesInOrder(GbkUnits(gbkName), k_.units);
    if (m.score <= 0) return 0;
    const int32_t length = static_cast<int32_t>(k_.initials ? initials.size() : GbkUnits(gbkName).size());
    return m.score - m.endPosition - (byLength ? kAdareaLengthWeight * length : penalty);
  }

  int32_t ScoreArea(const AdminArea& a) const {
    char name[sizeof(tagMEKADAREAITEM::name)] = {};
    GetTextByIndex(s_.dict, s_.coding, false, a.name.data(), a.name.size(), name, sizeof name);
    const std::string initials = a.initials.substr(0, a.initials.find('\0'));
    return Score(name, initials, 0, true);
  }

 private:
  const PoiIndexState& s_;
  const AreaKeyword& k_;
};

bool Admitted(const PoiIndexState& s, int province, const AdminArea& a) {
  return (s.areaListing == 5 || a.status != 0) && (!OutsideMainland(province) || s.outsideMainland == 1);
}

// Visits the areas a request covers: nationwide the provinces (and the
// cities of the others), with a province its cities. visit(record, code).
template <class Visit>
void VisitAreas(const PoiIndexState& s, int32_t admin, Visit visit) {
  const int p = admin / 10000, c = admin / 100 % 100;
  for (int i = 0; i < s.admin.provinceCount && i < static_cast<int>(s.admin.areas.size()); ++i) {
    const AdminArea& province = s.admin.areas[static_cast<size_t>(i)];
    if (!Admitted(s, province.number, province)) continue;
    if (p > 0 && province.number != p) continue;
    if (p == 0) visit(i, province.number * 10000);
    if (CitiesNotSearched(province.number) || (p > 0 && c > 0)) continue;
    for (int j = 0; j < province.childCount; ++j) {
      const size_t at = static_cast<size_t>(province.firstChild) + static_cast<size_t>(j);
      if (at >= s.admin.areas.size()) break;
      const AdminArea& city = s.admin.areas[at];
      if (s.areaListing == 5 || city.status != 0) visit(static_cast<int>(at), (province.number * 100 + city.number) * 100);
    }
  }
}

}  // namespace
}  // namespace poi

int POI_SearchAdareas(const poi::SearchRequest& request, const tagMEKADAREAITEM** out) {
  using namespace poi;
  if (out) *out = nullptr;
  PoiIndexState* sp = PoiIndex();
  if (request.admin < 0 || request.admin / 10000 > kMaxProvinceNumber || !sp || !sp->open || sp->admin.areas.empty())
    return 0;
  PoiIndexState& s = *sp;
  s.areaList.fill(tagMEKADAREAITEM{});
  if (request.keyword.empty()) return 0;
  const AreaKeyword keyword = MakeKeyword(s, request);
  if (keyword.empty()) return 0;
  const AreaSearch search(s, keyword);
  std::vector<Candidate> found;
  if (request.admin / 10000 == 0) {
    const int32_t score = search.Score(WholeName(Whole::kCountry, s.coding), "QG", kCountryPenalty, false);
    if (score >= 1) found.push_back({0, score, kCountryRecord, 0});
  }
  VisitAreas(s, request.admin, [&](int record, int32_t code) {
    const int32_t score = search.ScoreArea(s.admin.areas[static_cast<size_t>(record)]);
    if (score <= 0) return;
    found.push_back({0, score, record, code});
    if (found.size() == kAreaCandidates) KeepBest(&found);
  });
  // The selection sort of the candidate lists: equal scores come in the
  // order its swaps leave them.
  KeepBest(&found);
  ItemWriter writer(s, s.areaList.data(), s.areaList.size());
  for (const Candidate& c : found)
    if (c.poiNumber == kCountryRecord)
      writer.WholeArea(0, Whole::kCountry);
    else
      writer.Area(c.nameOffset, s.admin.areas[static_cast<size_t>(c.poiNumber)]);
  if (out) *out = s.areaList.data();
  return writer.count();
}

int32_t POI_AdareaNextCharSet(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiIndexState* sp = PoiIndex();
  if (!sp || sp->coding == Coding::kEnglish || request.admin < 0 || request.admin / 10000 > kMaxProvinceNumber ||
      !sp->open || request.keyword.empty())
    return 0;
  PoiIndexState& s = *sp;
  s.areaList.fill(tagMEKADAREAITEM{});
  const AreaKeyword keyword = MakeKeyword(s, request);
  if (keyword.empty()) return 0;
  std::vector<uint16_t> numbers;
  if (!keyword.initials) numbers = CodesToNumbers(s.dict, keyword.units);
  if (!keyword.initials && numbers.empty()) return 0;
  std::vector<uint32_t> counts(keyword.initials ? kLetters : s.dict.characters(), 0);
  int32_t matches = 0;
  // Counts the unit after an in-order match of the keyword in text.
  const auto countAfter = [&](const std::vector<uint16_t>& text, const std::vector<uint16_t>& key) {
    const MatchResult m = MatchCodesInOrder(text, key);
    if (m.score <= 0) return;
    ++matches;
    const size_t next = static_cast<size_t>(m.endPosition) + 1;
    if (next >= text.size()) return;
    if (keyword.initials) {
      if (text[next] >= 'A' && text[next] <= 'Z') ++counts[text[next] - 'A'];
    } else if (text[next] >= 1 && text[next] <= counts.size()) {
      ++counts[text[next] - 1u];
    }
  };
  const std::vector<uint16_t> letterKey(keyword.letters.begin(), keyword.letters.end());
  const auto letters = [](const std::string& text) { return std::vector<uint16_t>(text.begin(), text.end()); };
  if (request.admin / 10000 == 0) {
    if (keyword.initials)
      countAfter(letters("QG"), letterKey);
    else if (numbers.size() == 1)
      countAfter(CodesToNumbers(s.dict, GbkUnits(WholeName(Whole::kCountry, s.coding))), numbers);
  }
  VisitAreas(s, request.admin, [&](int record, int32_t) {
    const AdminArea& a = s.admin.areas[static_cast<size_t>(record)];
    if (keyword.initials)
      countAfter(letters(a.initials.substr(0, a.initials.find('\0'))), letterKey);
    else
      countAfter(ExpandCharNumbers(s.dict, a.name), numbers);
  });
  s.nextList.clear();
  if (matches > 0) {
    for (uint32_t k = 0; k < counts.size(); ++k) {
      if (keyword.initials)
        s.nextList.push_back(tagMEKNEXTCHAR{static_cast<uint16_t>('A' + k), 0, static_cast<int32_t>(counts[k])});
      else if (counts[k] > 0)
        s.nextList.push_back(tagMEKNEXTCHAR{NextCharUnit(s.dict.codeA[k]), 0, static_cast<int32_t>(counts[k])});
    }
    if (!keyword.initials) {
      // Sorted before the cut, so that the cut keeps the highest counts.
      if (s.nextList.size() > 1) SortPairsByCount(s.nextList.data(), 0, s.nextList.size() - 1);
      if (s.nextList.size() > kSearchResults) s.nextList.resize(kSearchResults);
    }
    if (count) *count = static_cast<int32_t>(s.nextList.size());
    if (list) *list = s.nextList.data();
  }
  // The next POI search does not take this keyword as its own.
  s.rememberedKeyword.clear();
  s.rememberedMatchCount = 0;
  s.lastKind = 0;
  return matches;
}
