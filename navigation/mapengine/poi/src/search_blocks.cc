// The block-wise searches: the area's blocks one at a time, each loaded with
// its own names, scanned as the whole-area cores scan an area, and its
// records handed out before the next block is loaded. Used when POI
// parameter 40 is 1 (kinds 0, 1, 2, 3 and 5) and by the category search of
// an area whose names stay on disk.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "poi/address_keyword.h"
#include "poi/english_keyword.h"
#include "poi/near_search.h"
#include "poi/search_cores.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr size_t kMostListed = 512;        // an empty keyword lists this many over all blocks
constexpr int32_t kMostPhoneMatches = 1023;  // more ends the walk after the block in hand
constexpr size_t kLongestPhoneKeyword = 32;
constexpr int32_t kNumberBonus = 32000;
constexpr int32_t kClassUnit = 10000;
constexpr int kNameWordsTight = 4, kAddressWordsTight = 8;  // x the keyword's length

// Scans the loaded block into the list; false ends the walk after it.
using BlockScan = std::function<bool(const BlockDescriptor& b, CandidateList& list)>;

class BlockWalk {
 public:
  BlockWalk(PoiIndexState& s, const SearchRequest& r) : s_(s), r_(r) {}

  int32_t Run(int keywordLength, const BlockScan& scan, const RecordAdjust& adjust = nullptr) {
    s_.resultCount = 0;
    if (!s_.open || s_.stop == 1) return 0;
    POI_FreeAreaBuffers(1);  // the block table is read afresh
    if (POI_SelectArea(r_.admin, kModeBlockTable) == kSelectFailed || s_.stop == 1) return 0;
    const int32_t blocks = s_.areaHead.blockCount;
    const uint64_t descriptors = static_cast<uint64_t>(s_.locator.headOffset) + kAreaHeadBytes;
    for (int32_t k = 0; k < blocks && s_.stop != 1; ++k) {
      std::array<BlockDescriptor, 2> pair;
      if (!ReadBlockPair(*s_.areaData, descriptors + kBlockDescriptorBytes * static_cast<uint64_t>(k), &pair) ||
          POI_LoadBlock(&pair[0], k + 1 < blocks ? &pair[1] : nullptr) != 1)
        continue;
      CandidateList list(s_);
      const bool goOn = scan(pair[0], list);
      if (s_.stop == 1) break;
      list.Settle();
      if (list.size() > 0) DeliverCandidates(s_, r_, keywordLength, list.size(), adjust);
      if (!goOn) break;
    }
    // No block stays loaded: the next selection of this city must load its
    // whole names, not take the last block's for them.
    POI_FreeAreaBuffers(1);
    return matches;
  }

  // The loaded block's entries in order with their name offsets; visit
  // returns false to end the block.
  template <class Visit>
  void EachEntry(const BlockDescriptor& b, Visit visit) {
    size_t offset = 0;
    for (int32_t k = 0; k < b.poiCount(); ++k) {
      const int32_t poi = b.firstPoi() + k;
      const PoiFlags f(s_.FlagOf(poi));
      const size_t here = offset;
      offset += 2 * static_cast<size_t>(f.nameLength());
      if (!s_.HoldsEntry(poi) || (s_.districtSlot != 0 && f.district() != s_.districtSlot)) continue;
      if (!visit(k, poi, f, here) || s_.stop == 1) return;
    }
  }

  // An empty keyword lists the entries, block after block, until 512 in
  // all; false once they are listed.
  bool List(CandidateList& list, int32_t poi, size_t offset) {
    list.Offer(Candidate{0, kListedScore, poi, static_cast<int32_t>(offset)}, true);
    return ++listed < kMostListed;
  }

  NameKeyword::Scored Score(const NameKeyword& key, const PoiFlags& f, size_t offset) const {
    return key.ScoreAt(s_.names, offset, static_cast<size_t>(f.nameLength()));
  }

  int32_t matches = 0;
  size_t listed = 0;

 private:
  PoiIndexState& s_;
  const SearchRequest& r_;
};

int32_t ScanNamesByBlock(PoiIndexState& s, const SearchRequest& r, bool initials) {
  const NameKeyword key(s, r.keyword, initials);
  const int n = key.length();
  BlockWalk walk(s, r);
  const BlockScan scan = [&](const BlockDescriptor& b, CandidateList& list) {
    bool goOn = true;
    walk.EachEntry(b, [&](int32_t, int32_t poi, const PoiFlags& f, size_t offset) {
      if (n == 0) return goOn = walk.List(list, poi, offset);
      const NameKeyword::Scored m = walk.Score(key, f, offset);
      if (m.value <= 0) return true;
      ++walk.matches;
      const bool tight = m.value > kScoreGapped && m.textLength <= 2 * n;
      return list.Offer(Candidate{0, m.score, poi, static_cast<int32_t>(offset)}, tight);
    });
    return goOn;
  };
  // Records of an initials keyword with digits rank higher when their name
  // holds the digits themselves.
  const RecordAdjust adjust = initials ? WidenedKeywordBonus(s, r.keyword) : RecordAdjust();
  const int32_t found = walk.Run(n, scan, adjust);
  s.lastCategory = r.category;
  return found;
}

