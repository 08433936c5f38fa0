// POI search: the request the cores share, the entry that checks it, the
// area walk, the per-area dispatch and the result record builder. Every
// search runs on its caller's thread; records handed to the result callback
// live in the index state and are valid only during the callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_poi_records.h"

namespace poi {

enum SearchKind : int {
  kKindName = 0,
  kKindCategory = 1,
  kKindInitials = 2,
  kKindPhone = 3,
  kKindAround = 4,
  kKindAddress = 5,
  kKindDecide = 7,
  kKindMeshList = 9,
  kKindAroundKeyword = 10,
};
// The lowest category code of a class; below it a category names no class.
constexpr int32_t kFirstCategory = 10000;
// The sub-kind (high half of the kind word) of a search whose keyword named
// its category.
constexpr uint32_t kKeywordNamedCategory = 1;
// Keywords of this many bytes or more are refused.
constexpr size_t kKeywordBytes = 128;

struct SearchRequest {
  int32_t kind = 0;  // low 16 bits the kind, high 16 bits the sub-kind
  int32_t category = 0;
  int32_t admin = 0;
  int32_t radius = 0;
  int32_t keywordType = 0;
  int32_t x = 0, y = 0;
  std::string keyword;  // GBK (or single-byte) text, no terminator
  int32_t meshCount = 0;
  const void* meshList = nullptr;
  MEKSearchProgress progress = nullptr;
  MEKSearchResult result = nullptr;

  int kindLow() const { return static_cast<int16_t>(kind & 0xFFFF); }
  bool keywordNamedCategory() const { return static_cast<uint32_t>(kind) >> 16 == kKeywordNamedCategory; }
  void setKindLow(int k) { kind = static_cast<int32_t>((static_cast<uint32_t>(kind) & 0xFFFF0000u) | (k & 0xFFFF)); }
  bool hasPoint() const { return x > 0 && y > 0; }
};

// The five whole provinces searched as their one city (110000 -> 110100).
void RaiseWholeProvince(SearchRequest* r);
// The city codes a search of a province (0: the country) walks over a data
// set's admin areas: in table order, or with a hinted city (0: none) the
// provinces and then their cities nearest the reference point first.
std::vector<int32_t> CitiesInWalkOrder(const struct AreaState& s, int province, int32_t hint, const SearchRequest& r);
// Rewrites the keyword for the search (type decision, widening, character
// substitution) and resolves the kinds that depend on it.
void PrepareKeyword(const struct AreaState& s, SearchRequest* r);

// Variants of a keyword that found nothing: which of them differ from it
// (kFirstVariant, kSecondVariant, both or 0). Through the phrase pairs (and
// the character pairs between phrases); 0 without phrase pairs.
enum : int { kFirstVariant = 1, kSecondVariant = 2 };
int MakeKeywordVariants(const struct Dictionary& dict, const std::vector<uint16_t>& keyword,
                        std::vector<uint16_t>* first, std::vector<uint16_t>* second);
// Through the character pairs alone.
int MakeCharPairVariants(const struct Dictionary& dict, const std::vector<uint16_t>& keyword,
                         std::vector<uint16_t>* first, std::vector<uint16_t>* second);

SearchRequest RequestFromCondition(const tagMEKSEARCHCOND& cond, MEKSearchResult result);

}  // namespace poi

// The checked search over the main data: the number of POIs found, 0 on
// error or when nothing was found.
int32_t POI_SearchPOI(const poi::SearchRequest& request);
// The user data's part of a search (names and initials of a city); the
// number found, 0 while the user data is closed.
int32_t POI_SearchUserPOI(const poi::SearchRequest& request);
// Prepares the keyword and walks the areas the request covers.
int32_t POI_SearchAllAreas(poi::SearchRequest request);
// The core of the request's kind over the one area of its admin code.
int32_t POI_SearchOneArea(const poi::SearchRequest& request);
// The four-digit category whose name (top or second level) is the whole
// keyword (two-byte coding, keywords of 4 bytes or more): 1, or 0.
int POI_KeywordToCategory(const std::string& keyword, int32_t* code4);
// The nearest POI of the request's category (word 1) within 500 m of its
// point into *out: 1, or 0 with *out cleared.
int POI_GetNearestPOI(const poi::SearchRequest& request, tagMEKPOI* out);
// The characters that can follow the keyword in the names of the
// request's city: the number of names that match (-1 for an area without a
// city part), *count and *list the list, owned by the index state.
int32_t POI_GetNextCharSet(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list);
// The dictionary's English words that begin with the keyword (single-byte
// coding): 1 with the list (at most 48, owned by the index state), else 0.
int POI_GetEnglishWordSet(const poi::SearchRequest& request, int32_t* count, const tagMEKENGLISHWORD** list);
// The provinces and cities (and the whole country) whose names (kind 2:
// initials) hold the keyword, best first, limited to the request's province;
// the count, *out the module's area list (at most 48 items).
int POI_SearchAdareas(const poi::SearchRequest& request, const tagMEKADAREAITEM** out);
// The characters (kind 2: the 26 letters) that follow the keyword in those
// names: the number of matching areas; the list is the module's.
int32_t POI_AdareaNextCharSet(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list);
// Appends records for the first count candidates of a whole area's names
// to the index state's result buffer (keyword length in characters); 1, or 0
// when a block is loaded or the data file is not open.
int POI_BuildResultRecords(int keywordLength, int count);
// Appends records for the first count candidates of the one loaded block
// (block-wise searches) to the index state's result buffer (keyword length
// in characters): numbers within the area, names within the block's; twins
// are dropped only with the same score. 1, or 0 when no block is loaded or
// the data file is not open.
int POI_BuildBlockResultRecords(int keywordLength, int count);
// The same for candidates of the posting-list searches, whose names stay on
// disk: one record per POI; 13 per name character off the score, a name of
// exactly the keyword's length (3 or more) 32000 up.
int POI_BuildPostingResultRecords(int keywordLength, int count);
// The posting-list searches of a city whose names stay on disk (allpoi.idx):
// kind 0 by character postings, kind 2 by initial-pair postings; the number
// of POIs matched, 0 when nothing could be searched.
int32_t POI_SearchNameByCharIndex(const poi::SearchRequest& request);
int32_t POI_SearchInitialsByPairIndex(const poi::SearchRequest& request);
// Their next-character runs: the number of matches, *count and *list the
// index state's list (the initials: always the 26 letters A-Z).
int32_t POI_NextCharByCharIndex(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list);
int32_t POI_NextInitialByPairIndex(const poi::SearchRequest& request, int32_t* count, const tagMEKNEXTCHAR** list);
