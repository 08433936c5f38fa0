// POI categories and input candidates through the middleware's own exports,
// over the writer's POI set: three categories (food with two kinds, shopping
// with one, transport with two), the kinds under each, the refusals.
#include <vector>

#include "guidemid/midcategory.h"
#include "guidemid/midparam.h"
#include "search_fixture.h"

namespace {

using CategoryTest = SearchEngine;
constexpr uint16_t kLanguage = 0x1;  // the registry id of the language

TEST_F(CategoryTest, TheTreeOfTheWritersCategories) {
  tagQPOICATEGORYLIST* list = nullptr;
  EXPECT_EQ(QZMID_GetPOICategoryList(-1, &list), 1);
  EXPECT_EQ(QZMID_GetPOICategoryList(0, nullptr), 1);
  // Asked twice: the second list replaces the first, the same tree.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(QZMID_GetPOICategoryList(0, &list), 0);
    ASSERT_NE(list, nullptr);
    // The engine lists the parent itself first (code 0, nothing under it
    // fetched), then its categories.
    ASSERT_EQ(list->count, 4);
    EXPECT_EQ(list->items[0].code, 0);
    EXPECT_EQ(list->items[0].subCount, 0);
    const int16_t kinds[] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
      const tagQPOICATEGORY& category = list->items[i + 1];
      EXPECT_NE(category.name[0], '\0') << i;
      ASSERT_EQ(category.subCount, kinds[i]) << i;
      for (int j = 0; j < category.subCount; ++j) {
        EXPECT_NE(category.subs[j].code, category.code) << i << " " << j;
        EXPECT_NE(category.subs[j].name[0], '\0') << i << " " << j;
        EXPECT_EQ(category.subs[j].subCount, 0) << "two levels only";
      }
    }
    EXPECT_STRNE(list->items[1].name, list->items[2].name);
  }
  // A category without kinds under it: its own entry, no sub-lists.
  const int32_t food = list->items[1].subs[0].code;
  ASSERT_EQ(QZMID_GetPOICategoryList(food, &list), 0) << food;
  for (int i = 0; i < list->count; ++i) EXPECT_EQ(list->items[i].subCount, 0) << i;
  EXPECT_EQ(QZMID_GetPOICategoryList(999999, &list), 3) << "no such category";
}

TEST_F(CategoryTest, CandidateRefusals) {
  tagQCANDIDATELIST* list = nullptr;
  tagQCANDIDATECONDITION condition{};
  EXPECT_EQ(QZMID_GetCandidateList(nullptr, &list), 1);
  EXPECT_EQ(QZMID_GetCandidateList(&condition, nullptr), 1);
  struct Case {
    uint32_t type;
    int32_t language;
    int result;
  };
  const Case cases[] = {{5, 0, 1}, {0xFFFFFFFFu, 0, 1}, {0, 3, 1}, {0, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " in language " << c.language);
    ASSERT_EQ(MidParam_Set(kLanguage, &c.language), kMidParamDone);
    condition.type = c.type;
    list = reinterpret_cast<tagQCANDIDATELIST*>(&condition);
    EXPECT_EQ(QZMID_GetCandidateList(&condition, &list), c.result);
    EXPECT_EQ(list, nullptr) << "nothing handed out";
  }
}

}  // namespace
