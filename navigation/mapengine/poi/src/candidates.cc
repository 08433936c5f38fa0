#include "poi/candidates.h"

#include <utility>

namespace poi {
namespace {

// Selection sort: for each place the first entry that comes before every
// other one of the rest.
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

}  // namespace

void SortCandidatesDown(Candidate* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
}

void SortCandidatesUp(Candidate* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
}

void SortPairsByCount(tagMEKNEXTCHAR* list, size_t first, size_t last) {
  SelectionSort(list, first, last, [](const tagMEKNEXTCHAR& a, const tagMEKNEXTCHAR& b) {
    return static_cast<uint32_t>(a.count) > static_cast<uint32_t>(b.count);
  });
}

}  // namespace poi
