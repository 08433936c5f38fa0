// A font folder for the text tests: the GBK table from the map data writer,
// Debian's fonts linked in, and a small STC vector font made by the writer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "draw3d/engine.h"
#include "draw3d/font.h"
#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "mapwriter/data_root.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/stc_font.h"

namespace draw3d {

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kMicroHei[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Units of the test STC font.
constexpr uint16_t kStcSquare = 'A';     // the whole em, advance 64
constexpr uint16_t kStcHairline = 'I';   // one glyph unit wide
constexpr uint16_t kStcRounded = 'O';    // a rounded box
constexpr uint16_t kStcSymbol = 0x2605;  // a diamond
constexpr uint16_t kStcComposite = 0x4E2D;
constexpr uint16_t kStcEmpty = 0x4E00;   // a composite without components
constexpr uint16_t kStcUnmapped = 'Z';

// The test font: three Latin glyphs, a symbol, a two-component composite
// (a bar at the left and the same bar moved right) and an empty composite.
inline std::vector<uint8_t> TestStcFont() {
  using mapwriter::StcOutline;
  mapwriter::StcFontWriter font(3);
  font.AddLatin(kStcSquare, 33, 64,
                StcOutline().Contour(0, -25).Op(3, {127, -25}).Op(1, {103}).Op(3, {0, 103}).Bytes());
  font.AddLatin(kStcHairline, 41, 16, StcOutline().Contour(60, -25).Op(2, {61}).Op(1, {103}).Op(2, {60}).Bytes());
  font.AddLatin(kStcRounded, 47, 128,
                StcOutline().Contour(20, 20).Op(9, {40, 40, 60, 80, 100, 40, 20, 80, 0, 40}).Bytes());
  font.AddSymbol(kStcSymbol, 0,
                 StcOutline().Contour(64, -20).Op(3, {110, 39}).Op(3, {64, 98}).Op(3, {18, 39}).Bytes());
  const uint16_t bar =
      font.AddComponentOutline(StcOutline().Contour(0, -25).Op(3, {31, -25}).Op(1, {103}).Op(3, {0, 103}).Bytes());
  font.AddComposite(kStcComposite, 0, {{bar, 0, 0}, {bar, 96, 0}});
  font.AddCompositeRecord(kStcEmpty, 1, {0x80});
  return font.Build();
}

class FontFolder : public ::testing::Test {
 protected:
  void SetUp() override { root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable()); }
  void TearDown() override {
    QRE_CleanFont();
    QRE_CleanAQRE();
  }
  void Link(const char* system, const std::string& name) {
    root.MakeFolder("fonts");
    std::filesystem::create_symlink(system, root / ("fonts/" + name));
  }
  // Starts the engine (without GL) on the font file `name` of the folder.
  void Start(const std::string& name) {
    DrawInitInfo info{};
    const std::string path = root / ("fonts/" + name);
    ASSERT_LT(path.size(), kPathField);
    path.copy(info.FontPath, path.size());
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
  }
  void StartTrueType(const char* system = kDejaVu) {
    Link(system, "font.ttf");
    Start("font.ttf");
    ASSERT_EQ(QRE_InitFont(), 1);
    ASSERT_EQ(CurrentFontState(), kTrueTypeFont);
  }
  void StartStc() {
    root.Write("fonts/stht_gbk_unicode.stc", TestStcFont());
    Start("missing.ttf");
    ASSERT_EQ(QRE_InitFont(), 1);
    ASSERT_EQ(CurrentFontState(), kStcFont);
  }

  mapwriter::DataRoot root;
};

}  // namespace draw3d
