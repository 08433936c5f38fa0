// The style tables: defaults, what each setter keeps, and the index limits.
#include "draw3d/qre.h"
#include "draw3d/styles.h"
#include "gtest/gtest.h"

namespace draw3d {
namespace {

// The tables outlast a single test, so each test puts the defaults back when it ends; without
// that, a style set in one test would show up as a wrong default in the next.
class Styles : public ::testing::Test {
 protected:
  void TearDown() override { ResetStyleTables(); }
};

// Line classes run from 0 to 149: both neighbours of that range are refused with 0, by the setter
// at either end and by the getter at 150.
TEST_F(Styles, LineStylesAndTheirLimits) {
  // Class 77 is a decoy that must not survive the call. Colours are listed blue, green, red,
  // alpha, so the border {5, 6, 7, 8} has red 7.
  DrawLineStyle style{77, 1, 2.5f, {1, 2, 3, 4}, {5, 6, 7, 8}};
  EXPECT_EQ(QRE_SetLineInfo(150, style), 0);
  EXPECT_EQ(QRE_SetLineInfo(-1, style), 0);
  EXPECT_EQ(QRE_SetLineInfo(149, style), 1);
  DrawLineStyle out{};
  ASSERT_EQ(QRE_GetLineInfo(149, &out), 1);
  EXPECT_EQ(out.Class, 149);  // the engine writes the index
  EXPECT_EQ(out.ThinLine, 1);
  EXPECT_EQ(out.Width, 2.5f);
  EXPECT_EQ(out.BorderColour.red, 7);
  ASSERT_EQ(QRE_GetLineInfo(148, &out), 1);
  EXPECT_EQ(out.Width, 0.0f);  // zero at start
  EXPECT_EQ(QRE_GetLineInfo(150, &out), 0);
}

TEST_F(Styles, AreaStylesKeepTheirDefaultTextures) {
  // The rows sit on both sides of each change of default, such as 16 (texture 26) against 17
  // (texture 16). Kind 2 goes with a texture, kind 1 with -1 for none.
  struct Default {
    int index;
    uint16_t kind;
    int32_t texture;
  } defaults[] = {{1, 2, 26}, {16, 2, 26}, {17, 2, 16}, {24, 2, 16}, {25, 1, -1}, {85, 2, 27}, {86, 2, 28},
                  {90, 2, 17}, {91, 2, 30}, {92, 2, 24}, {93, 2, 12}, {94, 1, -1}, {101, 2, 17}, {102, 2, 26},
                  {103, 2, 16}, {149, 1, -1}, {0, 1, -1}};
  for (const Default& d : defaults) {
    DrawAreaStyle out{};
    ASSERT_EQ(QRE_GetAreaInfo(d.index, &out), 1);
    EXPECT_EQ(out.Class, d.index);
    EXPECT_EQ(out.Kind, d.kind) << d.index;
    EXPECT_EQ(out.Texture1, d.texture) << d.index;
    EXPECT_EQ(out.Texture2, d.texture) << d.index;
    EXPECT_EQ(out.Flag, 1);
  }
  // Textures 5 and 6 are offered but 26 stays in both slots, while kind, colour and flag are taken
  // over.
  DrawAreaStyle in{7, 1, 5, 6, {10, 20, 30, 255}, 9};
  ASSERT_EQ(QRE_SetAreaInfo(1, in), 1);
  DrawAreaStyle out{};
  QRE_GetAreaInfo(1, &out);
  EXPECT_EQ(out.Class, 1);
  EXPECT_EQ(out.Kind, 1);
  EXPECT_EQ(out.Texture1, 26);
  EXPECT_EQ(out.Texture2, 26);
  EXPECT_EQ(out.Colour.green, 20);
  EXPECT_EQ(out.Flag, 9);
  EXPECT_EQ(QRE_SetAreaInfo(150, in), 0);
}

TEST_F(Styles, BuildingStylesTakeKindAndColoursOnly) {
  DrawBuildingStyle out{};
  ASSERT_EQ(QRE_GetBuildingInfo(27, &out), 1);
  EXPECT_EQ(out.Kind, 2);
  EXPECT_EQ(std::vector<int32_t>(out.Textures1, out.Textures1 + 5), (std::vector<int32_t>{21, 18, 19, 20, 25}));
  EXPECT_EQ(std::vector<int32_t>(out.Textures2, out.Textures2 + 5), (std::vector<int32_t>{21, 18, 19, 20, 25}));
  EXPECT_EQ(out.Class, 0);
  // Each field differs from the stored entry, so the checks below can tell what was copied: Kind
  // and the colours change; Class, Textures1 and Flag keep their values.
  DrawBuildingStyle in{};
  in.Class = 5;
  in.Kind = 0;
  in.Textures1[0] = 99;
  in.Colour1 = {1, 2, 3, 4};
  in.Colour2 = {5, 6, 7, 8};
  in.Flag = 0;
  ASSERT_EQ(QRE_SetBuildingInfo(27, in), 1);
  QRE_GetBuildingInfo(27, &out);
  EXPECT_EQ(out.Kind, 0);
  EXPECT_EQ(out.Textures1[0], 21);
  EXPECT_EQ(out.Colour2.red, 7);
  EXPECT_EQ(out.Flag, 1);
  EXPECT_EQ(out.Class, 0);
  QRE_GetBuildingInfo(28, &out);
  EXPECT_EQ(std::vector<int32_t>(out.Textures1, out.Textures1 + 5), (std::vector<int32_t>{5, 38, 39, 40, 25}));
  struct Main {
    int index;
    int32_t texture;
  } mains[] = {{25, 15}, {26, 29}, {29, 14}, {30, 13}, {31, 11}, {32, 23}, {33, 22}, {67, 31}, {70, 31}, {71, 31}};
  // These entries have one main texture; -1 marks the second slot as empty, unlike the five
  // textures of 27 and 28.
  for (const Main& m : mains) {
    QRE_GetBuildingInfo(m.index, &out);
    EXPECT_EQ(out.Kind, 2) << m.index;
    EXPECT_EQ(out.Textures2[0], m.texture) << m.index;
    EXPECT_EQ(out.Textures2[1], -1) << m.index;
  }
  // Index 68 lies between textured entries and has none of their defaults: kind 0, and its own
  // index as Class where 27 reports 0.
  QRE_GetBuildingInfo(68, &out);
  EXPECT_EQ(out.Class, 68);
  EXPECT_EQ(out.Kind, 0);
  // Building styles end at 99, not at 149 like the other tables.
  EXPECT_EQ(QRE_GetBuildingInfo(100, &out), 0);
  EXPECT_EQ(QRE_SetBuildingInfo(100, in), 0);
}

TEST_F(Styles, TwoDRenderInfos) {
  DrawStrLineInfo line{9, 1, 1.5f, 0xF800, 0};
  ASSERT_EQ(QRE_Set2DStrLineRendInfo(3, line), 1);
  DrawStrLineInfo lineOut{};
  ASSERT_EQ(QRE_Get2DStrLineRendInfo(3, &lineOut), 1);
  EXPECT_EQ(lineOut.Class, 3);
  EXPECT_EQ(lineOut.Colour, 0xF800);
  EXPECT_EQ(QRE_Get2DStrLineRendInfo(3, nullptr), 0);
  DrawStrAreaInfo area{9, 1, 0x07E0, 0x001F, 0};
  ASSERT_EQ(QRE_Set2DStrAreaRendInfo(149, area), 1);
  DrawStrAreaInfo areaOut{};
  ASSERT_EQ(QRE_Get2DStrAreaRendInfo(149, &areaOut), 1);
  EXPECT_EQ(areaOut.Class, 149);
  EXPECT_EQ(areaOut.OutlineColour, 0x001F);
  EXPECT_EQ(QRE_Set2DStrAreaRendInfo(150, area), 0);
  EXPECT_EQ(QRE_Get2DStrAreaRendInfo(150, &areaOut), 0);
  // Red 0x08 gives 1 << 11, green 0x80 gives 32 << 5 and blue 0xFF gives 31, together 0x0C1F;
  // alpha is dropped.
  EXPECT_EQ(StyleColourTo565({0xFF, 0x80, 0x08, 0}), (0x08 >> 3) << 11 | (0x80 >> 2) << 5 | 0x1F);
}

}  // namespace
}  // namespace draw3d