// The single-byte coding: names (kind 0) or addresses (kind 5) as English words.
int32_t ScanWordsByBlock(PoiIndexState& s, const SearchRequest& r, bool addresses) {
  const EnglishKeyword key(s, r.keyword);
  const int n = key.length();
  if (addresses && n == 0) return 0;
  BlockWalk walk(s, r);
  const auto addressScore = [&key](const uint16_t* address, size_t count) {
    const EnglishKeyword::Scored m = key.Match(address, count);
    return AddressScore{m.value, m.value - m.textLength + (m.whole ? kNumberBonus : 0), m.textLength};
  };
  const BlockScan scan = [&](const BlockDescriptor& b, CandidateList& list) {
    if (addresses) {
      OfferBlockAddresses(s, b, addressScore, kAddressWordsTight * n, list, &walk.matches);
      return true;
    }
    bool goOn = true;
    walk.EachEntry(b, [&](int32_t, int32_t poi, const PoiFlags& f, size_t offset) {
      if (n == 0) return goOn = walk.List(list, poi, offset);
      const EnglishKeyword::Scored m = key.MatchAt(s.names, offset, static_cast<size_t>(f.nameLength()));
      if (m.value <= 0) return true;
      ++walk.matches;
      return list.Offer(Candidate{0, m.value + (m.whole ? kNumberBonus : 0), poi, static_cast<int32_t>(offset)},
                        m.value > kScoreGapped && m.textLength <= kNameWordsTight * n);
    });
    return goOn;
  };
  const int32_t found = walk.Run(n, scan);
  if (addresses)
    s.lastKind = static_cast<int16_t>(r.kindLow());
  else
    s.lastCategory = r.category;
  return found;
}

int32_t ScanPhonesByBlock(PoiIndexState& s, const SearchRequest& r) {
  const std::string keyword = CopyUpper(r.keyword);
  const int n = static_cast<int>(keyword.size());
  if (keyword.empty() || keyword.size() > kLongestPhoneKeyword) return 0;
  BlockWalk walk(s, r);
  const BlockScan scan = [&](const BlockDescriptor& b, CandidateList& list) {
    OfferBlockPhones(s, b, keyword, list, &walk.matches);
    return walk.matches <= kMostPhoneMatches;
  };
  const int32_t found = walk.Run(n, scan);
  s.lastKind = static_cast<int16_t>(r.kindLow());
  return found;
}

int32_t ScanAddressesByBlock(PoiIndexState& s, const SearchRequest& r) {
  const AddressKeyword key(s, r.keyword, r.keywordType == kKindInitials);
  if (!key.usable()) return 0;
  const int n = key.length();
  BlockWalk walk(s, r);
  const auto score = [&key](const uint16_t* address, size_t count) {
    AddressScore m;
    m.score = key.Score(address, count, &m.value, &m.length);
    return m;
  };
  const BlockScan scan = [&](const BlockDescriptor& b, CandidateList& list) {
    OfferBlockAddresses(s, b, score, 2 * n, list, &walk.matches);
    return true;
  };
  const int32_t found = walk.Run(n, scan);
  s.lastKind = static_cast<int16_t>(r.kindLow());
  return found;
}

int32_t ScanCategoryByBlock(PoiIndexState& s, const SearchRequest& r) {
  const int cls = r.category / kClassUnit;
  if (cls > static_cast<int>(kCategoryClasses)) return 0;
  const NameKeyword key(s, r.keyword, r.keywordType == kKindInitials);
  const bool keyworded = key.length() > 0 && cls > 0;
  const int32_t c4 = r.category / 100;
  BlockWalk walk(s, r);
  size_t taken = 0;
  const BlockScan scan = [&](const BlockDescriptor& b, CandidateList& list) {
    int32_t first = b.firstPoi(), count = b.poiCount();
    if (cls > 0 && !ClassRange(b, cls, &first, &count)) return true;
    std::vector<PoiRecord> records;
    if (c4 % 100 != 0 && !ReadAreaRecords(s, first, count, &records)) return true;
    size_t inBlock = 0;
    walk.EachEntry(b, [&](int32_t, int32_t poi, const PoiFlags& f, size_t offset) {
      if (poi < first || poi >= first + count) return true;
      if (!records.empty() && records[static_cast<size_t>(poi - first)].category4 != c4) return true;
      int32_t score = kListedScore;
      if (keyworded) {
        const NameKeyword::Scored m = walk.Score(key, f, offset);
        if (m.value > 0)
          score = m.score;
        else if (!r.keywordNamedCategory())
          return true;
      }
      ++walk.matches;
      list.Offer(Candidate{0, score, poi, static_cast<int32_t>(offset)}, true);
      ++taken;
      return ++inBlock < kMostListed;
    });
    return taken < kMostListed;
  };
  const int32_t found = walk.Run(keyworded ? key.length() : 0, scan);
  s.lastKind = static_cast<int16_t>(r.kindLow());
  s.lastCategory = r.category;
  return found;
}

}  // namespace

int32_t ScanBlocks(PoiIndexState& s, const SearchRequest& r) {
  switch (r.kindLow()) {
    case kKindName: return s.coding == Coding::kEnglish ? ScanWordsByBlock(s, r, false) : ScanNamesByBlock(s, r, false);
    case kKindInitials: return ScanNamesByBlock(s, r, true);
    case kKindCategory: return ScanCategoryByBlock(s, r);
    case kKindPhone: return ScanPhonesByBlock(s, r);
    case kKindAddress: return s.coding == Coding::kEnglish ? ScanWordsByBlock(s, r, true) : ScanAddressesByBlock(s, r);
    default: return 0;  // never: the dispatcher and the searches over names on disk send only these kinds
  }
}

}  // namespace poi
