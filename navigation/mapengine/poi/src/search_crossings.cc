// The crossing cores: by road names (kind 0, GBK characters; kind 2, their
// initials), around the point (kind 4) and the whole list (other kinds).
// A keyword "road A－road B" (the full-width hyphen, or '-' among initials)
// finds road A's crossings with a road B of that name; without the hyphen a
// keyword finds the crossings of every road whose name holds it, or of the
// road-and-crossing-road pairs it runs on into. In the single-byte coding
// the name search and a keyword around the point match the keyword's words
// in the English road names; initials and the whole list are those of the
// two-byte coding, the records named in English.
#include <algorithm>
#include <iterator>

#include "comm/geometry.h"
#include "poi/candidates.h"
#include "poi/crossings.h"
#include "poi/dictionary.h"
#include "poi/keyword.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr GbkCode kLeftParenthesis = 0xA3A8;
// English road names and their pairs, at most this many bytes.
constexpr size_t kEnglishRoadBytes = 128;
constexpr int32_t kRememberedScore = 1000;

// The keyword as units: GBK codes, or initial letters one a unit.
struct CrossingKeyword {
  explicit CrossingKeyword(const SearchRequest& r) {
    const bool initials = r.kindLow() == kKindInitials || (r.kindLow() == kKindAround && r.keywordType == kKindInitials);
    std::vector<uint16_t> units;
    uint16_t hyphen = kRoadHyphen;
    if (initials) {
      std::string letters;
      std::vector<uint16_t> digits;
      DigitsToInitials(CopyUpper(r.keyword), &letters, &digits);
      hasDigits = !digits.empty();
      units.assign(letters.begin(), letters.end());
      hyphen = kInitialsHyphen;
    } else {
      units = GbkUnits(r.keyword);
    }
    const auto split = std::find(units.begin(), units.end(), hyphen);
    if (split != units.end()) partA.assign(units.begin(), split);
    for (uint16_t u : units)
      if (u != hyphen) whole.push_back(u);
    byInitials = initials;
  }
  // The single-byte coding's keyword: words split at blanks and '-', the
  // words before the first '-' making part A.
  void TakeWords(const std::string& keyword) {
    words = SplitEnglishWords(keyword, true, kEnglishRoadBytes);
    const size_t dash = keyword.find('-');
    wordsA = dash == std::string::npos ? EnglishWords{} : SplitEnglishWords(keyword.substr(0, dash), true, kEnglishRoadBytes);
    whole.assign(words.text.begin(), words.text.end());
    partA.assign(wordsA.text.begin(), wordsA.text.end());
  }
  bool byInitials = false;
  bool hasDigits = false;
  std::vector<uint16_t> whole, partA;
  EnglishWords words, wordsA;
};

class CrossingSearch {
 public:
  CrossingSearch(PoiIndexState& s, const SearchRequest& r)
      : s_(s),
        r_(r),
        roads_(s),
        keyword_(r),
        around_(r.kindLow() == kKindAround),
        words_(s.coding == Coding::kEnglish && !keyword_.byInitials && (r.kindLow() == kKindName || around_)),
        box_(r.radius) {
    if (words_) keyword_.TakeWords(r.keyword);
  }

  int32_t Run() {
    const int kind = r_.kindLow();
    const bool listing = kind != kKindName && kind != kKindInitials && !around_;
    if ((!listing && !around_ && keyword_.whole.empty()) || s_.stop == 1 || roads_.roads() == 0)
      return 0;
    s_.resultCount = 0;
    LoadTexts();
    int32_t found = 0;
    if (listing) {
      found = ListAll();
    } else {
      const bool remembered =
          !around_ && !words_ && !s_.rememberedKeyword.empty() && RememberedKeyword() == keyword_.whole;
      for (int32_t road = 0; road < roads_.roads(); ++road)
        found += words_ ? MatchRoadWords(road) : remembered ? OfferFlagged(road) : MatchRoad(road);
    }
    Finish(listing);
    s_.lastKind = static_cast<int16_t>(kind);
    s_.lastCategory = r_.category;
    return listing ? s_.resultCount : found;
  }

 private:
  void LoadTexts() {
    texts_.resize(static_cast<size_t>(roads_.roads()));
    for (int32_t road = 0; road < roads_.roads(); ++road) {
      if (words_) {
        std::string text = DecodeEnglishPlain(s_.dict, POI_GetRoadName(road + 1), kEnglishRoadBytes);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        texts_[static_cast<size_t>(road)].assign(text.begin(), text.end());
      } else if (keyword_.byInitials) {
        const std::string letters = POI_GetRoadInitials(road + 1);
        texts_[static_cast<size_t>(road)].assign(letters.begin(), letters.end());
      } else {
        texts_[static_cast<size_t>(road)] = DecodeCodes(s_.dict, POI_GetRoadName(road + 1));
      }
    }
  }

