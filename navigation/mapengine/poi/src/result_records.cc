// Candidates to tagMEKPOI records: name, district, position and second
// point, category, address and telephone number from the selected area's
// data, the rank score, and duplicates removed. Every offset read from the
// data is checked against the area's buffers or the data file's size; a
// candidate the data cannot place is left out.
#include <algorithm>
#include <cinttypes>
#include <climits>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/text.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr uint16_t kPenalisedCategory = 1507;
constexpr int32_t kPenalty = 64;
constexpr int32_t kPriorityStep = 2000;
constexpr int32_t kDuplicateUnits = 30;
constexpr size_t kDistrictBytes = sizeof(tagMEKPOI::district);
constexpr size_t kNameBytes = sizeof(tagMEKPOI::name);
constexpr size_t kAddressBytes = sizeof(tagMEKPOI::address);
// Candidates whose POI numbers lie within this many have their records read at once.
constexpr int32_t kRecordSpan = 8192;
constexpr uint32_t kUserCategoryBit = 0x80000000u;

void DecodeField(const PoiIndexState& s, const std::vector<uint16_t>& numbers, char* field, size_t size) {
  DecodeFieldText(s.dict, s.coding, s.narrow == 1, numbers, field, size);
}

bool NameNumbers(const PoiIndexState& s, int32_t offset, int length, std::vector<uint16_t>* out) {
  if (offset < 0 || length <= 0) return false;
  if (!s.names.empty()) {
    *out = NameNumbersAt(s, static_cast<size_t>(offset), static_cast<size_t>(length));
    return !out->empty();
  }
  // Names on disk: a head whose name offset lies below 0 has none to read
  // (as for the texts the searches match).
  if (s.areaHead.nameOffset < 0) return false;
  return ReadNumbers(*s.areaData, static_cast<uint64_t>(s.areaHead.nameOffset) + static_cast<uint64_t>(offset),
                     static_cast<size_t>(length), out);
}

}  // namespace

const BlockDescriptor* BlockIn(const std::vector<BlockDescriptor>& blocks, int32_t poi) {
  for (const BlockDescriptor& b : blocks)
    if (b.poiCount() > 0 && b.firstPoi() >= 0 && poi >= b.firstPoi() &&
        int64_t(poi) < int64_t(b.firstPoi()) + b.poiCount())
      return &b;
  return nullptr;
}

const BlockDescriptor* BlockOf(const PoiIndexState& s, int32_t poi) { return BlockIn(s.blocks, poi); }

namespace {

// The admin code and district name of a record of the selected area of a
// data set (its admin table, dictionary and coding).
template <class State>
void FillDistrictOf(const State& s, int district, tagMEKPOI* r) {
  const int32_t area = s.currentArea;
  r->adminCode = area / 100 * 100;
  const int province = FindProvince(s.admin, area / 10000);
  const int city = province < 0 ? -1 : FindChild(s.admin, province, area / 100 % 100);
  if (city < 0) return;
  const AdminArea* named = &s.admin.areas[static_cast<size_t>(city)];
  if (district > 0 && district <= named->childCount) {
    const size_t k = static_cast<size_t>(named->firstChild) + static_cast<size_t>(district) - 1;
    if (k < s.admin.areas.size()) {
      named = &s.admin.areas[k];
      r->adminCode += named->number;
    }
  }
  GetTextByIndex(s.dict, s.coding, false, named->name.data(), named->name.size(), r->district, kDistrictBytes);
}

}  // namespace

void FillDistrict(const PoiIndexState& s, int district, tagMEKPOI* r) { FillDistrictOf(s, district, r); }

