// POI categories and input candidates over the engine's POI index.
#include "exportguard/export_guard.h"
#include "guidemid/midcategory.h"

#include "guidemid/midtext_bounded.h"
#include "guidemid/midarea.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "mapengine/mapengine_poi.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Builds two kinds of list from the engine's POI index: a two-level tree of categories below a
// code, and the characters or words offered for a typed keyword. The tree is allocated and freed
// here, while candidates go into fixed arrays that later calls overwrite. Both lists stay in this
// file and are handed out by address, so a caller has to finish with one before asking for the
// next of its kind.
constexpr int kNoCandidates = 9;
// The engine's candidate lists answer -1 for no list of the kind and -2 when
// memory ran out.
constexpr int32_t kEngineNoList = -1;
constexpr int32_t kEngineNoMemory = -2;
constexpr int32_t kLastLanguage = 2;
constexpr int kCandidateRoom = 512;
constexpr int32_t kNameKind = 7;
constexpr int32_t kAddressKind = 2;
constexpr int32_t kAreaNames = 2;
// Stored in the candidate list to tell its reader whether the items are g_characters or g_words
// entries.
constexpr uint8_t kCharacters = 0;
constexpr uint8_t kWords = 1;

tagQPOICATEGORYLIST g_categories{0, nullptr};
tagQCANDIDATELIST g_candidates{};
tagQCANDIDATECHAR g_characters[kCandidateRoom];
tagQCANDIDATEWORD g_words[kCandidateRoom];

void FreeCategories() {
  // The sub-arrays are reachable only through the items, so they go first. The count of 0 set at
  // the end keeps a second call from walking freed items.
  for (int32_t i = 0; i < g_categories.count; ++i) MidSys_Free(g_categories.items[i].subs);
  MidSys_Free(g_categories.items);
  g_categories = {0, nullptr};
}

void FillCategory(const tagMEKCATEGORYITEM& item, tagQPOICATEGORY* category) {
  category->code = item.code;
  CopyBoundedGbkText(category->name, sizeof category->name, item.name, sizeof item.name);
}

// The engine request of a candidate type; false for an unknown type.
bool CandidateRequest(uint32_t type, tagMEKSEARCHCOND* request) {
  // Types 0, 2 and 3 look in names, 1 and 4 in addresses; 3 and 4 also narrow the search to the
  // crossing category.
  switch (type) {
    case 0: request->kind = kNameKind; break;
    case 1: request->kind = kAddressKind; break;
    case 2: request->kind = kNameKind; break;
    case 3: request->kind = kNameKind; request->category = kCrossingCategory; break;
    case 4: request->kind = kAddressKind; request->category = kCrossingCategory; break;
    default: return false;
  }
  // Type 2 asks for the names of areas themselves, so it is not tied to the current search area as
  // the other types are.
  request->adminCode = type == kAreaNames ? 0 : MidArea_GetSearchCode();
  return true;
}

}  // namespace

