// The pieces the searches around a point share.
#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "comm/geometry.h"
#include "poi/candidates.h"
#include "poi/near_search.h"

namespace poi {
namespace {

// Tests and gathers places for searches around a point. Bounds can rule out a whole block, the
// category a single record, and the keyword gives a name its match value, 0 meaning no match.
// Candidates collect in the main area's state, even for another data set, and delivery turns the
// nearest into records, cuts them at the radius and passes them to the request's callback. That
// buffer is shared, so two gatherings over one main area must not overlap.
constexpr int kWholeTextMinChars = 3;
constexpr int32_t kCodesPerLevel = 100;

}  // namespace

// The digits of the category set how narrow the test is: 120000 takes every record whose category4
// is 12xx, 120300 only category4 1203, 120304 only that exact category6. A category below 10000
// filters nothing.
bool InCategory(const PoiRecord& p, int32_t category) {
  const int32_t top = category / (kCodesPerLevel * kCodesPerLevel), c4 = category / kCodesPerLevel;
  if (top <= 0) return true;
  if (p.category4 / kCodesPerLevel != top) return false;
  if (category % kCodesPerLevel != 0) return p.category6 == category;
  return c4 % kCodesPerLevel == 0 || p.category4 == c4;
}

// Exactly one matcher is created, and length() and Value() rely on that. The English coding is
// tested first, so there neither the text kind nor the initials flag has an effect.
NearKeyword::NearKeyword(const AreaState& s, const SearchRequest& r, Text text) {
  const bool initials = r.keywordType == kKindInitials;
  if (s.coding == Coding::kEnglish)
    english_ = std::make_unique<EnglishKeyword>(s, r.keyword);
  else if (text == kAddresses)
    address_ = std::make_unique<AddressKeyword>(s, r.keyword, initials);
  else
    name_ = std::make_unique<NameKeyword>(s.dict, r.keyword, initials);
}

int NearKeyword::length() const {
  return english_ ? english_->length() : address_ ? address_->length() : name_->length();
}

bool NearKeyword::usable() const { return !address_ || address_->usable(); }

int32_t NearKeyword::Value(const uint16_t* numbers, size_t count) const {
  if (empty()) return kListedScore;
  int32_t value = 0, matched = 0;
  int textLength = 0;
  if (english_) {
    const EnglishKeyword::Scored m = english_->Match(numbers, count);
    return m.value <= 0 ? 0 : m.value + (m.whole ? kWholeNameBonus : 0);
  }
  if (address_) {
    const MatchResult m = address_->Match(numbers, count, &textLength);
    value = m.score;
    matched = m.matched;
  } else {
    const NameKeyword::Scored m = name_->Score(numbers, count);
    value = m.value;
    matched = m.matched;
    textLength = m.textLength;
  }
  if (value <= 0) return 0;
  // The bonus needs the whole text matched and a keyword of at least 3; a shorter one gets the
  // plain value even on a full match.
  return value + (matched == textLength && length() >= kWholeTextMinChars ? kWholeNameBonus : 0);
}

bool BlockMayHold(const AreaState& s, size_t k, int32_t x, int32_t y, const RadiusBox& box) {
  std::vector<std::array<int32_t, 4>>& bounds = s.blockBounds;
  if (bounds.size() != s.blocks.size()) {
    constexpr std::array<int32_t, 4> kEverywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // Computed on first use and kept until the number of blocks changes. An empty or unreadable
    // block keeps the full range, so it is not ruled out.
    bounds.assign(s.blocks.size(), kEverywhere);
    std::vector<PoiRecord> records;
    for (size_t b = 0; b < s.blocks.size(); ++b) {
      const BlockDescriptor& d = s.blocks[b];
      if (d.poiCount() <= 0 || !ReadAreaRecords(s, d.firstPoi(), d.poiCount(), &records)) continue;
      std::array<int32_t, 4> box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const PoiRecord& p : records) {
        int32_t px = 0, py = 0;
        DecodeRelativePoint(d.baseX(), d.baseY(), p.dx, p.dy, &px, &py);
        box = {std::min(box[0], px), std::min(box[1], py), std::max(box[2], px), std::max(box[3], py)};
      }
      bounds[b] = box;
    }
  }
  const std::array<int32_t, 4>& b = bounds[k];
  // Widened to 64 bits because the full range plus a half width would overflow. Edges are
  // exclusive: bounds 1000 to 2000 with halfX 500 admit x from 501 to 2499.
  return int64_t(b[0]) - box.halfX < x && x < int64_t(b[2]) + box.halfX && int64_t(b[1]) - box.halfY < y &&
         y < int64_t(b[3]) + box.halfY;
}

NearCandidates::NearCandidates(const SearchSet& set) : set_(set), s_(set.main()) {}

void NearCandidates::Offer(const Candidate& c) {
  // Held with the box distance as its score, so that the ascending sort of
  // the candidate lists orders them nearest first; the match value waits in
  // the first word until the records are built.
  s_.candidates[size_++] = Candidate{c.score, c.word, c.poiNumber, c.nameOffset};
  // A full buffer is cut to its nearest kSearchResults, and later offers are appended behind them.
  // Whatever is dropped already has that many candidates at least as near.
  if (size_ < kSearchCandidates) return;
  SortByKey();
  size_ = kSearchResults;
  full_ = true;
}

void NearCandidates::SortByKey() {
  if (size_ > 0) SortCandidatesUp(s_.candidates.data(), 0, size_ - 1);
}

int32_t NearCandidates::Deliver(const SearchRequest& r, int keywordLength, int32_t limit) {
  // Stopped: 0, not the candidates gathered, so that totals count only
  // records handed out.
  if (size_ == 0 || set_.stopped()) return 0;
  size_t held = size_;
  if (!(full_ && held == kSearchResults)) {
    SortByKey();
    // A negative limit becomes 0 first, as the cast would turn it into a huge count.
    held = std::min(held, static_cast<size_t>(std::max(limit, 0)));
  }
  held = std::min(held, kSearchResults);
  if (held == 0) return 0;
  // The candidates' scores become their match values.
  for (size_t k = 0; k < held; ++k) std::swap(s_.candidates[k].word, s_.candidates[k].score);
  s_.resultCount = 0;
  set_.BuildRecords(keywordLength, static_cast<int>(held), true);
  int32_t kept = 0;
  for (int32_t k = 0; k < s_.resultCount; ++k) {
    tagMEKPOI& p = s_.results[static_cast<size_t>(k)];
    if (keywordLength == 0) p.score = 0;
    p.distance = COMM_CalcDistance(r.x, r.y, p.x, p.y);
    // The box distance only ranked the candidates; this distance decides. Records are compacted in
    // place, which is safe as kept never exceeds k, and fewer than were held may remain.
    if (p.distance <= r.radius) s_.results[static_cast<size_t>(kept++)] = p;
  }
  s_.resultCount = kept;
  if (kept > 0 && s_.stop != 1 && r.result) r.result(s_.results.data(), kept);
  return kept;
}

}  // namespace poi
