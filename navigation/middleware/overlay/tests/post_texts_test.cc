// The guide posts' distance and time texts, facility icons, and the splitting
// of post names into parts and row texts.
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midoverlay_posts.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

// The two modes differ only at 0 and below: with zeroAsMetres 0 those read "...", with 1 they are
// printed as metres.
std::string Distance(int32_t metres, int32_t zeroAsMetres) {
  char text[kMidPostShortTextBytes];
  MidPost_FormatDistance(metres, zeroAsMetres, text, sizeof text);
  return text;
}

std::string Time(int32_t minutes) {
  char text[kMidPostShortTextBytes];
  MidPost_FormatTime(minutes, text, sizeof text);
  return text;
}

// References typed as UTF-8 and converted to GBK bytes, the code page the
// texts are drawn in.
TEST(PostTexts, DistancesAndTimes) {
  // The form follows the metres before rounding, so 9999 keeps two decimals and reads 10.00km,
  // while 10000 has one. From 100000 on the kilometres are cut, not rounded: 2147483647 m gives
  // 2147483km.
  const struct {
    int32_t metres;
    const char* panel;
    const char* list;
  } distances[] = {
      {-5, "...", "-5m"},        {0, "...", "0m"},          {1, "1m", "1m"},
      {999, "999m", "999m"},     {1000, "1.00km", "1.00km"}, {1005, "1.00km", "1.00km"},
      {1006, "1.01km", "1.01km"}, {9999, "10.00km", "10.00km"}, {10000, "10.0km", "10.0km"},
      {99999, "100.0km", "100.0km"}, {100000, "100km", "100km"}, {123456, "123km", "123km"},
      {INT32_MAX, "2147483km", "2147483km"},
  };
  for (const auto& d : distances) {
    EXPECT_EQ(Distance(d.metres, 0), Gbk(d.panel)) << d.metres;
    EXPECT_EQ(Distance(d.metres, 1), Gbk(d.list)) << d.metres;
  }
  // Hours are never turned into days, and the minutes are the remainder without padding: 125 = 2 x
  // 60 + 5, and 2147483647 = 35791394 x 60 + 7. Zero and negative times share one text.
  const std::pair<int32_t, const char*> times[] = {{0, "<1min"},      {-1, "<1min"},     {-61, "<1min"},
                                                   {1, "1min"},       {59, "59min"},     {60, "1h0min"},
                                                   {125, "2h5min"},   {1440, "24h0min"}, {INT32_MAX, "35791394h7min"}};
  for (const auto& [minutes, text] : times) EXPECT_EQ(Time(minutes), Gbk(text)) << minutes;

  // Filled with x, so the terminator has to come from the call: four bytes hold "123" of "123km"
  // and the zero.
  char small[4] = {'x', 'x', 'x', 'x'};
  MidPost_FormatDistance(123456, 0, small, sizeof small);  // cut, terminated
  EXPECT_STREQ(small, "123");
  // A null buffer with a non-zero size only has to return.
  MidPost_FormatTime(125, nullptr, 8);
}

TEST(PostTexts, FacilityIcons) {
  const uint32_t flags = 0x80000000u | 1u << 20 | 1u << 15;
  // A lone facility bit that is set in flags gives 0 and its icon; bit 16 is a facility bit not
  // set there, so 3. Bit 14, no bit, or two bits at once give 1, even though bit 15 of the pair is
  // set.
  const struct {
    uint32_t bit;
    int32_t result;
    uint32_t id;
  } cases[] = {
      {0x80000000u, 0, 0x0A030020}, {1u << 20, 0, 0x0A030015}, {1u << 15, 0, 0x0A030021},
      {1u << 16, 3, 0},             {1u << 14, 1, 0},          {0x3u << 15, 1, 0},
      {0, 1, 0},
  };
  for (const auto& c : cases) {
    // Preset to a value no case expects, so the failing cases prove that the id is written as 0.
    uint32_t id = 0xDEAD;
    EXPECT_EQ(MidPost_GetFacilityIcon(c.bit, &id, flags), c.result) << std::hex << c.bit;
    EXPECT_EQ(id, c.id) << std::hex << c.bit;
  }
  EXPECT_EQ(MidPost_GetFacilityIcon(1u << 15, nullptr, flags), 0);
}

// The splitters work on a writable, terminated copy and hand back pointers, which become strings
// before the buffer goes.
std::vector<std::string> Split(const std::string& name, bool gbk) {
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  char* parts[kMidPostMaxNameParts] = {};
  const int32_t count =
      gbk ? MidPost_SplitNameGbk(buffer.data(), ':', parts) : MidPost_SplitName(buffer.data(), ':', parts);
  return std::vector<std::string>(parts, parts + count);
}

