// Next characters of crossing keywords: over the road names (kind 0, counted
// by dictionary character) or their initials (kind 2, the 26 letters), and
// over road-and-crossing-road pairs once the keyword runs past a road's
// name. The run flags every crossing it matched for the search that follows.
#include <algorithm>

#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr GbkCode kBar = 0xA3FC, kLeftParenthesis = 0xA3A8, kRightParenthesis = 0xA3A9;
constexpr size_t kCrossingLetters = 26;

class NextCrossingChars {
 public:
  NextCrossingChars(PoiIndexState& s, const SearchRequest& r)
      : s_(s), roads_(s), initials_(r.kindLow() == kKindInitials) {}

  int32_t Run(const SearchRequest& r) {
    std::vector<uint16_t> units;
    const uint16_t hyphen = initials_ ? kInitialsHyphen : kRoadHyphen;
    if (initials_) {
      std::string letters;
      std::vector<uint16_t> digits;
      DigitsToInitials(CopyUpper(r.keyword), &letters, &digits);
      units.assign(letters.begin(), letters.end());
    } else {
      units = GbkUnits(r.keyword);
    }
    const auto split = std::find(units.begin(), units.end(), hyphen);
    std::vector<uint16_t> whole;
    for (uint16_t u : units)
      if (u != hyphen) whole.push_back(u);
    if (whole.empty() || roads_.roads() == 0) return 0;
    const std::string remembered =
        initials_ ? std::string(whole.begin(), whole.end()) : CodesToBytes(whole);
    if (!s_.rememberedKeyword.empty() && s_.rememberedKeyword == remembered) return s_.rememberedMatchCount;
    // Forgotten while the run works, so that one cut short by memory is
    // never taken as answered.
    s_.rememberedKeyword.clear();
    std::fill(s_.matchFlags.begin(), s_.matchFlags.end(), 0);
    ResetCounts();
    std::vector<uint16_t> partA(units.begin(), split == units.end() ? units.begin() : split);
    if (!initials_) {
      // Dictionary numbers: a character the index does not know ends the run.
      whole = CodesToNumbers(s_.dict, whole);
      partA = CodesToNumbers(s_.dict, partA);
      barNumber_ = NumberOf(kBar);
      leftNumber_ = NumberOf(kLeftParenthesis);
      rightNumber_ = NumberOf(kRightParenthesis);
      if (whole.size() + (split == units.end() ? 0 : 1) != units.size()) return Remember(r, remembered, 0);
    }
    LoadTexts();
    int32_t matches = 0;
    for (int32_t road = 0; road < roads_.roads(); ++road) matches += MatchRoad(road, whole, partA);
    return Remember(r, remembered, matches);
  }

 private:
  // A separator's dictionary number (0: the dictionary lacks it).
  uint16_t NumberOf(GbkCode code) const {
    const std::vector<uint16_t> number = CodesToNumbers(s_.dict, {code});
    return number.empty() ? 0 : number[0];
  }
  bool IsParenthesis(uint16_t unit) const {
    return !initials_ && unit != 0 && (unit == leftNumber_ || unit == rightNumber_);
  }

  // The keyword matched side by side over more than one character in the
  // text after the name's left parenthesis.
  bool TightAfterParenthesis(const std::vector<uint16_t>& name, const std::vector<uint16_t>& whole) const {
    if (initials_ || leftNumber_ == 0) return false;
    const auto parenthesis = std::find(name.begin(), name.end(), leftNumber_);
    if (parenthesis == name.end()) return false;
    const MatchResult m = MatchCodesInOrder(std::vector<uint16_t>(parenthesis + 1, name.end()), whole);
    return m.matched > 1 && m.adjacency == kSideBySide;
  }

  void ResetCounts() {
    if (initials_) {
      s_.nextList.assign(kCrossingLetters, tagMEKNEXTCHAR{});
      for (size_t k = 0; k < kCrossingLetters; ++k) s_.nextList[k].code = static_cast<uint16_t>('A' + k);
    } else {
      s_.nextCounts.assign(s_.dict.characters(), 0);
      s_.nextList.clear();
    }
  }

  void Count(uint16_t unit, uint32_t times) {
    if (initials_) {
      if (unit >= 'A' && unit <= 'Z') s_.nextList[static_cast<size_t>(unit - 'A')].count += static_cast<int32_t>(times);
    } else if (unit >= 1 && unit <= s_.nextCounts.size()) {
      s_.nextCounts[unit - 1u] += times;
    }
  }

