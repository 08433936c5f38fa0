// The candidate areas of an online search's suggestions.
#include "exportguard/export_guard.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midarea.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Turns the suggestions of an online search into a list of candidate areas that callers read in
// place. Filling copies the suggestions into a newly allocated array held by this file's single
// list, and the getter hands out the address of that list. What a caller reads there therefore
// lasts only until the next fill or free.
tagQADAREALIST g_suggestedAreas{0, nullptr};

}  // namespace

int QZMID_GetSuggestArea(const PoiSuggestion* suggestions, int count) try {
  // The old list goes before the arguments are checked, so null or empty input leaves no
  // candidates and the getter then answers kNothing.
  MidArea_FreeCandidates();
  if (suggestions == nullptr || count <= 0) return kNothing;
  auto* areas = static_cast<tagQADAREA*>(MidSys_Calloc(count, sizeof(tagQADAREA)));
  if (areas == nullptr) return kNoMemory;
  int32_t language = 0;
  MidParam_Get(kLanguageParam, &language);
  for (int i = 0; i < count; ++i) {
    const PoiSuggestion& from = suggestions[i];
    areas[i].code = IntegerOfText(from.adcode);
    if (language == kEnglish) {
      CopyBoundedText(areas[i].name, from.ename);
    } else {
      CopyBoundedGbkText(areas[i].name, from.name);
    }
    areas[i].subCount = from.total;  // the region's number of results, no children
  }
  g_suggestedAreas = {count, areas};
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetNetCandidateAdareaList(tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  if (g_suggestedAreas.count < 1) return kNothing;
  *list = &g_suggestedAreas;
  return kOk;
} EXPORT_GUARD(kNoMemory)

void MidArea_FreeCandidates(void) {
  MidSys_Free(g_suggestedAreas.items);
  g_suggestedAreas = {0, nullptr};
}