  std::vector<uint16_t> RememberedKeyword() const {
    if (!keyword_.byInitials) return GbkUnits(s_.rememberedKeyword);
    return std::vector<uint16_t>(s_.rememberedKeyword.begin(), s_.rememberedKeyword.end());
  }

  bool PassesDistrict(const Crossing& c) const {
    return s_.districtSlot == 0 || c.district == 0 || c.district == s_.districtSlot;
  }

  // Offers a crossing of a road with a score; the number offered (0 or 1).
  int32_t Offer(int32_t index, int32_t road, int32_t score) {
    Crossing c;
    if (!roads_.At(index, &c) || !PassesDistrict(c)) return 0;
    int32_t key = 0;
    if (around_) {
      key = BoxDistance(r_.x, r_.y, c.x, c.y, box_.halfX, box_.halfY);
      if (key == 0) return 0;
    }
    // Around the point the box distance is the score the array is sorted by.
    s_.candidates[held_++] = around_ ? Candidate{score, key, index, road} : Candidate{0, score, index, road};
    if (held_ == kSearchCandidates) {
      Sort();
      held_ = kSearchResults;
      cut_ = true;
    }
    return 1;
  }

  // Around the point nearest first, else the best match first.
  void Sort() {
    if (around_)
      SortCandidatesUp(s_.candidates.data(), 0, held_ - 1);
    else
      SortCandidatesDown(s_.candidates.data(), 0, held_ - 1);
  }

  int32_t ListAll() {
    int32_t offered = 0;
    for (int32_t road = 0; road < roads_.roads() && held_ < kSearchCandidates; ++road) {
      int32_t first = 0, count = 0;
      if (!roads_.CrossingsOf(road, &first, &count)) continue;
      for (int32_t k = 0; k < count && held_ < kSearchCandidates; ++k) {
        Crossing c;
        if (!roads_.At(first + k, &c) || !PassesDistrict(c)) continue;
        s_.candidates[held_++] = Candidate{0, kListedScore, first + k, road};
        ++offered;
      }
    }
    return offered;
  }

  int32_t OfferFlagged(int32_t road) {
    int32_t first = 0, count = 0, found = 0;
    if (!roads_.CrossingsOf(road, &first, &count)) return 0;
    const int32_t score = kRememberedScore - static_cast<int32_t>(texts_[static_cast<size_t>(road)].size());
    for (int32_t k = 0; k < count; ++k)
      if (static_cast<size_t>(first + k) < s_.matchFlags.size() && (s_.matchFlags[static_cast<size_t>(first + k)] & kMatchedFlag))
        found += Offer(first + k, road, score);
    return found;
  }

  // Every crossing of a road (around the point without a keyword).
  int32_t OfferAll(int32_t road, int32_t first, int32_t count) {
    int32_t found = 0;
    for (int32_t k = 0; k < count; ++k) found += Offer(first + k, road, kListedScore);
    return found;
  }

  // A road's crossings by its name alone, or pair by pair.
  int32_t MatchRoad(int32_t road) {
    int32_t first = 0, count = 0;
    if (!roads_.CrossingsOf(road, &first, &count) || count == 0) return 0;
    if (keyword_.whole.empty()) return OfferAll(road, first, count);
    const std::vector<uint16_t>& name = texts_[static_cast<size_t>(road)];
    int32_t found = 0;
    bool pairs = false;
    if (!keyword_.partA.empty()) {
      pairs = MatchCodesInOrder(name, keyword_.partA).score > 0;
    } else {
      const MatchResult m = MatchCodesInOrder(name, keyword_.whole);
      if (m.score > 0) {
        for (int32_t k = 0; k < count; ++k) found += Offer(first + k, road, m.score);
        return found;
      }
      const size_t after = static_cast<size_t>(m.endPosition + 1);
      pairs = (m.matched > 0 && (after == name.size() || (!keyword_.byInitials && after < name.size() &&
                                                           name[after] == kLeftParenthesis))) ||
              (!keyword_.byInitials && RunsOnBesideParenthesis(name));
    }
    if (!pairs) return 0;
    for (int32_t k = 0; k < count; ++k) {
      Crossing c;
      if (!roads_.At(first + k, &c) || c.otherRoad >= texts_.size()) continue;
      std::vector<uint16_t> joined = name;
      joined.insert(joined.end(), texts_[c.otherRoad].begin(), texts_[c.otherRoad].end());
      if (joined.size() > kMaxPairUnits) joined.resize(kMaxPairUnits);
      const int32_t t = MatchCodesInOrder(joined, keyword_.whole).score;
      if (t > 0) found += Offer(first + k, road, t);
    }
    return found;
  }

