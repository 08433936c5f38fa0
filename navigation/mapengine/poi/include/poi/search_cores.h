// The search cores over one area and the finish they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "poi/poi_state.h"
#include "poi/search.h"

namespace poi {

// Bit 7 of an entry's match flags: its name matched the remembered keyword
// (bits 0-6: where the match ended).
constexpr uint8_t kMatchedFlag = 0x80;

// Candidates of a whole-area scan under the overflow rule: every match is
// kept until 1024, then the best 512 stay and only tight matches are added;
// the second time the array fills the scan ends.
class CandidateList {
 public:
  explicit CandidateList(PoiIndexState& s) : s_(s) {}
  // Offers a match; false when the scan has to end.
  bool Offer(const Candidate& c, bool tight);
  size_t size() const { return size_; }
  bool full() const { return full_; }
  // Sorts as the finish wants it and keeps at most 512.
  void Settle();

 private:
  PoiIndexState& s_;
  size_t size_ = 0;
  bool full_ = false;
};

// Builds the records of the first count candidates, adds distances from the
// reference point and hands them to the result callback, unless the stop
// flag is set.
void DeliverCandidates(PoiIndexState& s, const SearchRequest& r, int keywordLength, size_t count);

// The n dictionary numbers of a name at a byte offset of the area's names in
// memory; empty when they lie outside.
std::vector<uint16_t> NameNumbersAt(const PoiIndexState& s, size_t offset, size_t n);

int32_t SearchByName(PoiIndexState& s, const SearchRequest& r);
// Kind 4: the POIs within the radius (word 3) of the reference point.
int32_t SearchAround(PoiIndexState& s, const SearchRequest& r);
// The cells of a ring of 2 x ring cells a side around a point, nearest first
// (at most 400).
std::vector<uint32_t> ListMeshRing(int32_t x, int32_t y, int ring);

}  // namespace poi