namespace {

// The score after the name's counted length (and the bar rule).
int32_t NameScore(Coding coding, int32_t candidateScore, int keywordLength, const char* name) {
  const int32_t nameBytes = static_cast<int32_t>(std::strlen(name));
  if (coding == Coding::kEnglish) return candidateScore - 2 * nameBytes;
  int32_t counted = nameBytes;
  const size_t q = FindWideBar(GbkUnits(name));
  if (q > 0) {
    const int32_t bar = static_cast<int32_t>(q);
    if (keywordLength == 0 || candidateScore < 65) {
      counted = 2 * bar;
    } else {
      const int32_t h = nameBytes * 11 / 2;
      const int32_t t = (candidateScore < kScoreGapped ? kScoreGapped : kScoreAdjacent) - bar - h;
      if (t <= candidateScore) {
        candidateScore += h - 11 * bar;
        counted = 2 * bar;
      }
    }
  }
  return candidateScore - counted;
}

void FillFromRecord(const PoiIndexState& s, const BlockDescriptor& b, const PoiRecord& p, int keywordLength,
                    tagMEKPOI* r) {
  DecodeRelativePoint(b.baseX(), b.baseY(), p.dx, p.dy, &r->x, &r->y);
  if (p.secondDx != 0 || p.secondDy != 0) {
    int32_t x2 = 0, y2 = 0;
    DecodeRelativePoint(b.baseX(), b.baseY(), p.dx + p.secondDx, p.dy + p.secondDy, &x2, &y2);
    r->secondDx = static_cast<int16_t>(x2 - r->x);
    r->secondDy = static_cast<int16_t>(y2 - r->y);
  }
  r->category = int32_t(p.category4) * 100;
  if (keywordLength > 0 && p.category4 == kPenalisedCategory) r->score -= kPenalty;
  r->recordWord = p.extra;
  // Record bits 27, 26, 25 become flag bits 0, 1, 2.
  r->flags = static_cast<uint16_t>((p.flags >> 2 & 1) | (p.flags & 2) | (p.flags << 2 & 4));
  if (s.priority > 0) r->score += kPriorityStep * p.priority;
}

// Running sums over a block's entries: address units and telephone numbers
// before each entry.
struct BlockSums {
  std::vector<int64_t> addressUnits, phones;
};

template <class State>
const BlockSums& SumsOf(const State& s, const BlockDescriptor& b, std::map<const BlockDescriptor*, BlockSums>* cache) {
  auto [it, added] = cache->try_emplace(&b);
  if (!added) return it->second;
  BlockSums& sums = it->second;
  // Up to the last entry the state holds: a damaged count may run to the end
  // of the 32-bit range.
  const int64_t heldEnd = (s.loadedBlockAreaPois >= 0 ? s.loadedBlockFirst : 0) + int64_t(s.flagWords.size());
  const size_t n = static_cast<size_t>(std::clamp<int64_t>(heldEnd - b.firstPoi(), 0, std::max(b.poiCount(), 0)));
  sums.addressUnits.assign(n + 1, 0);
  sums.phones.assign(n + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    const PoiFlags f(s.FlagOf(b.firstPoi() + static_cast<int32_t>(k)));
    sums.addressUnits[k + 1] = sums.addressUnits[k] + f.addressLength();
    sums.phones[k + 1] = sums.phones[k] + (f.hasPhone() ? 1 : 0);
  }
  return sums;
}

// narrow: full-width texts of the record are narrowed (the main state's parameter 75).
template <class State>
void FillAddressAndPhone(const State& s, bool narrow, const BlockDescriptor& b, int32_t poi, const BlockSums& sums,
                         tagMEKPOI* r) {
  const PoiFlags f(s.FlagOf(poi));
  const size_t k = static_cast<size_t>(poi - b.firstPoi());
  const int64_t addressUnits = sums.addressUnits[k], phonesBefore = sums.phones[k];
  std::vector<uint16_t> numbers;
  if (f.addressLength() > 0 && b.addressOffset() >= 0 &&
      ReadNumbers(*s.areaData, static_cast<uint64_t>(b.addressOffset()) + 2 * static_cast<uint64_t>(addressUnits),
                  static_cast<size_t>(f.addressLength()), &numbers))
    DecodeFieldText(s.dict, s.coding, narrow, numbers, r->address, kAddressBytes);
  std::vector<uint8_t> raw;
  if (f.hasPhone() && b.phoneOffset() >= 0 &&
      s.areaData->ReadAt(static_cast<uint64_t>(b.phoneOffset()) + 4 * static_cast<uint64_t>(phonesBefore), 4, &raw)) {
    const int32_t phone = static_cast<int32_t>(uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                                               uint32_t(raw[3]) << 24);
    std::snprintf(r->telephone, sizeof r->telephone, "%" PRId32, phone);
  }
}

bool SecondPointSet(const tagMEKPOI& r) { return r.secondDx != 0 || r.secondDy != 0; }

// Drops records that repeat an earlier one (same name within 30 units); the
// kept one takes the content of a dropped twin that has a second point.
void RemoveDuplicates(std::vector<tagMEKPOI>* records, bool sameScoreOnly) {
  std::vector<tagMEKPOI> kept;
  for (const tagMEKPOI& r : *records) {
    bool dropped = false;
    for (tagMEKPOI& k : kept) {
      if (std::abs(k.x - r.x) <= kDuplicateUnits && std::abs(k.y - r.y) <= kDuplicateUnits &&
          std::memcmp(k.name, r.name, kNameBytes) == 0 && (!sameScoreOnly || k.score == r.score)) {
        if (!SecondPointSet(k) && SecondPointSet(r)) k = r;
        dropped = true;
        break;
      }
    }
    if (!dropped) kept.push_back(r);
  }
  records->swap(kept);
}

}  // namespace
}  // namespace poi

