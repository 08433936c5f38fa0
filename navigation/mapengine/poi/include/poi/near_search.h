// What the searches around a point share: the box of a radius, the keyword
// matched against an entry's name or address, and the candidates of one
// block kept nearest first and handed out within the radius.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "poi/address_keyword.h"
#include "poi/english_keyword.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"

namespace poi {

// The most records a search around a point hands out over its blocks.
constexpr int32_t kMaxNearDelivered = 512;

// Whether a POI record belongs to a category code (0: any; a class, a
// second level, or a full six-digit code with a third level).
bool InCategory(const PoiRecord& p, int32_t category);

// The keyword of a search around a point: matched against names (kinds 4
// and 9) as GBK characters or, with keyword type 2, as initials; against
// addresses (kind 10) with the numeral and digit variants; in the
// single-byte coding as English words against either.
class NearKeyword {
 public:
  enum Text { kNames, kAddresses };
  NearKeyword(const AreaState& s, const SearchRequest& r, Text text);
  bool empty() const { return length() == 0; }
  // Characters (or letters).
  int length() const;
  // An address keyword with a character the index does not know matches nothing.
  bool usable() const;
  // The match value of a text: v, plus 32000 when the keyword covers the
  // whole text and has more than two characters; 0 for no match, 64 for
  // every text without a keyword.
  int32_t Value(const uint16_t* numbers, size_t count) const;

 private:
  std::unique_ptr<NameKeyword> name_;
  std::unique_ptr<AddressKeyword> address_;
  std::unique_ptr<EnglishKeyword> english_;
};

// The candidates of one block, keyed by box distance (Candidate::word): at
// 1024 the nearest 512 stay and the block goes on.
class NearCandidates {
 public:
  explicit NearCandidates(const SearchSet& set);
  void Offer(const Candidate& c);
  size_t size() const { return size_; }
  // Nearest first, at most limit of them (a block that overflowed keeps its
  // 512); the records are built, measured from the reference point, those
  // beyond the radius dropped, rank scores cleared without a keyword, and
  // the rest handed to the result callback. The number handed out.
  int32_t Deliver(const SearchRequest& r, int keywordLength, int32_t limit);

 private:
  void SortByKey();
  SearchSet set_;
  PoiIndexState& s_;
  size_t size_ = 0;
  bool full_ = false;
};

// Whether any POI of the loaded area's block k may lie within the radius
// box around a point (the blocks' boxes are measured once per loaded area).
bool BlockMayHold(const AreaState& s, size_t k, int32_t x, int32_t y, const RadiusBox& box);

// The blocks of a cell that a data set holds, each handed to visit while it
// is loaded in the set; box: the radius's box around the point.
using BlockVisit = std::function<void(const BlockDescriptor&)>;
using CellBlockWalk = std::function<void(uint32_t cell, const RadiusBox& box, const BlockVisit& visit)>;
// Kinds 4 and 10 over a data set: the cells around the point, nearest
// first, each walked for its blocks; progress: the progress callback is
// called after each cell.
int32_t SearchAroundIn(const SearchSet& set, const SearchRequest& r, const CellBlockWalk& walk, bool progress);

// The nearest POI nearer than 500 m found so far: its distance and its
// number within the area (-1: none yet).
constexpr int32_t kNearestRadius = 500;
// A POI this near ends the search.
constexpr int32_t kCloseEnough = 3;
struct Nearest {
  int32_t distance = kNearestRadius;
  int32_t poi = -1;
  bool found() const { return poi >= 0; }
};
// Measures the POIs of a loaded block of the four-digit category c4 (0:
// any) inside the box around a point; *best takes a nearer one.
void MeasureBlock(const AreaState& s, const BlockDescriptor& b, int32_t c4, int32_t x, int32_t y, const RadiusBox& box,
                  Nearest* best);
// The cells of a point and of the corners 5000 units around it, each once.
std::vector<uint32_t> NearestSearchCells(int32_t x, int32_t y);
// The record of the set's nearest POI (still loaded) into *out.
bool BuildNearest(const SearchSet& set, const Nearest& best, tagMEKPOI* out);

// Kind 9: the POIs the caller names by (mesh, key) pairs.
int32_t SearchByMeshList(PoiIndexState& s, const SearchRequest& r);

}  // namespace poi
