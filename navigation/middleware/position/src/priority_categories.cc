/*
 * Keeps the selected priority categories as a bit set in one engine parameter, bit i for category
 * index i, and turns that parameter back into a list with phrases for names. Each get refills the
 * entries from the engine, so they are no second store of the selection. The list handed out is
 * shared static storage: a later get or reset changes what an earlier caller still points to.
 */
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midpriority_category.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

namespace {

constexpr int kCategoriesSet = 0;
constexpr int kCategoriesRefused = 1;
constexpr uint32_t kEnginePriorityCategories = 15;
constexpr int32_t kCategoryCount = 7;
constexpr int32_t kFirstCategoryPhrase = 6;

tagQPRIORITYCATEGORY g_entries[kCategoryCount];
tagQPRIORITYCATEGORYLIST g_list{kCategoryCount, g_entries};

}  // namespace

int QZMID_SetPriorityCategory(const int* categories, int count) try {
  if (count != 0 && (categories == nullptr || count < 0)) return kCategoriesRefused;
  // The old selection goes before the indexes are checked, so a bad index leaves no category
  // selected rather than the former ones.
  MEK_SetParam(kEnginePriorityCategories, 0);
  if (count == 0) return kCategoriesSet;
  intptr_t bits = 0;
  for (int i = 0; i < count; ++i) {
    if (categories[i] < 0 || categories[i] >= kCategoryCount) return kCategoriesRefused;
    // Indexes 0, 2 and 6 give 1 + 4 + 64 = 69; a repeated index changes nothing.
    bits |= intptr_t{1} << categories[i];
  }
  MEK_SetParam(kEnginePriorityCategories, bits);
  return kCategoriesSet;
} EXPORT_GUARD(kCategoriesRefused)

int QZMID_GetPriorityCategoryList(tagQPRIORITYCATEGORYLIST** list) try {
  if (list == nullptr) return kCategoriesRefused;
  const intptr_t bits = MEK_GetParam(kEnginePriorityCategories);
  for (int32_t i = 0; i < kCategoryCount; ++i) {
    tagQPRIORITYCATEGORY& entry = g_entries[i];
    // Emptied first, so an entry whose phrase is null does not keep the name of an earlier call.
    entry = tagQPRIORITYCATEGORY{};
    entry.index = i;
    entry.bit = 1 << i;
    entry.selected = (bits & entry.bit) != 0 ? 1 : 0;
    const char* name = MidText_GetPhrase(kFirstCategoryPhrase + i);
    if (name != nullptr) CopyBoundedGbkText(entry.name, sizeof entry.name, name, std::strlen(name) + 1);
  }
  *list = &g_list;
  return kCategoriesSet;
} EXPORT_GUARD(kCategoriesRefused)

void MidPriority_ResetList(void) {
  for (tagQPRIORITYCATEGORY& entry : g_entries) entry = tagQPRIORITYCATEGORY{};
}