namespace poi {
namespace {

}  // namespace

// Whole-area records, or with one block loaded those of its entries.
int BuildMainRecords(int keywordLength, int count, bool sameScoreTwins) {
  PoiIndexState* sp = PoiIndex();
  if (!sp || !sp->open || !sp->areaData) return 0;
  PoiIndexState& s = *sp;
  const int room = static_cast<int>(kSearchResults) - s.resultCount;
  if (room <= 0) return 1;
  if (count > room) count = room;
  // The POI records of the candidates, read in one piece when they lie close.
  int32_t low = INT32_MAX, high = -1;
  for (int k = 0; k < count; ++k) {
    const int32_t poi = s.candidates[static_cast<size_t>(k)].poiNumber;
    if (!s.HoldsEntry(poi)) continue;
    low = std::min(low, poi);
    high = std::max(high, poi);
  }
  std::vector<PoiRecord> span;
  const bool spanRead = high >= low && high - low < kRecordSpan && ReadAreaRecords(s, low, high - low + 1, &span);
  std::map<const BlockDescriptor*, BlockSums> sums;
  std::vector<tagMEKPOI> built;
  std::vector<uint16_t> numbers;
  std::vector<PoiRecord> one;
  for (int k = 0; k < count; ++k) {
    const Candidate& c = s.candidates[static_cast<size_t>(k)];
    if (!s.HoldsEntry(c.poiNumber)) continue;
    const BlockDescriptor* block = BlockOf(s, c.poiNumber);
    const PoiFlags f(s.FlagOf(c.poiNumber));
    if (!block || !NameNumbers(s, c.nameOffset, f.nameLength(), &numbers)) continue;
    if (!spanRead && !ReadAreaRecords(s, c.poiNumber, 1, &one)) continue;
    tagMEKPOI r{};
    r.poiNumber = c.poiNumber;
    FillDistrict(s, f.district(), &r);
    DecodeField(s, numbers, r.name, kNameBytes);
    r.score = NameScore(s.coding, c.score, keywordLength, r.name);
    FillFromRecord(s, *block, spanRead ? span[static_cast<size_t>(c.poiNumber - low)] : one[0], keywordLength, &r);
    FillAddressAndPhone(s, s.narrow == 1, *block, c.poiNumber, SumsOf(s, *block, &sums), &r);
    built.push_back(r);
  }
  RemoveDuplicates(&built, sameScoreTwins);
  for (const tagMEKPOI& r : built) s.results[static_cast<size_t>(s.resultCount++)] = r;
  return 1;
}

namespace {

constexpr int32_t kPostingCharWeight = 13;
constexpr int kPostingWholeNameChars = 3;

// The score of a posting candidate: 13 per character of the name (up to the
// full-width bar when the bar rule applies), a whole name of the keyword's
// length of 3 or more characters 32000 higher. The bar rule's other two
// triggers, no keyword and a score below 65, cannot arise here: both posting
// searches need a keyword, and their candidates score at least 1000 less a
// position of at most 127.
int32_t PostingNameScore(const PoiIndexState& s, int32_t candidateScore, int keywordLength, size_t chars,
                         const char* name) {
  int32_t counted = static_cast<int32_t>(chars);
  const size_t q = s.coding == Coding::kEnglish ? 0 : FindWideBar(GbkUnits(name));
  if (q > 0) {
    const int32_t bar = static_cast<int32_t>(q);
    const int32_t t = (candidateScore < kScoreGapped ? kScoreGapped : kScoreAdjacent) - bar;
    if (t <= candidateScore) counted = bar;
  }
  int32_t score = candidateScore - kPostingCharWeight * counted;
  if (static_cast<int>(chars) == keywordLength && keywordLength >= kPostingWholeNameChars) score += kWholeNameBonus;
  return score;
}

// The name of an entry of the loaded area read from the data file through
// its block: the block's names start at descriptor word 5.
bool PostingNameNumbers(const PoiIndexState& s, const BlockDescriptor& b, int32_t poi, std::vector<uint16_t>* out) {
  int64_t units = 0;
  for (int32_t k = b.firstPoi(); k < poi; ++k) units += PoiFlags(s.FlagOf(k)).nameLength();
  const int length = PoiFlags(s.FlagOf(poi)).nameLength();
  return length > 0 && b.nameOffset() >= 0 &&
         ReadNumbers(*s.areaData, static_cast<uint64_t>(b.nameOffset()) + 2 * static_cast<uint64_t>(units),
                     static_cast<size_t>(length), out);
}

}  // namespace
}  // namespace poi