  void LoadTexts() {
    texts_.resize(static_cast<size_t>(roads_.roads()));
    for (int32_t road = 0; road < roads_.roads(); ++road) {
      if (initials_) {
        const std::string letters = POI_GetRoadInitials(road + 1);
        texts_[static_cast<size_t>(road)].assign(letters.begin(), letters.end());
      } else {
        texts_[static_cast<size_t>(road)] = ExpandCharNumbers(s_.dict, POI_GetRoadName(road + 1));
      }
    }
  }

  void Flag(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < s_.matchFlags.size()) s_.matchFlags[static_cast<size_t>(index)] = kMatchedFlag;
  }

  bool PassesDistrict(const Crossing& c) const {
    return s_.districtSlot == 0 || c.district == 0 || c.district == s_.districtSlot;
  }

  int32_t MatchRoad(int32_t road, const std::vector<uint16_t>& whole, const std::vector<uint16_t>& partA) {
    int32_t first = 0, count = 0;
    if (!roads_.CrossingsOf(road, &first, &count) || count == 0) return 0;
    const std::vector<uint16_t>& name = texts_[static_cast<size_t>(road)];
    const MatchResult m = MatchCodesInOrder(name, partA.empty() ? whole : partA);
    const size_t e = static_cast<size_t>(m.endPosition + 1);
    // Initials take the rules of names (a match anywhere in the initials, not
    // only one covering them): the search on the remembered keyword offers
    // only the crossings flagged here, so they must be those a fresh search finds.
    if (partA.empty() && m.score > 0) {
      for (int32_t k = 0; k < count; ++k) Flag(first + k);
      const bool atEnd = e == name.size() || (!initials_ && name[e] == barNumber_);
      const bool beforeParenthesis =
          e < name.size() && IsParenthesis(name[e]) && m.matched > 1 && m.adjacency == kSideBySide;
      if ((whole.size() > 1 && atEnd) || beforeParenthesis) {
        for (int32_t k = 0; k < count; ++k) {
          Crossing c;
          if (roads_.At(first + k, &c) && c.otherRoad < texts_.size() && !texts_[c.otherRoad].empty())
            Count(texts_[c.otherRoad][0], 1);
        }
      } else if (e < name.size()) {
        Count(name[e], static_cast<uint32_t>(count));
      }
      return count;
    }
    const bool runsOn = partA.empty() && ((m.matched > 0 && (e == name.size() || (!initials_ && name[e] == barNumber_))) ||
                                          TightAfterParenthesis(name, whole));
    if (!(m.score > 0 && !partA.empty()) && !runsOn) return 0;
    int32_t matches = 0;
    for (int32_t k = 0; k < count; ++k) {
      Crossing c;
      if (!roads_.At(first + k, &c) || !PassesDistrict(c) || c.otherRoad >= texts_.size()) continue;
      std::vector<uint16_t> joined = name;
      joined.insert(joined.end(), texts_[c.otherRoad].begin(), texts_[c.otherRoad].end());
      if (joined.size() > kMaxPairUnits) joined.resize(kMaxPairUnits);
      const MatchResult p = MatchCodesInOrder(joined, whole);
      if (p.score <= 0) continue;
      ++matches;
      Flag(first + k);
      const size_t after = static_cast<size_t>(p.endPosition + 1);
      if (after < joined.size()) Count(joined[after], 1);
    }
    return matches;
  }

  int32_t Remember(const SearchRequest& r, const std::string& keyword, int32_t matches) {
    if (!initials_ && matches > 0) BuildNextCharList(s_);
    s_.rememberedKeyword = keyword;
    s_.rememberedMatchCount = matches;
    s_.lastKind = static_cast<int16_t>(r.kindLow());
    s_.lastCategory = r.category;
    return matches;
  }

  PoiIndexState& s_;
  RoadList roads_;
  bool initials_;
  uint16_t barNumber_ = 0, leftNumber_ = 0, rightNumber_ = 0;
  std::vector<std::vector<uint16_t>> texts_;
};

}  // namespace

int32_t NextCharsOfCrossings(PoiIndexState& s, const SearchRequest& r) {
  if (!s.open || POI_SelectArea(r.admin, kModeRoads) == kSelectFailed) return 0;
  return NextCrossingChars(s, r).Run(r);
}

}  // namespace poi
