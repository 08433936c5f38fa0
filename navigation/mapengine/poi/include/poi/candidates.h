// Candidate lists of the search cores and their selection sorts: whole
// entries are swapped, and among equal keys the first one is taken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace poi {

// A candidate (16 bytes as the cores hold it).
struct Candidate {
  int32_t word = 0;  // carried along
  int32_t score = 0;
  int32_t poiNumber = 0;
  int32_t nameOffset = 0;
};

// A next character and how often it follows.
struct NextCharPair {
  uint32_t code = 0;  // 16-bit code in a 32-bit word
  uint32_t count = 0;
};

// Entries first..last (inclusive) by score, greatest or smallest first.
void SortCandidatesDown(Candidate* list, size_t first, size_t last);
void SortCandidatesUp(Candidate* list, size_t first, size_t last);
// Entries first..last by count, greatest first.
void SortPairsByCount(NextCharPair* list, size_t first, size_t last);

}  // namespace poi
