// The address search (kind 5, two-byte coding): every entry whose address
// holds the keyword in order, as GBK characters or (keyword type 2) as
// initials. A keyword with digits or Chinese numerals is tried again, per
// address, with its digits written as numerals and its numerals as digits.
#include <algorithm>
#include <string>
#include <vector>

#include "poi/address_keyword.h"
#include "poi/dictionary.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr int32_t kWholeAddressBonus = 32000;
constexpr int kWholeAddressMinChars = 3;
constexpr int32_t kAddressLengthWeight = 11;
constexpr GbkCode kWideDigitZero = 0xA3B0;
// 零 to 九 in GBK.
constexpr GbkCode kNumerals[10] = {0xC1E3, 0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xC6DF, 0xB0CB, 0xBEC5};

int NumeralValue(GbkCode c) {
  for (int d = 0; d < 10; ++d)
    if (kNumerals[d] == c) return d;
  return -1;
}

bool IsWideDigit(GbkCode c) { return c >= kWideDigitZero && c < kWideDigitZero + 10; }

// The keyword with its digits as numerals, and with its numerals as digits;
// a variant that changes nothing is left empty.
std::vector<std::vector<GbkCode>> NumeralVariants(const std::vector<GbkCode>& keyword) {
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
  if (digits) out.push_back(asNumerals);
  if (numerals) out.push_back(asDigits);
  return out;
}

}  // namespace

AddressKeyword::AddressKeyword(const PoiIndexState& s, const std::string& keyword, bool initials)
    : s_(s), initials_(initials) {
  if (initials_) {
    // Digits stay digits, against the digits of the address.
    letters_ = CopyUpper(keyword);
    hasDigit_ = std::any_of(letters_.begin(), letters_.end(), [](char c) { return c >= '0' && c <= '9'; });
    return;
  }
  codes_ = GbkUnits(keyword);
  known_ = CodesToNumbers(s.dict, codes_).size() == codes_.size();
  variants_ = NumeralVariants(codes_);
}

MatchResult AddressKeyword::Match(const std::vector<uint16_t>& numbers, int* textLength) const {
  if (initials_) {
    const std::string text = hasDigit_ ? DecodeInitialsDigits(s_.dict, numbers, kInitialsCapacity)
                                       : DecodeInitials(s_.dict, numbers, kInitialsCapacity);
    *textLength = static_cast<int>(text.size());
    return MatchBytesInOrder(text, letters_);
  }
  const std::vector<GbkCode> text = DecodeCodes(s_.dict, numbers);
  *textLength = static_cast<int>(text.size());
  MatchResult m = MatchCodesInOrder(text, codes_);
  for (size_t v = 0; v < variants_.size() && m.score <= 0; ++v) m = MatchCodesInOrder(text, variants_[v]);
  return m;
}

int32_t AddressKeyword::Score(const std::vector<uint16_t>& numbers, int32_t* value, int* textLength) const {
  const MatchResult m = Match(numbers, textLength);
  *value = m.score;
  if (m.score <= 0) return 0;
  int32_t score = m.score - kAddressLengthWeight * *textLength - m.endPosition;
  if (m.matched == *textLength && length() >= kWholeAddressMinChars) score += kWholeAddressBonus;
  return score;
}

int32_t SearchByAddress(PoiIndexState& s, const SearchRequest& r) {
  s.resultCount = 0;
  if (!s.open || s.stop == 1 || POI_SelectArea(r.admin, kModeNames) == kSelectFailed || s.stop == 1) return 0;
  const AddressKeyword key(s, r.keyword, r.keywordType == kKindInitials);
  if (!key.usable()) return 0;
  const int n = key.length();
  const std::vector<size_t>& offsets = NameOffsets(s);
  CandidateList list(s);
  int32_t matches = 0;
  bool ended = false;
  for (const BlockDescriptor& b : s.blocks) {
    if (ended || b.firstPoi() < 0 || b.poiCount() < 0 || b.addressOffset() < 0 ||
        int64_t(b.firstPoi()) + b.poiCount() > static_cast<int64_t>(s.flagWords.size()))
      continue;
    uint64_t at = static_cast<uint64_t>(b.addressOffset());
    for (int32_t k = 0; k < b.poiCount() && !ended; ++k) {
      const size_t entry = static_cast<size_t>(b.firstPoi() + k);
      const PoiFlags f(s.flagWords[entry]);
      const size_t units = static_cast<size_t>(f.addressLength());
      const uint64_t here = at;
      at += 2 * units;
      std::vector<uint16_t> numbers;
      if (units == 0 || (s.districtSlot != 0 && f.district() != s.districtSlot) ||
          !ReadNumbers(*s.areaData, here, units, &numbers))
        continue;
      int32_t value = 0;
      int length = 0;
      const int32_t score = key.Score(numbers, &value, &length);
      if (value > 0) {
        ++matches;
        const bool tight = value > kScoreGapped && length <= 2 * n;
        ended = !list.Offer(Candidate{0, score, static_cast<int32_t>(entry), static_cast<int32_t>(offsets[entry])}, tight);
      }
      if (s.stop == 1) return matches;
    }
  }
  s.lastKind = static_cast<int16_t>(r.kindLow());
  list.Settle();
  if (list.size() > 0) DeliverCandidates(s, r, n, list.size());
  return matches;
}

}  // namespace poi
