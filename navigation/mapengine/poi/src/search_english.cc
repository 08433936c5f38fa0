// The single-byte coding's searches by name (kind 0) and by address (kind
// 5): every entry whose English name or address holds the keyword's words.
#include <algorithm>
#include <cctype>

#include "poi/dictionary.h"
#include "poi/english_keyword.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"

namespace poi {
namespace {

constexpr size_t kEnglishTextBytes = 128;
// A match covering the whole text earns the bonus only from this keyword length on, so a
// two-letter keyword equal to a two-letter name scores as an ordinary match.
constexpr int kWholeWordsMinLength = 3;
constexpr int kNameTightFactor = 4, kAddressTightFactor = 8;

}  // namespace

EnglishKeyword::EnglishKeyword(const AreaState& s, const std::string& keyword)
    : s_(s), words_(SplitEnglishWords(keyword, false, kEnglishTextBytes)) {
  // Room for the longest name and its text, sized once: the scans decode into it text after text.
  numbers_.reserve(kMaxNameChars);
  text_.reserve(kEnglishTextBytes);
}

EnglishKeyword::Scored EnglishKeyword::MatchAt(const std::vector<uint8_t>& names, size_t offset, size_t n) const {
  NameNumbersInto(names, offset, n, &numbers_);
  return Match(numbers_.data(), numbers_.size());
}

// Decodes into the shared buffer text_, overwriting the previous text even though the method is
// const, so one key must not serve two threads at once.
EnglishKeyword::Scored EnglishKeyword::Match(const uint16_t* numbers, size_t count) const {
  Scored out;
  DecodeEnglishPlainInto(s_.dict, numbers, count, kEnglishTextBytes, &text_);
  std::transform(text_.begin(), text_.end(), text_.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  out.textLength = static_cast<int>(text_.size());
  // A text shorter than the keyword cannot hold it, so the word match is spared.
  if (out.textLength < length()) return out;
  const WordMatch m = MatchWords(text_, words_);
  if (m.score <= 0) return out;
  out.value = m.score;
  out.whole = m.matchedLength == out.textLength && length() >= kWholeWordsMinLength;
  return out;
}

int32_t SearchNameEnIn(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  // Cleared ahead of the early returns, so that a search that fails or is stopped leaves no
  // earlier results counted.
  set.main().resultCount = 0;
  if (!s.open || set.stopped() || set.SelectNames(r.admin) == kSelectFailed || set.stopped()) return 0;
  if (s.names.empty()) return set.user() ? 0 : ScanBlocks(set.main(), r);
  const EnglishKeyword key(s, r.keyword);
  const int n = key.length();
  CandidateList list(set.main());
  int32_t matches = 0;
  size_t offset = 0;
  for (size_t i = 0; i < s.flagWords.size(); ++i) {
    const PoiFlags f(s.flagWords[i]);
    const size_t here = offset;
    // Names lie back to back at two bytes a character, so the offset must advance before any skip
    // below. After names of 3 and 5 characters the third starts at byte 16.
    offset += 2 * static_cast<size_t>(f.nameLength());
    if (n == 0) {  // the first 512 entries, in index order
      if (list.size() == kSearchResults) break;
      list.Offer(Candidate{0, kListedScore, static_cast<int32_t>(i), static_cast<int32_t>(here)}, true);
      ++matches;
      continue;
    }
    if (s.districtSlot != 0 && f.district() != s.districtSlot) continue;
    const EnglishKeyword::Scored m = key.MatchAt(s.names, here, static_cast<size_t>(f.nameLength()));
    if (m.value <= 0) continue;
    ++matches;
    const int32_t score = m.value + (m.whole ? kWholeNameBonus : 0);
    // With a 5-byte keyword a name of up to 20 bytes can be tight, a longer one cannot.
    const bool tight = m.value > kScoreGapped && m.textLength <= kNameTightFactor * n;
    // A refused offer ends the scan, so the returned count covers only the entries reached.
    if (!list.Offer(Candidate{0, score, static_cast<int32_t>(i), static_cast<int32_t>(here)}, tight)) break;
  }
  // A stopped search still returns its count but delivers nothing and leaves lastCategory as it
  // was.
  if (s.stop == 1) return matches;
  list.Settle();
  if (list.size() > 0) DeliverCandidates(set, r, n, list.size());
  s.lastCategory = r.category;
  return matches;
}

int32_t SearchAddressEnIn(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  set.main().resultCount = 0;
  if (!s.open || set.stopped() || set.SelectNames(r.admin) == kSelectFailed || set.stopped()) return 0;
  const EnglishKeyword key(s, r.keyword);
  const int n = key.length();
  // Unlike the name search, an empty keyword lists nothing here.
  if (n == 0) return 0;
  return SearchAreaAddresses(set, r, n, kAddressTightFactor * n, [&key](const uint16_t* address, size_t count) {
    const EnglishKeyword::Scored m = key.Match(address, count);
    // The text length is taken off the ranking score, so of two equal matches the shorter address
    // ranks higher: a value of 100 gives 70 at 30 bytes and 60 at 40.
    return AddressScore{m.value, m.value - m.textLength + (m.whole ? kWholeNameBonus : 0), m.textLength};
  });
}

int32_t SearchByNameEn(PoiIndexState& s, const SearchRequest& r) { return SearchNameEnIn(SearchSet::Main(s), r); }

int32_t SearchByAddressEn(PoiIndexState& s, const SearchRequest& r) {
  return SearchAddressEnIn(SearchSet::Main(s), r);
}

}  // namespace poi
