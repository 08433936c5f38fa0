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
#include "test_stc_font.h"

namespace draw3d {

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kMicroHei[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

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
