/*
 * Scores how well a POI name matches a typed keyword and marks the matched name positions in a bit
 * mask. The exported function picks the way by the index's coding: English text is split into
 * lower-case words that are sought in order, other text is compared unit by unit, as single bytes
 * or as two-byte characters after widening. Either way a match starts from a class score, adjacent
 * or gapped, and loses points as the name gets longer, while a failed match scores 0. The matchers
 * keep no state between calls.
 */
#include "poi/keyword.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "poi/poi_state.h"

namespace poi {
namespace {

// Text stops growing at 256 - 2 = 254 bytes, so every word end fits the uint8_t it is stored in. A
// larger limit would wrap the ends.
constexpr size_t kMaxWordText = 256;  // word ends are single bytes
constexpr int32_t kNameLengthWeight = 13;
constexpr int32_t kWordNameWeight = 3;
constexpr int32_t kCompleteMatch = 32000;
constexpr size_t kAbbreviationBytes = 17;

struct Abbreviation {
  const char* shortForm;
  const char* fullWord;
};
// The short forms are compared before lower-casing, so RD becomes road while rd and Rd stay as
// typed.
constexpr Abbreviation kAbbreviations[] = {
    {"RD", "road"}, {"BLVD", "boulevard"}, {"LN", "lane"}, {"CT", "court"}, {"HTS", "heights"}};
static_assert(sizeof("boulevard") <= kAbbreviationBytes, "abbreviation table entries are 17 bytes");

bool IsWordSeparator(char c) { return c == ' ' || c == '(' || c == ')'; }
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Full-width letters of GBK: the code less 0xA380 is the ASCII letter, so 0xA3C1 gives 0x41, which
// is A.
bool IsWideLetter(uint16_t u) { return (u >= 0xA3C1 && u <= 0xA3DA) || (u >= 0xA3E1 && u <= 0xA3FA); }
bool IsWideDigit(uint16_t u) { return u >= 0xA3B0 && u <= 0xA3B9; }

// Type 7: single-byte (2) or two-byte (0) by what the keyword holds.
int DecideKeywordType(int32_t category, const std::string& keyword) {
  const bool crossing = category == kCrossingKeywordCategory;
  bool letters = false, digits = false, others = false;
  for (char ch : keyword) {
    const uint8_t c = static_cast<uint8_t>(ch);
    // For the crossing category a space or hyphen counts as a letter, so 12-3 is single-byte
    // there; elsewhere the hyphen falls to others and, beside digits, makes it two-byte.
    if (crossing && (c == ' ' || c == '-')) {
      letters = true;
    } else if (IsAsciiLetter(c)) {
      letters = true;
    } else if (c == '(' || c == ')') {
      letters = others = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
    } else {
      others = true;
    }
  }
  // Plain ASCII: A12 and an empty keyword are single-byte, but digits alone such as 120 are
  // two-byte.
  if (!others) return letters || !digits ? kKeywordNarrow : kKeywordWide;
  // Parentheses always end here, as they set both marks. So does GBK text whose second byte falls
  // among the ASCII letters.
  if (letters || digits) return kKeywordWide;
  if (keyword.size() == 1) return kKeywordNarrow;
  if (keyword.size() % 2 != 0) return kKeywordWide;
  bool wideLetters = false, wideDigits = false;
  for (uint16_t u : GbkUnits(keyword)) {
    if (IsWideLetter(u)) wideLetters = true;
    else if (IsWideDigit(u)) wideDigits = true;
    else if (!(crossing && (u == 0xA1A1 || u == 0xA3AD))) return kKeywordWide;
  }
  // Same rule as for ASCII: full-width digits alone stay two-byte.
  return wideLetters || !wideDigits ? kKeywordNarrow : kKeywordWide;
}

// Word w of a split keyword; empty when a cut output left nothing of it.
std::string_view WordAt(const EnglishWords& words, size_t w) {
  // Ends are exclusive and one separator byte lies between words: for "nanjing road" they are 7
  // and 12, so word 1 starts at 8. The clamps turn words lost to a cut into empty ones.
  const size_t end = std::min<size_t>(words.ends[w], words.text.size());
  const size_t start = std::min<size_t>(w == 0 ? 0 : words.ends[w - 1] + 1u, end);
  return std::string_view(words.text).substr(start, end - start);
}

// Takes keyword units left to right, each at its first occurrence after the last, and sets bit i
// for name unit i. Both sides are cut to the mask's reach, so units beyond it are not compared.
template <typename Unit>
MatchInfo MatchUnitsWithMask(const std::vector<Unit>& keyword, const std::vector<Unit>& name) {
  MatchInfo info;
  size_t a = keyword.size(), b = name.size();
  if (b < a || a == 0) return info;
  a = std::min(a, kMatchMaskUnits);
  b = std::min(b, kMatchMaskUnits);
  size_t from = 0, last = 0;
  bool gapped = false, lookedBack = false;
  for (size_t k = 0; k < a; ++k) {
    const auto hit = std::find(name.begin() + static_cast<std::ptrdiff_t>(from),
                               name.begin() + static_cast<std::ptrdiff_t>(b), keyword[k]);
    if (hit == name.begin() + static_cast<std::ptrdiff_t>(b)) {
      // The mask may still hold bits of units found before the failure; judge a match by the
      // score.
      info.score = 0;
      return info;
    }
    const size_t p = static_cast<size_t>(hit - name.begin());
    if (k > 0 && p != last + 1) {
      // Once: the previous keyword unit may also stand right before this match.
      if (!lookedBack && name[p - 1] == keyword[k - 1]) {
        // The greedy walk may have taken too early a unit. For ab in axab it takes a at 0 and b at
        // 3; since a also stands at 2, bit 0 moves to bit 2 and the match counts as adjacent.
        info.mask &= ~(1u << last);
        info.mask |= 1u << (p - 1);
      } else {
        gapped = true;
      }
      lookedBack = true;
    }
    info.mask |= 1u << p;
    last = p;
    from = p + 1;
  }
  int32_t cls = kScoreAdjacent;
  if (gapped && a > 1) {
    // A second chance for a gapped match: does the whole keyword stand right before the last hit?
    // For abc in axabxabc the last hit is 7, units 5 to 7 fit, and the mask is rebuilt from them.
    // The first test keeps the indexes from going below 0.
    bool together = last + 1 >= a;
    for (size_t i = 0; together && i + 1 < a; ++i) together = name[last - 1 - i] == keyword[a - 2 - i];
    if (together) {
      info.mask = 0;
      for (size_t i = last + 1 - a; i <= last; ++i) info.mask |= 1u << i;
    } else {
      cls = kScoreGapped;
    }
  }
  // In that example the deduction is 7 + 13 * 8 = 111. One more name unit costs as much as a match
  // ending 13 units later.
  info.score = cls - static_cast<int32_t>(last) - kNameLengthWeight * static_cast<int32_t>(b);
  // With equal lengths, a match in order means the compared units are identical. One- and two-unit
  // keywords get no bonus.
  if (a == b && a > 2) info.score += kCompleteMatch;
  return info;
}

}  // namespace

// Gives the lower-case words joined by single separators, and the exclusive end of each: "Nanjing
// RD" becomes "nanjing road" with ends 7 and 12. Input stops at a zero byte.
EnglishWords SplitEnglishWords(const std::string& keyword, bool hyphenSeparates, size_t size) {
  EnglishWords out;
  size = std::min(size, kMaxWordText);
  const auto endsWord = [&](char c) { return c == ' ' || (hyphenSeparates && c == '-'); };
  std::vector<std::pair<std::string, char>> words;  // word and the character that ended it
  for (size_t i = 0; i < keyword.size() && keyword[i] != '\0';) {
    size_t j = i;
    while (j < keyword.size() && keyword[j] != '\0' && !endsWord(keyword[j])) ++j;
    // Repeated separators yield empty pieces, which are dropped here.
    if (j > i) words.emplace_back(keyword.substr(i, j - i), j < keyword.size() ? keyword[j] : '\0');
    i = j + 1;
  }
  for (size_t w = 0; w < words.size(); ++w) {
    std::string word = words[w].first;
    for (const Abbreviation& a : kAbbreviations)
      if (word == a.shortForm) word = a.fullWord;
    // Room stays for a separator and the final zero.
    for (char c : word)
      if (size >= 2 && out.text.size() + 2 < size) out.text.push_back(Lower(c));
    // Once the text is full, later words get the same end as the one before, and WordAt answers
    // them as empty.
    out.ends.push_back(static_cast<uint8_t>(out.text.size()));
    if (w + 1 < words.size() && size >= 2 && out.text.size() + 2 < size)
      out.text.push_back(words[w].second == '-' ? '-' : ' ');
  }
  return out;
}

// Keyword words are lower case and the comparison is exact, so the text must be lowered by the
// caller. All words must occur in order, though each may start inside a text word.
WordMatch MatchWords(const std::string& text, const EnglishWords& keyword) {
  WordMatch result;
  const int32_t length = static_cast<int32_t>(text.size());
  size_t rest = 0;
  int32_t previousEnd = -1, matched = 0;
  bool close = true;
  for (size_t w = 0; w < keyword.ends.size(); ++w) {
    const std::string_view word = WordAt(keyword, w);
    if (word.empty()) continue;
    // The word's first side-by-side occurrence in the rest of the text (a
    // greedy letter walk would miss "gas" in "nanjinglu gas").
    const size_t at = text.find(word, std::min(rest, text.size()));
    if (at == std::string::npos) return WordMatch{};
    const int32_t end = static_cast<int32_t>(at + word.size()) - 1;
    const int32_t start = end - static_cast<int32_t>(word.size()) + 1;
    // One character between two matches is still close. In "nanjing road", the words nan and road
    // end at 2 and start at 8, a gap of 5, so the match is gapped.
    if (previousEnd >= 0 && start - previousEnd - 1 > 1) close = false;
    matched += static_cast<int32_t>(word.size());
    const size_t after = static_cast<size_t>(end) + 1;
    if (w + 1 < keyword.ends.size() && after < text.size() && IsWordSeparator(text[after])) ++matched;
    previousEnd = end;
    // Moves past the rest of the text word, so two keyword words cannot share one: nan jing does
    // not match nanjing.
    rest = after;
    while (rest < text.size() && !IsWordSeparator(text[rest])) ++rest;
  }
  if (previousEnd < 0) return result;
  result.score = (close ? kScoreAdjacent : kScoreGapped) - length;
  result.endPosition = previousEnd;
  result.matchedLength = matched;
  return result;
}

// Returns the type in force, which differs from the one passed only for kKeywordDecide, and writes
// the keyword in that type's width.
int NormaliseKeyword(int type, int32_t category, const std::string& keyword, size_t size, std::string* out) {
  const int result = type == kKeywordDecide ? DecideKeywordType(category, keyword) : type;
  const bool narrow = result == kKeywordNarrow || result == kKeywordNarrowOther;
  *out = narrow ? NarrowFullWidth(keyword, size) : WidenAscii(keyword, size);
  return result;
}

// Mask bits count bytes for kKeywordNarrow and two-byte characters otherwise. Widening both sides
// lets an ASCII letter match its full-width form.
MatchInfo KeywordMatchInfoGbk(int type, const std::string& keyword, const std::string& name) {
  constexpr size_t kWideBytes = 2 * 256;
  if (type == kKeywordNarrow)
    return MatchUnitsWithMask(std::vector<uint8_t>(keyword.begin(), keyword.end()),
                              std::vector<uint8_t>(name.begin(), name.end()));
  std::string wideKeyword;
  if (type == kKeywordDecide) {
    if (NormaliseKeyword(type, 0, keyword, kWideBytes, &wideKeyword) == kKeywordNarrow) return MatchInfo{};
  } else {
    wideKeyword = WidenAscii(keyword, kWideBytes);
  }
  return MatchUnitsWithMask(GbkUnits(wideKeyword), GbkUnits(WidenAscii(name, kWideBytes)));
}

// Works on a lowered copy of the name, cut to the mask's reach. The keyword is measured after
// abbreviations are expanded, so RD needs four bytes of name.
MatchInfo KeywordMatchInfoWords(const std::string& keyword, const std::string& name) {
  MatchInfo info;
  EnglishWords words = SplitEnglishWords(keyword, true, kMaxWordText);
  if (words.text.empty() || name.size() < words.text.size()) return info;
  std::string lowered = name.substr(0, kMatchMaskUnits);
  for (char& c : lowered) c = Lower(c);
  const int32_t nameWeight = kWordNameWeight * static_cast<int32_t>(lowered.size());
  if (words.text.size() > kMatchMaskUnits) {
    // Words that start within the mask's reach; the last one ends there.
    size_t keep = 0, start = 0;
    while (keep < words.ends.size() && start < kMatchMaskUnits) start = words.ends[keep++] + 1u;
    words.ends.resize(keep);
    // The last kept word may be cut to a prefix; its end has to agree with the shortened text
    // below.
    if (keep > 0) words.ends.back() = static_cast<uint8_t>(std::min<size_t>(words.ends.back(), kMatchMaskUnits));
    words.text.resize(kMatchMaskUnits);
  }
  // Not reached while the first word starts at 0: a cut keeps it.
  if (words.ends.empty()) return MatchInfo{kScoreAdjacent - nameWeight, 0};
  size_t pos = 0;
  bool gapped = false;
  for (size_t w = 0; w < words.ends.size(); ++w) {
    const std::string_view word = WordAt(words, w);
    while (pos + word.size() <= lowered.size() && lowered.compare(pos, word.size(), word) != 0) {
      // Only letters passed over before a later word make a gap; text before the first word is
      // free. Unlike in MatchWords, the unmatched tail of a word costs nothing, so nan road in
      // "nanjing road" is adjacent here.
      if (w > 0 && !IsWordSeparator(lowered[pos])) gapped = true;
      ++pos;
    }
    if (pos + word.size() > lowered.size()) {
      info.score = 0;
      return info;
    }
    for (size_t i = pos; i < pos + word.size() && i < kMatchMaskUnits; ++i) info.mask |= 1u << i;
    pos += word.size();
    while (pos < lowered.size() && !IsWordSeparator(lowered[pos])) ++pos;
  }
  info.score = (gapped ? kScoreGapped : kScoreAdjacent) - nameWeight;
  return info;
}

}  // namespace poi

int32_t POI_GetKeywordMatchInfo(int type, const char* name, const char* keyword, int32_t* mask) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  // Cleared before the checks, so a refused request also leaves a defined mask. The mask pointer
  // may be null.
  if (mask) *mask = 0;
  if (!s || !s->open || !name || !keyword) return 0;
  const poi::MatchInfo info = s->coding == poi::Coding::kEnglish ? poi::KeywordMatchInfoWords(keyword, name)
                                                                  : poi::KeywordMatchInfoGbk(type, keyword, name);
  if (mask) *mask = static_cast<int32_t>(info.mask);
  return info.score;
}
