// The search cores over one area and the finish they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "poi/poi_state.h"
#include "poi/search.h"

namespace poi {

// Bit 7 of an entry's match flags: its name matched the remembered keyword
// (bits 0-6: where the match ended).
constexpr uint8_t kMatchedFlag = 0x80;

// Result scores: a POI listed by category, and the bonus of a name the
// keyword matches whole.
constexpr int32_t kListedScore = 64;
constexpr int32_t kWholeNameBonus = 32000;
// Initials of a name, at most this many bytes.
constexpr size_t kInitialsCapacity = 128;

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

// A change a core makes to the built records before they are handed out.
using RecordAdjust = std::function<void(tagMEKPOI* records, int32_t count)>;

// Builds the records of the first count candidates of the loaded block, adds
// distances from the reference point and hands them to the result callback,
// unless the stop flag is set.
void DeliverCandidates(PoiIndexState& s, const SearchRequest& r, int keywordLength, size_t count,
                       const RecordAdjust& adjust = nullptr);
// Adjusts the built batch, adds distances from the reference point and hands
// it to the result callback, unless the stop flag is set.
void HandOutBatch(PoiIndexState& s, const SearchRequest& r, const RecordAdjust& adjust);
// The same for candidates of the posting-list searches (names read through
// their blocks).
void DeliverPostingCandidates(PoiIndexState& s, const SearchRequest& r, int keywordLength, size_t count,
                              const RecordAdjust& adjust = nullptr);
// For an initials keyword that holds digits: records whose name holds the
// whole keyword, upper-cased and widened to full-width, rank 32000 higher.
// Null when the keyword has no digit.
RecordAdjust WidenedKeywordBonus(const PoiIndexState& s, const std::string& keyword);
// The block of the loaded area that holds an entry, or null.
const BlockDescriptor* BlockOf(const PoiIndexState& s, int32_t poi);
const BlockDescriptor* BlockIn(const std::vector<BlockDescriptor>& blocks, int32_t poi);

// The keyword of the name cores, matched against an entry's name: as GBK
// characters (kinds 0, 1) or as initial letters (kind 2 and keyword type 2).
class NameKeyword {
 public:
  // keyword is the prepared text; initials: copied upper-case with digits
  // turned into the initials of their numerals.
  NameKeyword(const PoiIndexState& s, const std::string& keyword, bool initials);
  NameKeyword(const Dictionary& dict, const std::string& keyword, bool initials);
  bool initials() const { return initials_; }
  // Characters (or letters).
  int length() const;
  bool SameAs(const std::string& remembered) const;
  struct Scored {
    int32_t score = 0;      // v - 10 L - p (+32000 for a whole name of 3 or more); 0: no match
    int32_t value = 0;      // the match value v
    int textLength = 0;     // L
    int matched = 0;        // keyword characters found in order
  };
  // The entry's score; the keyword covers the whole name when it matched
  // every character of it. Decodes into buffers the keyword keeps: one
  // keyword serves one scan at a time.
  Scored Score(const uint16_t* numbers, size_t count) const;
  // The same for the n dictionary numbers at a byte offset of an area's
  // names (no match when they lie outside).
  Scored ScoreAt(const std::vector<uint8_t>& names, size_t offset, size_t n) const;
  // Full-width codes of the digits of an initials keyword made only of digits.
  const std::vector<uint16_t>& digitsOnly() const { return digitsOnly_; }

