// Candidate lists of the search cores and their selection sorts: whole
// entries are swapped, and among equal keys the first one is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "navi/mek_poi_records.h"

namespace poi {

// A candidate (16 bytes as the cores hold it).
struct Candidate {
  int32_t word = 0;  // carried along
  int32_t score = 0;
  int32_t poiNumber = 0;
  int32_t nameOffset = 0;
};

// Selection sort of entries first..last (inclusive): for each place the
// first entry that comes before every other one of the rest is swapped in.
template <typename Entry, typename Before>
void SelectionSort(Entry* list, size_t first, size_t last, Before before) {
  if (!list) return;
  for (size_t place = first; place < last; ++place) {
    size_t pick = place;
    for (size_t i = place + 1; i <= last; ++i)
      if (before(list[i], list[pick])) pick = i;
    if (pick != place) std::swap(list[place], list[pick]);
  }
}

// Entries first..last (inclusive) by score, greatest or smallest first.
void SortCandidatesDown(Candidate* list, size_t first, size_t last);
void SortCandidatesUp(Candidate* list, size_t first, size_t last);
// Next-character pairs first..last by count (compared unsigned), greatest first.
void SortPairsByCount(tagMEKNEXTCHAR* list, size_t first, size_t last);

}  // namespace poi
