// Dealer files of both layouts made by the map writer: the fields, texts cut
// from the older layout, province numbers scaled, counts that do not
// describe the file refused.
#include "../src/dealer_file.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "mapwriter/dealer_file.h"

namespace {

using midsearch::Dealer;
using midsearch::ParseDealerFile;

// Builds two dealers, has the map writer turn them into file bytes and parses those back, field by
// field for both layouts. The same bytes with their length or header altered must then be refused
// with no dealers handed out.
std::vector<mapwriter::DealerEntry> TwoDealers() {
  mapwriter::DealerEntry a;
  a.number = 7;
  a.brand = 3;
  a.x = 121470000;
  a.y = 31230000;
  a.value12 = -5;
  a.value16 = 9;
  a.name = std::string(80, 'n');  // longer than the current field
  a.address = "Road 1";
  a.third = "021-555";
  a.fifth = "fifth";
  a.value244 = 44;
  a.adminCode = 310104;
  mapwriter::DealerEntry b = a;
  b.number = 8;
  b.name = "B";
  b.adminCode = 31;  // a province number
  return {a, b};
}

TEST(DealerFile, BothLayouts) {
  for (uint16_t layout : {1, 0}) {
    const std::vector<uint8_t> file = mapwriter::DealerFileBytes(TwoDealers(), layout);
    // A 4-byte header and two records: 4 + 2 * 252 = 508 bytes for layout 1, 4 + 2 * 528 = 1060
    // for layout 0.
    EXPECT_EQ(file.size(), 4 + 2 * (layout ? 252u : 528u));
    std::vector<Dealer> dealers;
    ASSERT_TRUE(ParseDealerFile(file.data(), file.size(), &dealers)) << layout;
    ASSERT_EQ(dealers.size(), 2u);
    const Dealer& a = dealers[0];
    EXPECT_EQ(a.number, 7);
    // Layout 0 gives brand 0 although the entry was written with 3.
    EXPECT_EQ(a.brand, layout ? 3 : 0);
    EXPECT_EQ(a.x, 121470000);
    EXPECT_EQ(a.y, 31230000);
    EXPECT_EQ(a.value12, -5);
    EXPECT_EQ(a.value16, 9);
    EXPECT_EQ(std::string(a.name), std::string(63, 'n'));
    EXPECT_STREQ(a.address, "Road 1");
    EXPECT_STREQ(a.third, "021-555");
    EXPECT_STREQ(a.fifth, "fifth");
    EXPECT_EQ(a.value244, 44);
    EXPECT_EQ(a.adminCode, 310104);
    // The bare 31 is scaled by 10000, while the six-digit 310104 comes through unchanged.
    EXPECT_EQ(dealers[1].adminCode, 310000);
    EXPECT_STREQ(dealers[1].name, "B");
  }
}

TEST(DealerFile, CountsMustDescribeTheFile) {
  std::vector<uint8_t> file = mapwriter::DealerFileBytes(TwoDealers(), 1);
  std::vector<Dealer> dealers;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // One byte less or more is enough to refuse the file: its size must fit the count and record
  // size exactly.
  std::vector<uint8_t> shortFile(file.begin(), file.end() - 1);
  std::vector<uint8_t> longFile = file;
  longFile.push_back(0);
  std::vector<uint8_t> otherLayout = file;
  otherLayout[2] = 0;
  otherLayout[3] = 0;  // says 528-byte records
  std::vector<uint8_t> bigCount = file;
  // The first two bytes hold the count; 65535 records would need far more than the 508 bytes
  // present.
  bigCount[0] = 0xff;
  bigCount[1] = 0xff;
  for (const Case& c : {Case{"short", shortFile}, Case{"long", longFile}, Case{"layout", otherLayout},
                        Case{"count", bigCount}, Case{"header", {1, 0}}}) {
    EXPECT_FALSE(ParseDealerFile(c.bytes.data(), c.bytes.size(), &dealers)) << c.what;
    EXPECT_TRUE(dealers.empty()) << c.what;
  }
  // No dealers at all is still a valid file, unlike the two-byte header case above.
  const std::vector<uint8_t> empty = mapwriter::DealerFileBytes({}, 1);
  EXPECT_TRUE(ParseDealerFile(empty.data(), empty.size(), &dealers));
}

}  // namespace