int QZMID_GetPOICategoryList(int value, tagQPOICATEGORYLIST** list) try {
  if (value < 0 || list == nullptr) return kBadArgument;
  // Any tree handed out earlier is gone from here on, even when this call then fails.
  FreeCategories();
  const tagMEKCATEGORYITEM* items = nullptr;
  const int n = MEK_GetPoiCategoryInfo(value, &items);
  if (n < 0) return kNoMemory;  // the engine ran out: not a code without categories
  if (n == 0 || items == nullptr) return kNothing;
  auto* categories = static_cast<tagQPOICATEGORY*>(MidSys_Calloc(n, sizeof(tagQPOICATEGORY)));
  if (categories == nullptr) return kNoMemory;
  for (int i = 0; i < n; ++i) FillCategory(items[i], &categories[i]);  // copied before the next engine call
  // Stored before the second level is read, so that FreeCategories can release a half-built tree
  // when a step below fails. The zeroed allocation makes the entries not yet reached count as
  // having no subs.
  g_categories = {n, categories};
  for (int i = 0; i < n; ++i) {
    if (categories[i].code == value) continue;  // the entry for the parent itself
    const tagMEKCATEGORYITEM* subs = nullptr;
    const int m = MEK_GetPoiCategoryInfo(categories[i].code, &subs);
    if (m < 0) {  // never a list with this class's level missing
      FreeCategories();
      return kNoMemory;
    }
    // A category without a second level stays in the list, with null subs and a subCount of 0.
    if (m == 0 || subs == nullptr) continue;
    categories[i].subs = static_cast<tagQPOICATEGORY*>(MidSys_Calloc(m, sizeof(tagQPOICATEGORY)));
    if (categories[i].subs == nullptr) {
      FreeCategories();
      return kNoMemory;
    }
    // Set only once the array exists, so a count above 0 means that subs can be read.
    categories[i].subCount = static_cast<int16_t>(m);
    for (int j = 0; j < m; ++j) FillCategory(subs[j], &categories[i].subs[j]);
  }
  *list = &g_categories;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetCandidateList(const tagQCANDIDATECONDITION* condition, tagQCANDIDATELIST** list) try {
  if (condition == nullptr || list == nullptr) return kBadArgument;
  *list = nullptr;
  char keyword[kKeywordLimit + 1] = {};
  CopyBoundedGbkText(keyword, sizeof keyword, condition->keyword, sizeof condition->keyword);
  int32_t language = 0;
  MidParam_Get(kLanguageParam, &language);
  // Checked before the engine is asked; of the accepted values 0 to 2, only kEnglish takes the
  // word path.
  if (language < 0 || language > kLastLanguage) return kBadArgument;
  tagMEKSEARCHCOND request{};
  if (!CandidateRequest(condition->type, &request)) return kBadArgument;
  request.keyword = keyword;
  int32_t count = 0;
  int32_t answer = 0;
  if (language == kEnglish) {
    const tagMEKENGLISHWORD* words = nullptr;
    answer = MEK_GetEnglishWordSet(request, &count, &words);
    if (answer > 0 && count > 0 && words != nullptr) {
      const int kept = count < kCandidateRoom ? count : kCandidateRoom;
      for (int i = 0; i < kept; ++i) {
        tagQCANDIDATEWORD& word = g_words[i];
        // Clears what an earlier call left in the slot, because the copy below writes just the
        // letters and no terminator.
        word = tagQCANDIDATEWORD{};
        const size_t length = strnlen(words[i].text, sizeof words[i].text);
        // Takes the smaller of the stated length and the text actually there: a stated 9 with the
        // text "PARK" copies 4 letters.
        word.length = static_cast<uint8_t>(length < words[i].length ? length : words[i].length);
        word.firstValue = words[i].reserved[0];
        word.secondValue = words[i].reserved[1];
        std::memcpy(word.text, words[i].text, word.length);
      }
      // Carries the number of words kept, at most 512, next to the engine's own answer.
      g_candidates = {static_cast<int16_t>(kept), static_cast<int16_t>(answer), g_words, kWords};
      *list = &g_candidates;
      return kOk;
    }
  } else {
    const tagMEKNEXTCHAR* characters = nullptr;
    // Area names have an engine call of their own; the other types share the general one.
    answer = condition->type == kAreaNames ? MEK_GetAdareaNextCharSet(request, &count, &characters)
                                           : MEK_GetNextCharSet(request, &count, &characters);
    if (answer > 0 && characters != nullptr) {
      const int scanned = count < kCandidateRoom ? count : kCandidateRoom;
      int kept = 0;
      for (int i = 0; i < scanned; ++i) {
        // Empty codes are dropped and the rest close up: 65, 0, 66 gives two entries. If nothing
        // remains, the caller still gets kOk, with a count of 0.
        if (characters[i].code == 0) continue;
        g_characters[kept++] = {characters[i].code, 0, nullptr};
      }
      g_candidates = {static_cast<int16_t>(kept), static_cast<int16_t>(answer), g_characters, kCharacters};
      *list = &g_candidates;
      return kOk;
    }
  }
  // Reached when no list was handed out. In English that includes a positive answer without words,
  // which ends as kNothing.
  if (answer == kEngineNoMemory) return kNoMemory;
  return answer == kEngineNoList ? kNoCandidates : kNothing;
} EXPORT_GUARD(kNoMemory)

void MidCategory_Cleanup(void) { FreeCategories(); }
