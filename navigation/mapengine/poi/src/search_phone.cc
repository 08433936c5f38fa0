// The telephone search (kind 3): every entry whose number, printed in
// decimal, holds the keyword's characters in order. The numbers come block
// by block from each block's telephone table, one for every entry that has
// one.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"

namespace poi {
namespace {

// Longer keywords find nothing: SearchPhoneIn returns 0 for them before it selects an area.
constexpr size_t kMaxPhoneKeyword = 32;
constexpr int32_t kWholeNumberBonus = 32000;
constexpr size_t kPhoneBytes = 4;

}  // namespace

// The block's numbers, one per entry with a telephone flag; false when the
// block's entries or table lie outside the data.
bool ReadBlockPhones(const AreaState& s, const BlockDescriptor& b, std::vector<int32_t>* out) {
  // Checking the first and the last entry covers the whole run. The sum is taken in 64 bits, so a
  // large first entry plus the count cannot overflow.
  if (b.firstPoi() < 0 || b.poiCount() < 0 || !s.HoldsEntry(b.firstPoi()) ||
      (b.poiCount() > 0 && !s.HoldsEntry(int64_t(b.firstPoi()) + b.poiCount() - 1)) || b.phoneOffset() < 0)
    return false;
  // The table is dense: entries without a telephone have no place in it, so its byte size is known
  // only after counting the flags. With 10 entries of which 3 are flagged, 12 bytes are read.
  size_t n = 0;
  for (int32_t k = 0; k < b.poiCount(); ++k)
    if (PoiFlags(s.FlagOf(b.firstPoi() + k)).hasPhone()) ++n;
  std::vector<uint8_t> raw;
  if (n > 0 && !s.areaData->ReadAt(static_cast<uint64_t>(b.phoneOffset()), kPhoneBytes * n, &raw)) return false;
  out->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = raw.data() + kPhoneBytes * i;
    (*out)[i] = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  return true;
}

// False means only that the list takes no more candidates, which ends the walk over the blocks. A
// block that cannot be read gives true, so the next one is still tried, and a stop request also
// gives true because the caller tests it itself.
bool OfferBlockPhones(AreaState& s, const BlockDescriptor& b, const std::string& keyword, CandidateList& list,
                      int32_t* matches) {
  std::vector<int32_t> phones;
  if (!ReadBlockPhones(s, b, &phones)) return true;
  const std::vector<size_t>& offsets = NameOffsets(s);
  const int n = static_cast<int>(keyword.size());
  size_t phone = 0;
  for (int32_t k = 0; k < b.poiCount(); ++k) {
    const int32_t poi = b.firstPoi() + k;
    const PoiFlags f(s.FlagOf(poi));
    if (!f.hasPhone()) continue;
    char text[16];
    // The table position must advance for each flagged entry, before the district test below.
    // Otherwise an entry skipped for its district would shift the numbers of those after it.
    std::snprintf(text, sizeof text, "%" PRId32, phones[phone++]);
    if (s.districtSlot != 0 && f.district() != s.districtSlot) continue;
    const std::string printed(text);
    const MatchResult m = MatchBytesInOrder(printed, keyword);
    if (m.score <= 0) continue;
    ++*matches;
    const int length = static_cast<int>(printed.size());
    const int32_t score = m.score + (m.matched == length ? kWholeNumberBonus : 0);
    // Tight needs the characters side by side, since a gapped score lies below kScoreGapped by the
    // text's length, and a number at most twice as long as the keyword: for 4 characters, 8 digits
    // pass and 9 do not.
    const bool tight = m.score > kScoreGapped && length <= 2 * n;
    if (!list.Offer(Candidate{0, score, poi, static_cast<int32_t>(offsets[s.EntryIndex(poi)])}, tight)) return false;
    if (s.stop == 1) return true;
  }
  return true;
}

int32_t SearchPhoneIn(const SearchSet& set, const SearchRequest& r) {
  AreaState& s = set.data();
  const std::string keyword = CopyUpper(r.keyword);
  set.main().resultCount = 0;
  if (keyword.empty() || keyword.size() > kMaxPhoneKeyword || !s.open || set.stopped() ||
      set.SelectNames(r.admin) == kSelectFailed || set.stopped())
    return 0;
  CandidateList list(set.main());
  int32_t matches = 0;
  for (const BlockDescriptor& b : s.blocks)
    if (!OfferBlockPhones(s, b, keyword, list, &matches) || s.stop == 1) break;
  s.lastKind = static_cast<int16_t>(r.kindLow());
  // A stopped search returns the count of matches so far but delivers no records, as resultCount
  // was set to 0 at the start.
  if (s.stop == 1) return matches;
  list.Settle();
  if (list.size() == 0) return matches;
  DeliverCandidates(set, r, static_cast<int>(keyword.size()), list.size());
  return static_cast<int32_t>(list.size());
}

int32_t SearchByPhone(PoiIndexState& s, const SearchRequest& r) { return SearchPhoneIn(SearchSet::Main(s), r); }

}  // namespace poi
