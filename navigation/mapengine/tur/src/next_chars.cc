// Next-character sets: which characters follow a partly typed keyword in
// the sight names of a city, with how many names each follows it in.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modules/tur.h"
#include "tur/search.h"
#include "tur/tour_state.h"

namespace tur {
namespace {

constexpr int32_t kOneCityProvinceCodes[] = {110000, 120000, 310000, 810000, 820000};

// The sight names of a city's block: one level's, or every level's for code 0.
bool LoadNames(TourState* s, int32_t area, int32_t code) {
  if (std::find(std::begin(kOneCityProvinceCodes), std::end(kOneCityProvinceCodes), area) !=
      std::end(kOneCityProvinceCodes))
    area += kCityStep;  // their one city
  if (area / kCityStep % kCityStep == 0 || area < 0) return false;
  if (s->nameListValid && s->nameListArea == area && s->nameListCode == code) return true;
  s->nameListValid = false;
  s->nameList.clear();
  const comm::DataFile* file = nullptr;
  uint64_t at = 0;
  AreaBlock block;
  if (!FindCityBlock(s, area, &file, &at) || !ReadAreaBlock(*file, at, &block)) return false;
  const int32_t level = code / kLevelStep;
  for (size_t e = 0; e < kLevelLists; ++e) {
    const LevelEntry& entry = block.levels[e];
    if (entry.count == 0 || (code != 0 && entry.level != level)) continue;
    std::vector<Sight> sights;
    ReadLevelList(*file, entry, &sights);
    for (Sight& sight : sights) {
      if (code == 0 && s->nameList.size() >= block.total) break;  // room for the head's total
      s->nameList.push_back({std::move(sight.name), int16_t(entry.level * kLevelStep)});
    }
    if (code != 0) break;
  }
  s->nameListValid = true;
  s->nameListArea = area;
  s->nameListCode = code;
  return true;
}

// Character ids 1..N of the keyword (the last equal table entry wins); false
// when a character is not in the table.
bool KeywordIds(const TourIndex& index, const std::string& keyword, std::vector<uint16_t>* ids) {
  for (size_t i = 0; i + 1 < keyword.size(); i += 2) {
    const uint16_t code = uint16_t(uint8_t(keyword[i]) | uint8_t(keyword[i + 1]) << 8);
    uint16_t found = 0;
    for (size_t c = 0; c < index.gbk.size(); ++c)
      if (index.gbk[c] == code) found = uint16_t(c + 1);
    if (found == 0) return false;
    ids->push_back(found);
  }
  return true;
}

std::vector<uint16_t> Expand(const TourIndex& index, const Ids& ids) {
  std::vector<uint16_t> characters;
  for (uint16_t id : ids) {
    if (id >= 1 && id <= index.characterCount) {
      characters.push_back(id);
    } else if (id > index.characterCount && id - index.characterCount - 1u < index.words.size()) {
      for (uint16_t c : index.words[id - index.characterCount - 1])
        if (c >= 1 && c <= index.characterCount) characters.push_back(c);
    }
  }
  return characters;
}

constexpr size_t kNoMatch = SIZE_MAX;

// Where the name goes on after the keyword's characters found in order,
// each after the one before; kNoMatch when one is missing.
size_t AfterMatch(const std::vector<uint16_t>& keyword, const std::vector<uint16_t>& characters) {
  size_t at = 0;
  for (uint16_t k : keyword) {
    while (at < characters.size() && characters[at] != k) ++at;
    if (at == characters.size()) return kNoMatch;
    ++at;
  }
  return at;
}

}  // namespace
}  // namespace tur

int TUR_GetChnNextCharSet(tagMEKTOURSEARCH condition, tagMEKNEXTCHAR** list) {
  using namespace tur;
  auto* count = static_cast<int32_t*>(condition.out);
  if (count != nullptr) *count = 0;
  if (list != nullptr) *list = nullptr;
  TourState* s = Active();
  const size_t keywordBytes = condition.keyword == nullptr ? 0 : strnlen(condition.keyword, kMaxKeywordBytes);
  if (s == nullptr || keywordBytes < 2 || !LoadNames(s, condition.areaCode, condition.code)) return 0;
  std::vector<uint16_t> keyword;
  if (!KeywordIds(s->index, std::string(condition.keyword, keywordBytes), &keyword)) return 0;
  std::vector<int32_t> counters(s->index.characterCount + 1, 0);
  int names = 0;
  for (const SightName& name : s->nameList) {
    const std::vector<uint16_t> characters = Expand(s->index, name.ids);
    const size_t after = AfterMatch(keyword, characters);
    if (after == kNoMatch) continue;
    ++names;
    if (after < characters.size()) ++counters[characters[after]];
  }
  if (names == 0) return 0;
  s->nextChars.clear();
  for (size_t c = 1; c < counters.size(); ++c)
    if (counters[c] > 0) s->nextChars.push_back({s->index.gbk[c - 1], 0, counters[c]});
  SortLargestFirst(&s->nextChars, [](const tagMEKNEXTCHAR& e) { return e.count; });
  if (s->nextChars.size() > kMaxNextChars) s->nextChars.resize(kMaxNextChars);
  if (count != nullptr) *count = int32_t(s->nextChars.size());
  if (list != nullptr) *list = s->nextChars.empty() ? nullptr : s->nextChars.data();
  return names;
}
