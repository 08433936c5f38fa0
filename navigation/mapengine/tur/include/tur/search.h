// Scoring and ordering of the tour sight search and next-character sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tur {

// Score of a GBK name (two bytes a character) for a keyword: 1000 + k - n
// when the keyword's bytes occur in the name; for three characters found
// in order 192 - n (two of them side by side) or 96 - n; otherwise 64 m - n
// when m of the k keyword characters are among the first 256 name
// characters and 5 m >= 4 k; else 0.
int32_t KeywordScore(const std::string& keyword, const std::string& name);

// Largest value first: each place in turn takes the first of the remaining
// items with the largest value (a swap, so ties do not keep their order).
template <class T, class Value>
void SortLargestFirst(std::vector<T>* items, Value value) {
  for (size_t i = 0; i < items->size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < items->size(); ++j)
      if (value((*items)[j]) > value((*items)[best])) best = j;
    if (best != i) std::swap((*items)[i], (*items)[best]);
  }
}

}  // namespace tur
