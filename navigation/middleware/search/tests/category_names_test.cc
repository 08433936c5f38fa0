// The categorylist.ini reader: skipped lines, fields cut to their sizes,
// over-long lines kept to their bound, and the look-up by code prefix.
#include "../src/category_names.h"

#include <string>

#include "gtest/gtest.h"

namespace {

using midsearch::CategoryName;
using midsearch::FindCategoryName;
using midsearch::ParseCategoryNames;

// Feeds literal text to the category list parser and checks the entries and look-ups that come
// out. The byte count is passed along with the pointer, so a last line without a newline is part
// of the input too.
std::vector<CategoryName> Parse(const std::string& text) {
  return ParseCategoryNames(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(CategoryNames, LinesAndFields) {
  const std::vector<CategoryName> names =
      Parse("# comment\n\n 10000,blank first\n\t10000,tab first\n10000,Food;rest\r\n10100,Chinese\r\n190200,Crossing");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0].code, "10000");
  EXPECT_STREQ(names[0].name, "Food");
  EXPECT_STREQ(names[1].name, "Chinese");
  EXPECT_STREQ(names[2].name, "Crossing");
  // 101 is matched against the start of each code: 10000 does not begin with it, 10100 does.
  EXPECT_STREQ(FindCategoryName(names, 101), "Chinese");
  EXPECT_STREQ(FindCategoryName(names, 190200), "Crossing");
  EXPECT_EQ(FindCategoryName(names, 2), nullptr);
}

TEST(CategoryNames, LongFieldsAndLinesAreCut) {
  const std::string longName(300, 'n');
  // The line runs to 1314 characters; exactly two entries afterwards show that its cut-off tail
  // does not turn into an entry of its own.
  const std::string longLine = "1234567890123," + longName + std::string(1000, 'x') + "\n555,next";
  const std::vector<CategoryName> names = Parse(longLine);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[0].code, "123456789");
  EXPECT_EQ(std::string(names[0].name), std::string(99, 'n'));
  EXPECT_STREQ(names[1].code, "555");
  EXPECT_STREQ(names[1].name, "next");
  EXPECT_TRUE(Parse("").empty());
  EXPECT_TRUE(ParseCategoryNames(nullptr, 10).empty());
}

}  // namespace
