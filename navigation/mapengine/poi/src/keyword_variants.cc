// Variant keywords for a search that found nothing: phrases and characters
// replaced through the index's phrase pairs and character pairs, one variant
// in each direction.
#include <algorithm>
#include <string>
#include <vector>

#include "poi/dictionary.h"
#include "poi/search.h"
#include "poi/text.h"

namespace poi {
namespace {

// Phrase lengths count characters, not bytes. Single characters go through the character pairs
// instead.
constexpr size_t kLongestPhrase = 9;
constexpr size_t kShortestPhrase = 2;

bool HoldsInOrder(const std::vector<GbkCode>& text, const std::vector<GbkCode>& keyword) {
  return MatchCodesInOrder(text, keyword).score > 0;
}

// One direction (0: first side to second, 1: back); *changed when anything
// was replaced.
std::vector<GbkCode> Replace(const Dictionary& dict, const std::vector<GbkCode>& keyword, int direction,
                             bool* changed) {
  std::vector<GbkCode> out;
  *changed = false;
  for (size_t i = 0; i < keyword.size();) {
    bool replaced = false;
    // Longest piece first, so a four-character phrase wins over a two-character one starting at
    // the same place. With one character left the loop does not run at all.
    for (size_t length = std::min(kLongestPhrase, keyword.size() - i); length >= kShortestPhrase && !replaced; --length) {
      const std::string piece = CodesToBytes(std::vector<GbkCode>(keyword.begin() + static_cast<std::ptrdiff_t>(i),
                                                                  keyword.begin() + static_cast<std::ptrdiff_t>(i + length)));
      for (const PhrasePair& pair : dict.phrasePairs)
        if (pair.side[direction] == piece) {
          // The other side may have a different number of characters, so a variant can be longer
          // or shorter than the keyword.
          const std::vector<GbkCode> other = GbkUnits(pair.side[1 - direction]);
          out.insert(out.end(), other.begin(), other.end());
          // Continues behind the whole phrase; the text put in is not searched for further
          // replacements.
          i += length;
          replaced = true;
          break;
        }
    }
    if (!replaced) {
      // A code of 0 means the character has no partner, and it is then copied unchanged.
      const GbkCode pair = LookupCharPair(dict, keyword[i], direction);
      out.push_back(pair ? pair : keyword[i]);
      replaced = pair != 0;
      ++i;
    }
    *changed = *changed || replaced;
  }
  return out;
}

}  // namespace

// The answer is a set of bits saying which variants are worth searching. Both outputs are filled
// even when their bit is missing, so go by the answer, not by the contents. Without phrase pairs
// it answers 0 at once, leaves the outputs untouched and does not try the character pairs.
int MakeKeywordVariants(const Dictionary& dict, const std::vector<GbkCode>& keyword, std::vector<GbkCode>* first,
                        std::vector<GbkCode>* second) {
  if (dict.phrasePairs.empty()) return 0;
  bool firstChanged = false, secondChanged = false;
  *first = Replace(dict, keyword, 0, &firstChanged);
  // A variant that only grew around the keyword finds nothing new.
  if (first->size() > keyword.size() && HoldsInOrder(*first, keyword)) firstChanged = false;
  *second = Replace(dict, keyword, 1, &secondChanged);
  const int report = firstChanged ? kFirstVariant : 0;
  // The same growth test as for the first variant; it drops only the second one, and the first
  // one's bit is still reported.
  if (second->size() > keyword.size() && HoldsInOrder(*second, keyword)) return report;
  return report + (secondChanged ? kSecondVariant : 0);
}

// Swaps single characters only, so both variants keep the keyword's length and need no growth
// test. An early 0 leaves the outputs as they were.
int MakeCharPairVariants(const Dictionary& dict, const std::vector<GbkCode>& keyword, std::vector<GbkCode>* first,
                         std::vector<GbkCode>* second) {
  if (dict.charPairs.empty() || keyword.empty()) return 0;
  int report = 0;
  first->clear();
  second->clear();
  for (GbkCode c : keyword) {
    const GbkCode forth = LookupCharPair(dict, c, 0), back = LookupCharPair(dict, c, 1);
    first->push_back(forth ? forth : c);
    second->push_back(back ? back : c);
    // One character with a partner is enough to report a direction; the others are carried over as
    // they are.
    report |= (forth ? kFirstVariant : 0) | (back ? kSecondVariant : 0);
  }
  return report;
}

}  // namespace poi
