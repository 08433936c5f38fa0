/*
 * Checks how the engine starts, stops and keeps its parameters, and how its path helpers behave.
 * Tests on the fixture pass an init record in, then read the engine's own copy back through
 * InitInfo() and look at the GL table or the recorded GL calls. QRE_CleanAQRE empties that record
 * but leaves the GL table and the parameter values in place, so state from before a cleanup can
 * still be seen after it.
 */
#include <cstring>

#include "draw3d/gl.h"
#include "draw3d/params.h"
#include "engine_fixture.h"

namespace draw3d {
namespace {

using LifeCycle = EngineTest;

TEST_F(LifeCycle, RefusesARecordItCannotCopyWhole) {
  EXPECT_EQ(QRE_InitAQRE(nullptr), -1);
  DrawInitInfo cut{};
  std::memset(cut.FontPath, 'a', kPathField);  // no terminating NUL inside the field
  cut.GLEnable = 1;
  // An accepted record gets Reserved set to 0, as the next test shows, so a 7 that survives proves
  // the refusal came before anything was written back to the caller.
  cut.Reserved = 7;
  EXPECT_EQ(QRE_InitAQRE(&cut), -1);
  EXPECT_EQ(cut.Reserved, 7);
  EXPECT_EQ(InitInfo().FontPath[0], '\0');
  EXPECT_FALSE(GlReady());
}

TEST_F(LifeCycle, WithoutGlNothingIsFilledOrAllocated) {
  DrawInitInfo plain{};
  SetPath(plain.FontPath, "/data/font.ttf");
  plain.Use3DRes = 1;
  plain.Reserved = 99;
  EXPECT_EQ(QRE_InitAQRE(&plain), 1);
  EXPECT_EQ(plain.Reserved, 0);
  EXPECT_STREQ(InitInfo().FontPath, "/data/font.ttf");
  EXPECT_EQ(InitInfo().Use3DRes, 1);
  EXPECT_FALSE(GlReady());
  for (int slot = 0; slot < kGlyphSizeSlots; ++slot) EXPECT_EQ(GlyphIndexTable(slot), nullptr);
  // Calls that draw do nothing without the table, rather than call through null.
  EXPECT_EQ(QRE_InitGLES(0, 320, 240), 0);
  EXPECT_EQ(QRE_BeginGLESRend(nullptr), 0);
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(LifeCycle, GlFillsTheTableAndGlyphTablesCoverEveryUnit) {
  StartEngine();
  EXPECT_TRUE(GlReady());
  EXPECT_EQ(Gl().glClear, gl.table().glClear);
  for (int slot = 0; slot < kGlyphSizeSlots; ++slot) {
    const int32_t* table = GlyphIndexTable(slot);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], -1);
    EXPECT_EQ(table[0xFFFF], -1);  // the last unit has its entry
  }
  QRE_CleanAQRE();
  EXPECT_EQ(InitInfo().ResPackPath[0], '\0');
  EXPECT_EQ(InitInfo().GLEnable, 0);
  EXPECT_TRUE(GlReady());  // the table stays filled
}

TEST_F(LifeCycle, ParametersStartAtTheirDefaults) {
  const int32_t defaults[][2] = {{0, -1}, {2, 2}, {3, 0}, {4, 1}, {7, 0}, {8, 255},
                                 {9, 255}, {10, 1}, {11, 0}, {12, 0}, {14, 0}};
  for (const auto& d : defaults) {
    // No default equals 12345, so a get that answers 1 without writing the word fails the
    // comparison below.
    int32_t value = 12345;
    EXPECT_EQ(QRE_GetParam(uint32_t(d[0]), &value), 1);
    EXPECT_EQ(value, d[1]) << "parameter " << d[0];
  }
}

TEST_F(LifeCycle, ParametersStoreClampAndIgnore) {
  int32_t value = 0;
  QRE_SetParam(8, 300);
  QRE_GetParam(8, &value);
  EXPECT_EQ(value, 255);
  QRE_SetParam(9, -5);
  QRE_GetParam(9, &value);
  EXPECT_EQ(value, -5);  // clamped from above only
  // Set-only parameters leave the caller's word alone; get-only ones ignore a set.
  for (uint32_t id : {5u, 6u, 15u, 1000u}) {
    value = 77;
    // The answer is 1 even though nothing is written, so a caller cannot tell from it whether the
    // word was filled and has to initialise it first.
    EXPECT_EQ(QRE_GetParam(id, &value), 1);
    EXPECT_EQ(value, 77) << id;
  }
  EXPECT_EQ(QRE_SetParam(13, 1), 1);
  EXPECT_EQ(QRE_GetParam(3, nullptr), 0);
  QRE_SetParam(14, 1);
  QRE_GetParam(14, &value);
  EXPECT_EQ(value, 1);
  QRE_CleanAQRE();
  QRE_GetParam(14, &value);
  EXPECT_EQ(value, 1);  // values outlive the init record
}

TEST_F(LifeCycle, UncompressRoutineIsAPointerWideWord) {
  EXPECT_EQ(Uncompress(), nullptr);
  QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  EXPECT_EQ(Uncompress(), &ZlibUncompress);
  // This parameter is read into a variable of pointer size; the int32_t used for the numeric
  // parameters would be too small where pointers have 64 bits.
  UnCompressFunc read = nullptr;
  EXPECT_EQ(QRE_GetParam(kParamUncompress, &read), 1);
  EXPECT_EQ(read, &ZlibUncompress);
}

TEST_F(LifeCycle, AdvanceTableIsCopiedWhole) {
  int32_t* table = CharAdvanceTable();
  for (int i = 0; i < kAdvanceCodes; ++i) table[i] = i * 3;
  int32_t out[kAdvanceCodes + 1];
  // The extra last element is a guard: it must still hold -7 after the copy, which shows that
  // nothing is written past kAdvanceCodes entries.
  out[kAdvanceCodes] = -7;
  EXPECT_EQ(QRE_GetParam(kParamAdvanceTable, out), 1);
  EXPECT_EQ(out[127], 381);
  EXPECT_EQ(out[kAdvanceCodes], -7);
}

TEST_F(LifeCycle, VersionAndTheCallsThatDoNothing) {
  EXPECT_STREQ(QRE_GetVersion(), "6.1.0611.1000");
  EXPECT_STREQ(QRE_GetVersion(), "6.1.0611.1000");
  EXPECT_EQ(QRE_InitOpenGLES(), 1);
  EXPECT_EQ(QRE_GetOpenglES(), 1);
}

TEST(PathFields, FolderAndJoinRefuseToCut) {
  EXPECT_EQ(FolderOf("/a/b/font.ttf"), "/a/b");
  EXPECT_EQ(FolderOf("C:\\fonts\\f.ttf"), "C:\\fonts");
  EXPECT_EQ(FolderOf("font.ttf"), "");
  std::string joined = "unchanged";
  EXPECT_TRUE(JoinPathField("", "gbk_uni_tb.dat", &joined));
  // An empty folder still gets the separator, so the joined name starts at the root.
  EXPECT_EQ(joined, "/gbk_uni_tb.dat");
  joined = "unchanged";
  // The separator and the two letters of the name bring the length to exactly kPathField, which
  // leaves no room for the NUL. On refusal the output string keeps its old text.
  EXPECT_FALSE(JoinPathField(std::string(kPathField - 3, 'd'), "ab", &joined));  // 256 with the NUL: cut
  EXPECT_EQ(joined, "unchanged");
  EXPECT_TRUE(JoinPathField(std::string(kPathField - 4, 'd'), "ab", &joined));  // 255 characters fit
  EXPECT_EQ(joined.size(), kPathField - 1);
}

}  // namespace
}  // namespace draw3d