  // A name with a part in parentheses: the keyword starts side by side over
  // more than one character in the text before the left parenthesis or in
  // the text after it, and may run on into a crossing road's name.
  bool RunsOnBesideParenthesis(const std::vector<uint16_t>& name) const {
    const auto parenthesis = std::find(name.begin(), name.end(), kLeftParenthesis);
    if (parenthesis == name.end()) return false;
    for (const std::vector<uint16_t>& part :
         {std::vector<uint16_t>(name.begin(), parenthesis), std::vector<uint16_t>(parenthesis + 1, name.end())}) {
      const MatchResult m = MatchCodesInOrder(part, keyword_.whole);
      if (m.matched > 1 && m.adjacency == kSideBySide) return true;
    }
    return false;
  }

  // The single-byte coding: the keyword's words in a road's English name,
  // or in the name followed by a crossing road's.
  int32_t MatchRoadWords(int32_t road) {
    int32_t first = 0, count = 0;
    if (!roads_.CrossingsOf(road, &first, &count) || count == 0) return 0;
    if (keyword_.whole.empty()) return OfferAll(road, first, count);
    const std::vector<uint16_t>& units = texts_[static_cast<size_t>(road)];
    const std::string name(units.begin(), units.end());
    int32_t found = 0;
    if (keyword_.wordsA.text.empty()) {
      const WordMatch m = MatchWords(name, keyword_.words);
      if (m.score > 0) {
        for (int32_t k = 0; k < count; ++k) found += Offer(first + k, road, m.score);
        return found;
      }
    } else if (MatchWords(name, keyword_.wordsA).score <= 0) {
      return 0;
    }
    // A pair counts when the keyword runs from this road's name into the
    // other's, not when it lies in the other's name alone (that road finds
    // the crossing itself).
    const EnglishWords& words = keyword_.words;
    const std::string firstWord = words.text.substr(0, words.ends.empty() ? 0 : words.ends[0]);
    for (int32_t k = 0; k < count; ++k) {
      Crossing c;
      if (!roads_.At(first + k, &c) || c.otherRoad >= texts_.size()) continue;
      // The two names as the keyword holds them: as words after "A-", run
      // together when its blanks were dropped.
      std::string joined = keyword_.wordsA.text.empty() ? name : name + " ";
      joined.append(texts_[c.otherRoad].begin(), texts_[c.otherRoad].end());
      if (joined.size() > kEnglishRoadBytes) joined.resize(kEnglishRoadBytes);
      const int32_t t = MatchWords(joined, keyword_.words).score;
      if (t > 0 && joined.find(firstWord) < name.size()) found += Offer(first + k, road, t);
    }
    return found;
  }

  // An initials keyword with digits keeps, around a point, only the
  // crossings whose name holds them as full-width digits (as digits in the
  // English names of the single-byte coding).
  bool HoldsDigits(const tagMEKPOI& p) const {
    if (s_.coding == Coding::kEnglish) {
      std::string digits;
      std::copy_if(r_.keyword.begin(), r_.keyword.end(), std::back_inserter(digits),
                   [](char c) { return c >= '0' && c <= '9'; });
      return MatchBytesInOrder(p.name, digits).score > 0;
    }
    std::string letters;
    std::vector<uint16_t> digits;
    DigitsToInitials(CopyUpper(r_.keyword), &letters, &digits);
    return MatchCodesInOrder(GbkUnits(p.name), digits).score > 0;
  }

  void Finish(bool listing) {
    if (held_ == 0 || s_.stop == 1) return;
    if (!listing && (held_ > 1 || (cut_ && held_ != kSearchResults))) Sort();
    BuildCrossingRecords(s_, static_cast<int>(std::min(held_, kSearchResults)));
    int32_t kept = 0;
    for (int32_t k = 0; k < s_.resultCount; ++k) {
      tagMEKPOI& p = s_.results[static_cast<size_t>(k)];
      if (r_.hasPoint()) p.distance = COMM_CalcDistance(r_.x, r_.y, p.x, p.y);
      if (around_) {
        if (p.distance > r_.radius || (keyword_.byInitials && keyword_.hasDigits && !HoldsDigits(p))) continue;
        if (keyword_.whole.empty()) p.score = 0;
      }
      s_.results[static_cast<size_t>(kept++)] = p;
    }
    s_.resultCount = kept;
    if (kept > 0 && s_.stop != 1 && r_.result) r_.result(s_.results.data(), kept);
  }

  PoiIndexState& s_;
  const SearchRequest& r_;
  RoadList roads_;
  CrossingKeyword keyword_;
  bool around_;
  bool words_;  // the single-byte coding's name search
  RadiusBox box_;
  std::vector<std::vector<uint16_t>> texts_;
  size_t held_ = 0;
  bool cut_ = false;
};

}  // namespace

int32_t SearchCrossings(PoiIndexState& s, const SearchRequest& r) {
  if (!s.open || POI_SelectArea(r.admin, kModeRoads) == kSelectFailed) return 0;
  return CrossingSearch(s, r).Run();
}

}  // namespace poi
