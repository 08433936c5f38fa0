// Keyword preparation and the keyword match information of names: the
// English word splitter with its address abbreviations, the keyword type
// decision (narrowed ASCII or widened full-width GBK), the word matcher and
// the per-unit match masks. Scores follow the matchers' scale (text.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poi/text.h"

namespace poi {

// Keyword types: 2 and 3 are single-byte text, 7 asks for the decision, the
// others are two-byte text.
enum KeywordType : int { kKeywordWide = 0, kKeywordNarrow = 2, kKeywordNarrowOther = 3, kKeywordDecide = 7 };
// The category of crossings: blanks and '-' belong to road names there.
constexpr int32_t kCrossingKeywordCategory = 190200;
// Masks and names are cut to this many units.
constexpr size_t kMatchMaskUnits = 32;

struct EnglishWords {
  std::string text;           // lower-case words, one separator between them
  std::vector<uint8_t> ends;  // end offset of each word in text
};

// Splits a keyword at blanks (and '-' when hyphenSeparates), writes the
// address abbreviations out in full and lower-cases the words; the text
// stays below size - 1 bytes (size at most 256).
EnglishWords SplitEnglishWords(const std::string& keyword, bool hyphenSeparates, size_t size);

struct WordMatch {
  int32_t score = 0;
  int32_t endPosition = -1;
  int32_t matchedLength = 0;
};
// Each word found side by side, in order, in a lower-case text.
WordMatch MatchWords(const std::string& text, const EnglishWords& keyword);

// Decides (type 7) or applies a keyword type: the resulting type; *out the
// keyword narrowed (types 2, 3) or widened, at most size - 1 bytes.
int NormaliseKeyword(int type, int32_t category, const std::string& keyword, size_t size, std::string* out);

struct MatchInfo {
  int32_t score = 0;
  uint32_t mask = 0;  // bit k: name unit (or character) k matched
};
MatchInfo KeywordMatchInfoGbk(int type, const std::string& keyword, const std::string& name);
MatchInfo KeywordMatchInfoWords(const std::string& keyword, const std::string& name);

}  // namespace poi

// The match information of a keyword in a name by the module's coding: the
// score, *mask its units; 0 while the index is not open.
int32_t POI_GetKeywordMatchInfo(int type, const char* name, const char* keyword, int32_t* mask);
