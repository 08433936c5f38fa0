#include "draw3d/gbk_table.h"

#include "text_fixture.h"

namespace draw3d {
namespace {

class Gbk : public FontFolder {
 protected:
  std::vector<uint16_t> Convert(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> out;
    EXPECT_TRUE(GbkToUnicode(bytes.data(), bytes.size(), &out));
    return out;
  }
};

TEST_F(Gbk, PairsSinglesAndDroppedBytes) {
  Start("font.ttf");
  ASSERT_TRUE(LoadGbkTable());
  struct Case {
    std::vector<uint8_t> gbk;
    std::vector<uint16_t> units;
  };
  const Case cases[] = {
      {{0xB0, 0xA1}, {0x554A, 0}},              // the table entry (0xB0 - 0x81) * 191 + (0xA1 - 0x40)
      {{0xD6, 0xD0, 0xCE, 0xC4}, {0x4E2D, 0x6587, 0}},
      {{0x81, 0x7F}, {0x007F, 0}},              // a lead before 0x7F is dropped
      {{0x80}, {0x0080, 0}},
      {{'a', 0xFF, 'b'}, {'a', 'b', 0}},
      {{'a', 0xB0}, {'a', 0}},                  // a lead with nothing after it
      {{0x81, 0x30, 0x81, 0x40}, {'0', 0x4E02, 0}},
      {{}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.gbk), c.units);
  EXPECT_EQ(Convert(mapwriter::ToGbk(u"导航 Map")), (std::vector<uint16_t>{0x5BFC, 0x822A, ' ', 'M', 'a', 'p', 0}));
}

TEST_F(Gbk, NothingConvertsWithoutTheTable) {
  Start("font.ttf");
  std::vector<std::string> diagnostics;
  SetDiagnosticSink([&](const std::string& d) { diagnostics.push_back(d); });
  std::vector<uint16_t> out{1, 2};
  const uint8_t text[] = {'a'};
  EXPECT_FALSE(GbkToUnicode(text, 1, &out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(diagnostics, std::vector<std::string>{"g_bInit == 0 \n"});
  // A table file shorter than its three tables is not loaded.
  root.Write("fonts/gbk_uni_tb.dat", std::vector<uint8_t>(kGbkFileBytes - 1));
  EXPECT_FALSE(LoadGbkTable());
  SetDiagnosticSink(nullptr);
}

}  // namespace
}  // namespace draw3d
