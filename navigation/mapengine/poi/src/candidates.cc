/*
 * Fixes the orders in which candidates and next-character pairs are sorted, by handing
 * SelectionSort a comparison.
 */
#include "poi/candidates.h"

namespace poi {

void SortCandidatesDown(Candidate* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
}

void SortCandidatesUp(Candidate* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
}

void SortPairsByCount(tagMEKNEXTCHAR* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const tagMEKNEXTCHAR& a, const tagMEKNEXTCHAR& b) {
    // Counts compare as unsigned, so a count of -1 would rank as 4294967295, ahead of the ordinary
    // ones.
    return static_cast<uint32_t>(a.count) > static_cast<uint32_t>(b.count);
  });
}

}  // namespace poi