int POI_BuildPostingResultRecords(int keywordLength, int count) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  if (!sp || !sp->open || !sp->areaData || sp->loadedBlockAreaPois >= 0) return 0;
  PoiIndexState& s = *sp;
  const int room = static_cast<int>(kSearchResults) - s.resultCount;
  if (room <= 0) return 1;
  // One candidate per POI (the best, as the list comes sorted), by POI number.
  std::map<int32_t, int32_t> best;
  for (int k = 0; k < count && k < static_cast<int>(s.candidates.size()); ++k)
    best.emplace(s.candidates[static_cast<size_t>(k)].poiNumber, s.candidates[static_cast<size_t>(k)].score);
  std::map<const BlockDescriptor*, BlockSums> sums;
  std::vector<tagMEKPOI> built;
  std::vector<uint16_t> numbers;
  std::vector<PoiRecord> record;
  for (const auto& [poi, score] : best) {
    if (static_cast<int>(built.size()) >= room) break;
    const BlockDescriptor* block = BlockOf(s, poi);
    if (!s.HoldsEntry(poi) || !block || !PostingNameNumbers(s, *block, poi, &numbers) ||
        !ReadAreaRecords(s, poi, 1, &record))
      continue;
    tagMEKPOI r{};
    r.poiNumber = poi;
    FillDistrict(s, PoiFlags(s.FlagOf(poi)).district(), &r);
    DecodeField(s, numbers, r.name, kNameBytes);
    r.score = PostingNameScore(s, score, keywordLength, ExpandCharNumbers(s.dict, numbers).size(), r.name);
    // The category penalty applies whatever the keyword.
    FillFromRecord(s, *block, record[0], 1, &r);
    FillAddressAndPhone(s, s.narrow == 1, *block, poi, SumsOf(s, *block, &sums), &r);
    built.push_back(r);
  }
  RemoveDuplicates(&built, false);
  for (const tagMEKPOI& r : built) s.results[static_cast<size_t>(s.resultCount++)] = r;
  return 1;
}

