/*
 * Checks the splitting of settings texts and the conversion of single values. Parse wraps
 * vxGetParamItems and turns its fixed-size records into string pairs, so that results compare
 * directly with expected lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "voxprint/common.h"
#include "voxprint/param_string.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

int32_t Parse(const char* text, Items* out, char separator = ',', int32_t capacity = 8) {
  std::vector<VxParamItem> items(static_cast<size_t>(capacity));
  // Starts at -1, so a call that leaves the count alone, as with null text, adds no items below.
  int32_t count = -1;
  const int32_t code = vxGetParamItems(text, items.data(), capacity, &count, separator);
  out->clear();
  for (int32_t i = 0; i < count; ++i) out->emplace_back(items[static_cast<size_t>(i)].key, items[static_cast<size_t>(i)].value);
  return code;
}

TEST(ParamString, ItemsSplitAtTheSeparatorWithBlanksDropped) {
  struct Case {
    const char* text;
    Items items;
  };
  // Covers empty text, a trailing separator, items without '=' at the end and in the middle, a
  // second '=' and an empty value.
  const Case cases[] = {
      {"a=1, b = 2", {{"a", "1"}, {"b", "2"}}},
      {"", {}},
      {"a=1,", {{"a", "1"}}},
      {"a=1,tail", {{"a", "1"}}},
      {"fs=16000,lo, hi=7600", {{"fs", "16000"}, {"hi", "7600"}}},
      {"k=a=b", {{"k", "a=b"}}},
      {"empty=", {{"empty", ""}}},
  };
  for (const Case& c : cases) {
    Items items;
    EXPECT_EQ(Parse(c.text, &items), kVxOk) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
  }
  Items items;
  EXPECT_EQ(Parse("x=1;y=2", &items, ';'), kVxOk);
  EXPECT_EQ(items, (Items{{"x", "1"}, {"y", "2"}}));
  EXPECT_EQ(Parse(nullptr, &items), 1);
}

TEST(ParamString, KeysValuesAndItemsThatDoNotFitAreRefused) {
  Items items;
  // The longest key and value that fit; one more character in either is refused below.
  const std::string key31(31, 'k'), value299(299, 'v');
  EXPECT_EQ(Parse((key31 + "=" + value299).c_str(), &items), kVxOk);
  EXPECT_EQ(items, (Items{{key31, value299}}));
  EXPECT_EQ(Parse((key31 + "k=1").c_str(), &items), kVxBadArgument);
  EXPECT_EQ(Parse(("k=" + value299 + "v").c_str(), &items), kVxBadArgument);
  // The third item exceeds the capacity of 2.
  EXPECT_EQ(Parse("a=1,b=2,c=3", &items, ',', 2), kVxBadArgument);
}

TEST(ParamString, Numbers) {
  float f = 0;
  EXPECT_EQ(vxParam2Float("-12.5", &f), kVxOk);
  // Exact comparison works because 12.5 has an exact binary form.
  EXPECT_EQ(f, -12.5f);
  EXPECT_EQ(vxParam2Float("0.25", &f), kVxOk);
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(vxParam2Float("7", &f), kVxOk);
  EXPECT_EQ(f, 7.0f);
  int32_t i = 0;
  EXPECT_EQ(vxParam2Int("-42", &i), kVxOk);
  EXPECT_EQ(i, -42);
  EXPECT_EQ(vxParam2Int("1a", &i), kVxBadArgument);
  // Blanks are dropped by the splitter, not here, so an inner blank is refused.
  EXPECT_EQ(vxParam2Int("1 2", &i), kVxBadArgument);
  EXPECT_EQ(vxParam2Int(nullptr, &i), kVxBadArgument);
}

}  // namespace