TEST(PostNames, SplitAtSeparators) {
  using Parts = std::vector<std::string>;
  // After a trailing separator the plain form drops the empty last part and the GBK form keeps it.
  EXPECT_EQ(Split("a:b:", false), (Parts{"a", "b"}));
  EXPECT_EQ(Split("a:b:", true), (Parts{"a", "b", ""}));
  EXPECT_EQ(Split("G4:Exit 5:Airport", false), (Parts{"G4", "Exit 5", "Airport"}));
  EXPECT_EQ(Split("a", false), (Parts{"a"}));  // shorter than 2 bytes: one part
  EXPECT_EQ(Split("", true), (Parts{""}));
  // Splitting stops at eight parts; the eighth keeps the rest of the name, separator included.
  EXPECT_EQ(Split("1:2:3:4:5:6:7:8:9", false), (Parts{"1", "2", "3", "4", "5", "6", "7", "8:9"}));
  EXPECT_EQ(Split("1:2:3:4:5:6:7:8:9", true), (Parts{"1", "2", "3", "4", "5", "6", "7", "8:9"}));
  // A two-byte character whose second byte is the separator stays whole in
  // the GBK form (0x81 0x3A is not GBK, but the walk must not look inside it).
  EXPECT_EQ(Split("\x81:x:y", true), (Parts{"\x81:x", "y"}));
  // The plain form looks at single bytes, so it cuts between 0x81 and the colon that follows it.
  EXPECT_EQ(Split("\x81:x:y", false), (Parts{"\x81", "x", "y"}));
  const std::string chinese = Gbk("京港澳高速:杜家坎:北京西站");
  EXPECT_EQ(Split(chinese, true), (Parts{Gbk("京港澳高速"), Gbk("杜家坎"), Gbk("北京西站")}));
  EXPECT_EQ(MidPost_SplitName(nullptr, ':', nullptr), 0);
}

struct Picked {
  int32_t result;
  std::string text;
  std::string first;
};

// Splits with the plain form, then picks. "unset" stays in text when the call writes nothing
// there, which a result of 1 alone would not show.
Picked Pick(const std::string& name, int32_t kind, const char* compare, int32_t row) {
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  char* parts[kMidPostMaxNameParts] = {};
  const int32_t count = MidPost_SplitName(buffer.data(), ':', parts);
  char text[kMidPostTextBytes] = "unset";
  char first[kMidPostTextBytes] = {};
  const int32_t result = MidPost_PickNameParts(parts, count, kind, text, first, compare, row);
  return {result, text, first};
}

TEST(PostNames, RowTextsFromParts) {
  // Parts equal to the compare text are passed over. In row 0 a single remaining part becomes the
  // text; with more, the first goes to `first` and the others are joined with a slash. Rows 1 and
  // 2 take just the first remaining part, so "G4" as compare text turns row 2 into "Exit 5".
  const struct {
    const char* name;
    int32_t kind;
    const char* compare;
    int32_t row;
    const char* text;
    const char* first;
  } cases[] = {
      {"G4:Exit 5:Airport", 7, "", 0, "Exit 5/Airport", "G4"},
      {"G4:Exit 5:Airport", 7, "", 1, "G4", ""},
      {"G4:Exit 5:Airport", 7, "G4", 2, "Exit 5", ""},
      {"G4:Exit 5", 8, "", 0, "Exit 5", "G4"},
      {"Airport", 9, "", 0, "Airport", ""},
      {"G4:Exit 5", 6, "G4", 0, "Exit 5", ""},   // kind 6 picks like the other rows
      {"G4:G4", 7, "G4", 1, "unset", ""},         // every part equals the compare text
  };
  for (const auto& c : cases) {
    const Picked picked = Pick(c.name, c.kind, c.compare, c.row);
    EXPECT_EQ(picked.result, 1) << c.name;
    EXPECT_EQ(picked.text, c.text) << c.name << " row " << c.row;
    EXPECT_EQ(picked.first, c.first) << c.name << " row " << c.row;
  }
  char* parts[1] = {nullptr};
  char text[kMidPostTextBytes];
  // No parts, a null list and a null compare text each return 0.
  EXPECT_EQ(MidPost_PickNameParts(parts, 0, 7, text, nullptr, "", 0), 0);
  EXPECT_EQ(MidPost_PickNameParts(nullptr, 1, 7, text, nullptr, "", 0), 0);
  EXPECT_EQ(MidPost_PickNameParts(parts, 1, 7, text, nullptr, nullptr, 0), 0);

  // Kind 6 takes the only part of one, the second of two and the third of four; kind 7 takes the
  // first. Entries pair with expected by index.
  const std::pair<const char*, int32_t> rowNames[] = {{"a", 6}, {"a:b", 6}, {"a:b:c:d", 6}, {"a:b:c", 7}};
  const char* expected[] = {"a", "b", "c", "a"};
  for (size_t i = 0; i < 4; ++i) {
    // A fresh copy for each round, kept alive while p is used, since splitting needs writable
    // text.
    std::string name = rowNames[i].first;
    char* p[kMidPostMaxNameParts] = {};
    const int32_t count = MidPost_SplitName(name.data(), ':', p);
    EXPECT_EQ(MidPost_PickRowName(p, count, rowNames[i].second, text), 1);
    EXPECT_STREQ(text, expected[i]);
  }
  EXPECT_EQ(MidPost_PickRowName(nullptr, 1, 6, text), 0);
}

}  // namespace
}  // namespace overlaytest