int POI_BuildResultRecords(int keywordLength, int count) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  return s && s->loadedBlockAreaPois < 0 ? poi::BuildMainRecords(keywordLength, count, false) : 0;
}

int POI_BuildBlockResultRecords(int keywordLength, int count) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  return s && s->loadedBlockAreaPois >= 0 ? poi::BuildMainRecords(keywordLength, count, true) : 0;
}

namespace poi {
namespace {

// The user data's records, written into the main state's batch.
int BuildUserRecords(int keywordLength, int count, bool sameScoreTwins) {
  PoiIndexState* sp = PoiIndex();
  const PoiUserState* up = PoiUser();
  if (!sp || !sp->open || !up || !up->open || !up->areaData) return 0;
  PoiIndexState& s = *sp;
  const PoiUserState& u = *up;
  const int room = static_cast<int>(kSearchResults) - s.resultCount;
  if (room <= 0) return 1;
  const bool narrow = s.narrow == 1;
  std::map<const BlockDescriptor*, BlockSums> sums;
  std::vector<tagMEKPOI> built;
  std::vector<PoiRecord> record;
  const uint64_t records = static_cast<uint64_t>(u.areaHead.recordBase) + 2 * static_cast<uint64_t>(u.areaHead.poiCount);
  for (int k = 0; k < count && k < room; ++k) {
    const Candidate& c = s.candidates[static_cast<size_t>(k)];
    const BlockDescriptor* block = BlockIn(u.blocks, c.poiNumber);
    const PoiFlags f(u.FlagOf(c.poiNumber));
    const std::vector<uint16_t> numbers =
        NameNumbersIn(u.names, static_cast<size_t>(std::max(c.nameOffset, 0)), static_cast<size_t>(f.nameLength()));
    if (!u.HoldsEntry(c.poiNumber) || !block || numbers.empty() ||
        !ReadPoiRecords(*u.areaData, records + kPoiRecordBytes * static_cast<uint64_t>(c.poiNumber), 1, &record) ||
        record.empty())
      continue;
    tagMEKPOI r{};
    FillDistrictOf(u, f.district(), &r);
    DecodeFieldText(u.dict, u.coding, narrow, numbers, r.name, kNameBytes);
    r.score = NameScore(u.coding, c.score, keywordLength, r.name);
    // Positions and priorities as the main data's; no category penalty, and
    // the POI number, flags and record word of user records stay 0.
    FillFromRecord(s, *block, record[0], 0, &r);
    r.recordWord = 0;
    r.flags = 0;
    r.category = static_cast<int32_t>(static_cast<uint32_t>(r.category) | kUserCategoryBit);
    FillAddressAndPhone(u, narrow, *block, c.poiNumber, SumsOf(u, *block, &sums), &r);
    built.push_back(r);
  }
  RemoveDuplicates(&built, sameScoreTwins);
  for (const tagMEKPOI& r : built) s.results[static_cast<size_t>(s.resultCount++)] = r;
  return 1;
}

}  // namespace
}  // namespace poi

int POI_BuildUserResultRecords(int keywordLength, int count) {
  const poi::PoiUserState* u = poi::PoiUser();
  return u && u->loadedBlockAreaPois < 0 ? poi::BuildUserRecords(keywordLength, count, false) : 0;
}

int POI_BuildUserBlockResultRecords(int keywordLength, int count) {
  const poi::PoiUserState* u = poi::PoiUser();
  return u && u->loadedBlockAreaPois >= 0 ? poi::BuildUserRecords(keywordLength, count, true) : 0;
}
