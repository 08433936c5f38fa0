// Priority categories through the exports, with the real engine's parameter
// and the real phrase table.
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midpriority_category.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"
#include "midtest/doubles.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

namespace {

using Calls = std::vector<std::string>;

// The engine parameter as set, watched on its way into the engine.
Calls SetsOf(const std::function<void()>& action) {
  // Reset before the action, so that only its own calls are compared.
  midtest::Reset();
  action();
  return midtest::CallsStartingWith("MEK_SetParam(15,");
}

TEST(PositionCategoryTest, IndexesBecomeTheEngineBitSet) {
  const int chosen[] = {0, 2, 6};
  // Index 1 is valid and 7 is the first one past the end, so the refusal comes midway through the
  // list.
  const int outside[] = {1, 7};
  // The clearing call comes first, then 1 + 4 + 64 = 69.
  EXPECT_EQ(SetsOf([&] { EXPECT_EQ(QZMID_SetPriorityCategory(chosen, 3), 0); }),
            (Calls{"MEK_SetParam(15,0)", "MEK_SetParam(15,69)"}));
  EXPECT_EQ(SetsOf([&] { EXPECT_EQ(QZMID_SetPriorityCategory(outside, 2), 1); }), (Calls{"MEK_SetParam(15,0)"}))
      << "a refused set leaves none";
  // A null list with a count and a negative count are refused before the engine is touched, so
  // even the clearing call is absent. A null list with count 0 is a valid way to clear.
  EXPECT_EQ(SetsOf([&] { EXPECT_EQ(QZMID_SetPriorityCategory(nullptr, 2), 1); }), Calls{});
  EXPECT_EQ(SetsOf([&] { EXPECT_EQ(QZMID_SetPriorityCategory(chosen, -1), 1); }), Calls{});
  EXPECT_EQ(SetsOf([&] { EXPECT_EQ(QZMID_SetPriorityCategory(nullptr, 0), 0); }), (Calls{"MEK_SetParam(15,0)"}));
}

TEST(PositionCategoryTest, TheListCarriesTheSelectionAndThePhrases) {
  // The names come from the phrase table, so it must be loaded and a language chosen before the
  // list is read.
  MidText_InitPhrases();
  MidText_SelectLanguage(1);
  const int chosen[] = {3};
  QZMID_SetPriorityCategory(chosen, 1);
  tagQPRIORITYCATEGORYLIST* list = nullptr;
  EXPECT_EQ(QZMID_GetPriorityCategoryList(nullptr), 1);
  ASSERT_EQ(QZMID_GetPriorityCategoryList(&list), 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(list->items[i].index, i);
    EXPECT_EQ(list->items[i].bit, 1 << i);
    // Compared with the engine's parameter, not with the chosen array: index 3 makes it 8, so only
    // entry 3 is selected.
    EXPECT_EQ(list->items[i].selected, (MEK_GetParam(15) >> i) & 1) << i;
    EXPECT_STREQ(list->items[i].name, MidText_GetPhraseFor(1, 6 + i)) << i;
    // Without this, two empty strings would pass the comparison above.
    EXPECT_NE(list->items[i].name[0], '\0') << i;
  }
}

}  // namespace