 private:
  const Dictionary& dict_;
  bool initials_;
  std::vector<uint16_t> codes_;
  std::string letters_;
  std::vector<uint16_t> digitsOnly_;
  // The name being scored: its numbers, and its codes or initials.
  mutable std::vector<uint16_t> numbers_;
  mutable std::vector<GbkCode> codesText_;
  mutable std::string initialsText_;
};

// Entries a scan leaves out (by their index), or null for none.
using EntrySkip = std::function<bool(size_t)>;
// Offers the entries of an area's names (flag words and names in memory)
// that pass the district and that the keyword matches; the number of
// matches. Stops where the list ends the scan.
int32_t OfferNameMatches(const std::vector<uint16_t>& flagWords, const std::vector<uint8_t>& names,
                         int32_t districtSlot, const NameKeyword& key, const EntrySkip& skip, CandidateList& list);

// The 20-byte records of the selected area's entries [first, first + count);
// false when they are not all in the data file.
bool ReadAreaRecords(const AreaState& s, int32_t first, int32_t count, std::vector<PoiRecord>* out);
// Byte offsets of every entry's name in the area's names (one more entry: the end).
const std::vector<size_t>& NameOffsets(const AreaState& s);
// The entries [*first, *first + *count) of one top-level class in a block;
// false when the block's class counts do not fit its entries.
bool ClassRange(const BlockDescriptor& b, int cls, int32_t* first, int32_t* count);

// The n dictionary numbers of a name at a byte offset of the area's names in
// memory; empty when they lie outside.
std::vector<uint16_t> NameNumbersAt(const AreaState& s, size_t offset, size_t n);
std::vector<uint16_t> NameNumbersIn(const std::vector<uint8_t>& names, size_t offset, size_t n);
// The same into a buffer the caller keeps (cleared first; false and empty
// when they lie outside).
bool NameNumbersInto(const std::vector<uint8_t>& names, size_t offset, size_t n, std::vector<uint16_t>* out);
// For an initials keyword made of digits only (their full-width codes):
// records whose name holds those digits in order rank 32000 higher. Null
// without such digits.
RecordAdjust DigitsOnlyBonus(const PoiIndexState& s, const std::vector<uint16_t>& digits);

// The admin code (the selected city's, plus the district's number) and the
// district's name (the city's for district 0) of a record.
void FillDistrict(const PoiIndexState& s, int district, tagMEKPOI* r);

// The next-character list from the counts by character number, most
// frequent first (at most 512).
void BuildNextCharList(PoiIndexState& s);
// The same for a data set's counts; narrow: single-byte forms where they exist.
void BuildNextCharList(AreaState& s, bool narrow);
// Forgets the selected area when it holds road names and names are wanted,
// or the other way round, so that the next selection loads the right data.
void ForgetAreaOfOtherData(PoiIndexState& s, bool crossings);

// A block's telephone numbers, one per entry with the telephone flag;
// false when its entries or table lie outside the loaded data.
bool ReadBlockPhones(const AreaState& s, const BlockDescriptor& b, std::vector<int32_t>* out);
// Offers the loaded block's entries whose telephone number, printed in
// decimal, holds the keyword in order; false when the list ends the scan.
bool OfferBlockPhones(AreaState& s, const BlockDescriptor& b, const std::string& keyword, CandidateList& list,
                      int32_t* matches);
// An address's match: the match value (0 for none), the score and the text length.
struct AddressScore {
  int32_t value = 0, score = 0;
  int length = 0;
};
// Scores an address given as its dictionary numbers.
using AddressScorer = std::function<AddressScore(const uint16_t* numbers, size_t count)>;
// Offers the loaded block's entries whose address the scorer matches (tight:
// value over 1000 and length at most tightLength); false when the list ends
// the scan. The stop flag ends it after any entry.
bool OfferBlockAddresses(AreaState& s, const BlockDescriptor& b, const AddressScorer& score, int tightLength,
                         CandidateList& list, int32_t* matches);
// Every address of the selected area, block by block, through the scorer;
// the records of the best handed out. The number of matches.
class SearchSet;
int32_t SearchAreaAddresses(const SearchSet& set, const SearchRequest& r, int keywordLength, int tightLength,
                            const AddressScorer& score);
// The block-wise searches (POI parameter 40 = 1, or an area whose names
// stay on disk): kinds 0, 1, 2, 3 and 5 one block at a time, each block's
// records handed out before the next block is loaded.
int32_t ScanBlocks(PoiIndexState& s, const SearchRequest& r);

// Kind 0 (names) and kind 2 (their initials).
int32_t SearchByName(PoiIndexState& s, const SearchRequest& r);
int32_t SearchByInitials(PoiIndexState& s, const SearchRequest& r);
// Kind 1: the entries of a category, optionally filtered by a keyword; the
// third-level search compares the POI records' full category.
int32_t SearchByCategory(PoiIndexState& s, const SearchRequest& r);
int32_t SearchBySubCategory(PoiIndexState& s, const SearchRequest& r);
// Kind 3: the entries whose telephone number holds the keyword's digits in order.
int32_t SearchByPhone(PoiIndexState& s, const SearchRequest& r);
// Kind 5 (two-byte coding): the entries whose address holds the keyword in order.
int32_t SearchByAddress(PoiIndexState& s, const SearchRequest& r);
// Kind 4: the POIs within the radius (word 3) of the reference point.
int32_t SearchAround(PoiIndexState& s, const SearchRequest& r);
// Kind 1 with a point: the same over the blocks of the request's city,
// nearest block first.
int32_t SearchCategoryNear(PoiIndexState& s, const SearchRequest& r);
// The half-widths of the box around a point that holds a radius in metres.
struct RadiusBox {
  explicit RadiusBox(int32_t radius);
  int32_t halfX, halfY;
};
// The cities the index lists for a cell (code / 100 x 100, each once), the
// request's city first; areas of provinces 71, 81 and 82 only with the
// outside-mainland flag.
std::vector<int32_t> CitiesOfCell(const PoiIndexState& s, uint32_t cell, int32_t admin);
// The nearest POI within 500 m of a point, of the four-digit category c4 (0:
// any): 1 and *out, or 0 and *out cleared.
int FindNearestPOI(PoiIndexState& s, int32_t c4, int32_t x, int32_t y, tagMEKPOI* out);
// The cells of a ring of 2 x ring cells a side around a point, nearest first
// (at most 400).
std::vector<uint32_t> ListMeshRing(int32_t x, int32_t y, int ring);

}  // namespace poi
