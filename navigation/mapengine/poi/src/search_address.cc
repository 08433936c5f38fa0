// The address search (kind 5, two-byte coding): every entry whose address
// holds the keyword in order, as GBK characters or (keyword type 2) as
// initials. A keyword with digits or Chinese numerals is tried again, per
// address, with its digits written as numerals and its numerals as digits.
#include <algorithm>
#include <string>
#include <vector>

#include "poi/address_keyword.h"
#include "poi/block_texts.h"
#include "poi/dictionary.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

// Added in Score when the matched characters cover the whole address; keywords under three
// characters never get it.
constexpr int32_t kWholeAddressBonus = 32000;
constexpr int kWholeAddressMinChars = 3;
constexpr int32_t kAddressLengthWeight = 11;
constexpr char kNoInitial = ' ';  // a character without initial, against the keyword's letters
// Full-width digits are contiguous in GBK, so 0xA3B0 plus d is the digit d; kNumerals has no such
// order and needs the table.
constexpr GbkCode kWideDigitZero = 0xA3B0;
// 零 to 九 in GBK.
constexpr GbkCode kNumerals[10] = {0xC1E3, 0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xC6DF, 0xB0CB, 0xBEC5};

// Returns -1 for other characters, because 0 is itself a valid result (零).
int NumeralValue(GbkCode c) {
  for (int d = 0; d < 10; ++d)
    if (kNumerals[d] == c) return d;
  return -1;
}

bool IsWideDigit(GbkCode c) { return c >= kWideDigitZero && c < kWideDigitZero + 10; }

// The keyword with its digits as numerals, and with its numerals as digits;
// a variant that changes nothing is left empty.
std::vector<std::vector<GbkCode>> NumeralVariants(const std::vector<GbkCode>& keyword) {
  // Both start as full copies, so characters that are neither digit nor numeral stay in place and
  // each variant keeps the keyword's length. For example 0xA3B3 becomes kNumerals[3], 0xC8FD, in
  // the first, and 0xC8FD becomes 0xA3B3 in the second.
  std::vector<GbkCode> asNumerals = keyword, asDigits = keyword;
  bool digits = false, numerals = false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (IsWideDigit(keyword[i])) {
      asNumerals[i] = kNumerals[keyword[i] - kWideDigitZero];
      digits = true;
    }
    const int v = NumeralValue(keyword[i]);
    if (v >= 0) {
      asDigits[i] = static_cast<GbkCode>(kWideDigitZero + v);
      numerals = true;
    }
  }
  std::vector<std::vector<GbkCode>> out;
  // Only variants that differ from the keyword enter the list, numerals first, which is the order
  // Match tries them in. A keyword mixing both forms yields two.
  if (digits) out.push_back(asNumerals);
  if (numerals) out.push_back(asDigits);
  return out;
}

}  // namespace

AddressKeyword::AddressKeyword(const AreaState& s, const std::string& keyword, bool initials)
    : s_(s), initials_(initials) {
  // Room for the longest address, sized once: the scans decode into it address after address.
  initialsText_.reserve(kInitialsCapacity);
  codesText_.reserve(kMaxNameChars * kWordListBytes / 2);
  if (initials_) {
    // Digits stay digits, against the digits of the address.
    letters_ = CopyUpper(keyword);
    // Chooses the decoder in Match: only a keyword with digits needs the address decoded with its
    // digits kept.
    hasDigit_ = std::any_of(letters_.begin(), letters_.end(), [](char c) { return c >= '0' && c <= '9'; });
    return;
  }
  codes_ = GbkUnits(keyword);
  // True only when the conversion gives one dictionary number per keyword character; the variants
  // are not checked.
  known_ = CodesToNumbers(s.dict, codes_).size() == codes_.size();
  variants_ = NumeralVariants(codes_);
}

// Decodes into buffers shared by all calls on this object, so each call overwrites the previous
// text and one object must not serve two threads at once. textLength is set even when nothing
// matches.
MatchResult AddressKeyword::Match(const uint16_t* numbers, size_t count, int* textLength) const {
  if (initials_) {
    if (hasDigit_)
      DecodeInitialsDigitsInto(s_.dict, numbers, count, kInitialsCapacity, kNoInitial, &initialsText_);
    else
      DecodeInitialsInto(s_.dict, numbers, count, kInitialsCapacity, &initialsText_);
    *textLength = static_cast<int>(initialsText_.size());
    return MatchBytesInOrder(initialsText_, letters_);
  }
  DecodeCodesInto(s_.dict, numbers, count, &codesText_);
  *textLength = static_cast<int>(codesText_.size());
  MatchResult m = MatchCodesInOrder(codesText_, codes_);
  // The keyword as written wins; a variant is tried only while the score is not positive.
  for (size_t v = 0; v < variants_.size() && m.score <= 0; ++v) m = MatchCodesInOrder(codesText_, variants_[v]);
  return m;
}

