// The tour index reader on the writer's files and on damaged copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapwriter/tour_data.h"
#include "tur/tour_index.h"

namespace {

tur::TourIndex Parse(const std::vector<uint8_t>& file) {
  tur::TourIndex index;
  EXPECT_TRUE(tur::ParseTourIndex(file.data(), file.size(), &index));
  return index;
}

TEST(TourIndex, ReadsTablesNamesAndChildRanges) {
  const tur::TourIndex index = Parse(mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(1)));
  EXPECT_EQ(index.mode(), 1);
  EXPECT_EQ(index.characterCount, 6u);
  ASSERT_EQ(index.spellings, (std::vector<std::string>{"BEI", "JING", "ZHOU"}));
  ASSERT_EQ(index.groupCount, 1u);
  ASSERT_EQ(index.classes.size(), 2u);
  EXPECT_EQ(index.classes[1].countOrValue, 9);  // the sub-class's kept value
  ASSERT_EQ(index.provinceCount, 2u);
  ASSERT_EQ(index.admins.size(), 4u);
  // Children follow the records before them: provinces 11 (none) and 44
  // (city 01 at record 2), the city's district at record 3.
  EXPECT_EQ(index.admins[1].firstChild, 2u);
  EXPECT_EQ(index.admins[2].firstChild, 3u);
  EXPECT_EQ(index.admins[2].childCount, 1);
  // A word decodes into its characters; its spellings give the initials.
  EXPECT_EQ(tur::DecodeIds(index, index.admins[0].name), "\xB1\xB1\xBE\xA9");  // 北京
  EXPECT_EQ(index.admins[0].initials, "BJ");
  EXPECT_EQ(index.admins[2].initials, "Z");  // 州市: 市 has no spelling
  ASSERT_EQ(index.descriptions.size(), 2u);
}

TEST(TourIndex, DecodingSkipsIdsBeyondTheTables) {
  const tur::TourIndex index = Parse(mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(1)));
  // 0, N + W + 1 and the largest id stand for nothing.
  EXPECT_EQ(tur::DecodeIds(index, {0, 3, 8, 0xFFFF, 7}), "\xD6\xDD\xB1\xB1\xBE\xA9");
}

TEST(TourIndex, RefusesDamage) {
  const std::vector<uint8_t> good = mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(1));
  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"admin count 6001", 112, {0x71, 0x17}},
      {"class count 1001", 114, {0xE9, 0x03}},
      {"word count 37801", 118, {0xA9, 0x93}},
      {"character table past the end", 132, {0xFF, 0xFF, 0x00, 0x00}},
      {"class table past the end", 124, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"admin table past the end", 128, {0xFF, 0xFF, 0x00, 0x00}},
      {"layout mode 0", 0, {0}},
      {"layout mode 4", 0, {4}},
      {"layout mode 255", 0, {0xFF}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + long(c.offset));
    tur::TourIndex index;
    index.characterCount = 77;
    EXPECT_FALSE(tur::ParseTourIndex(file.data(), file.size(), &index)) << c.what;
    EXPECT_EQ(index.characterCount, 77u) << c.what;
  }
  const size_t adminTable = good[128] | good[129] << 8;
  for (size_t cut : {size_t(0), size_t(111), size_t(140), adminTable + 5}) {
    tur::TourIndex index;
    EXPECT_FALSE(tur::ParseTourIndex(good.data(), cut, &index)) << "cut at " << cut;
  }
}

TEST(TourIndex, ChildRangesPastTheRecordsAreCut) {
  mapwriter::TourIndexContent content = mapwriter::SampleTourIndex(1);
  content.admins[2].childCount = 200;  // the city claims far more districts than exist
  const tur::TourIndex index = Parse(mapwriter::BuildTourIndex(content));
  EXPECT_EQ(index.admins[2].firstChild + index.admins[2].childCount, index.admins.size());
}

}  // namespace