// The raw match score goes to value and the ranking score is returned. Length and end position can
// push the ranking below zero for a real match, so callers must test value, not the result.
int32_t AddressKeyword::Score(const uint16_t* numbers, size_t count, int32_t* value, int* textLength) const {
  const MatchResult m = Match(numbers, count, textLength);
  *value = m.score;
  if (m.score <= 0) return 0;
  // Shorter addresses and earlier matches rank higher: 12 characters cost 132, plus the end
  // position.
  int32_t score = m.score - kAddressLengthWeight * *textLength - m.endPosition;
  if (m.matched == *textLength && length() >= kWholeAddressMinChars) score += kWholeAddressBonus;
  return score;
}

// Returns false only when the list refuses a candidate, which ends the caller's walk. Skipped
// blocks and a stop return true, so the caller checks the stop flag itself.
bool OfferBlockAddresses(AreaState& s, const BlockDescriptor& b, const AddressScorer& score, int tightLength,
                         CandidateList& list, int32_t* matches) {
  // Tests the block's last entry, such as 119 for first 100 and count 20; the sum is made in 64
  // bits so it cannot wrap.
  if (b.firstPoi() < 0 || b.poiCount() <= 0 || !s.HoldsEntry(int64_t(b.firstPoi()) + b.poiCount() - 1)) return true;
  BlockTexts addresses;
  addresses.ReadAddresses(s, b);
  const std::vector<size_t>& offsets = NameOffsets(s);
  for (int32_t k = 0; k < b.poiCount(); ++k) {
    const int32_t poi = b.firstPoi() + k;
    const PoiFlags f(s.FlagOf(poi));
    const size_t units = addresses.size(static_cast<size_t>(k));
    // A district slot of 0 means no district filter.
    if (units == 0 || (s.districtSlot != 0 && f.district() != s.districtSlot)) continue;
    const AddressScore m = score(addresses.data(static_cast<size_t>(k)), units);
    if (m.value > 0) {
      // Counted before the offer, so the total does not depend on what the list keeps.
      ++*matches;
      // With tightLength at twice the keyword length, a 4-character keyword is tight only in
      // addresses of up to 8.
      const bool tight = m.value > kScoreGapped && m.length <= tightLength;
      if (!list.Offer(Candidate{0, m.score, poi, static_cast<int32_t>(offsets[s.EntryIndex(poi)])}, tight)) return false;
    }
    if (s.stop == 1) return true;
  }
  return true;
}

int32_t SearchAreaAddresses(const SearchSet& set, const SearchRequest& r, int keywordLength, int tightLength,
                            const AddressScorer& score) {
  AreaState& s = set.data();
  CandidateList list(set.main());
  int32_t matches = 0;
  for (const BlockDescriptor& b : s.blocks)
    if (!OfferBlockAddresses(s, b, score, tightLength, list, &matches)) break;
  // A stopped search delivers nothing and leaves lastKind as it was, yet still returns the matches
  // counted so far.
  if (s.stop == 1) return matches;
  s.lastKind = static_cast<int16_t>(r.kindLow());
  list.Settle();
  if (list.size() > 0) DeliverCandidates(set, r, keywordLength, list.size());
  return matches;
}

int32_t SearchAddressIn(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  // Cleared before the early returns, so a failed or stopped search leaves no earlier result count
  // behind.
  set.main().resultCount = 0;
  // The stop flag is read again after SelectNames to catch a stop raised during the selection.
  if (!s.open || set.stopped() || set.SelectNames(r.admin) == kSelectFailed || set.stopped()) return 0;
  const AddressKeyword key(s, r.keyword, r.keywordType == kKindInitials);
  if (!key.usable()) return 0;
  const int n = key.length();
  return SearchAreaAddresses(set, r, n, 2 * n, [&key](const uint16_t* address, size_t count) {
    AddressScore m;
    m.score = key.Score(address, count, &m.value, &m.length);
    return m;
  });
}

int32_t SearchByAddress(PoiIndexState& s, const SearchRequest& r) { return SearchAddressIn(SearchSet::Main(s), r); }

}  // namespace poi
