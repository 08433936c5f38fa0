/*
 * Follows resource data from a pack file on disk to the GL upload. A test builds RESPACK.DAT,
 * GetUnCompressData reads one entry and inflates it if needed, ReadTextureRecords splits entry
 * bytes into records, and UploadTextureRecord or a parameter change sends them to the recording
 * GL, whose calls are then inspected. Compressed entries need an uncompress routine set through
 * kParamUncompress beforehand. Much of the checking concerns damaged or short input, which has to
 * be refused without changing what the caller or the engine already holds.
 */
#include "draw3d/respack.h"

#include <numeric>

#include "draw3d/params.h"
#include "engine_fixture.h"
#include "mapwriter/respack.h"

namespace draw3d {
namespace {

using draw3d_testing::GlCall;
using mapwriter::PackEntryData;

// Bytes count up from seed and wrap after 255, so Pattern(300) runs 1 to 255, then 0, 1 and on.
// Data that is shifted or cut short therefore compares unequal, which a constant fill would not
// show.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), seed);
  return v;
}

class ResPack : public EngineTest {
 protected:
  // The index in the vector is the entry's index in the directory, and slots left untouched become
  // empty entries. A pack written again after the engine has started is the one the next read
  // sees.
  void WritePack(const std::vector<PackEntryData>& entries) {
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
  }
  int uncompressCalls = 0;
};

// The uncompress routine is a plain function pointer with no context argument, so its counter and
// its shortfall have to be globals. They outlive a test, so a test using them sets both first.
int g_calls = 0;
uint32_t g_shortBy = 0;
// Inflates everything and returns the real result code, but reports a length smaller by g_shortBy.
// That imitates a routine that claims success after producing too little.
int CountingUncompress(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  ++g_calls;
  const int result = ZlibUncompress(dest, destLen, src, srcLen);
  *destLen -= g_shortBy;
  return result;
}

TEST_F(ResPack, PlainAndCompressedEntries) {
  StartEngine();
  std::vector<PackEntryData> entries(8);
  entries[2] = {5, 1, Pattern(300), false};
  entries[6] = {6, 2, Pattern(5000, 9), true};
  WritePack(entries);
  g_calls = 0;
  g_shortBy = 0;
  std::vector<uint8_t> data;
  PackEntry entry{};
  // No routine is needed for a plain entry, and none is called.
  QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&CountingUncompress));
  ASSERT_TRUE(GetUnCompressData(2, &entry, &data));
  EXPECT_EQ(data, Pattern(300));
  EXPECT_EQ(entry.tag, 5);
  EXPECT_EQ(entry.itemCount, 1);
  EXPECT_EQ(g_calls, 0);
  ASSERT_TRUE(GetUnCompressData(6, &entry, &data));
  EXPECT_EQ(data, Pattern(5000, 9));
  EXPECT_EQ(g_calls, 1);
  // A routine that reports success but fewer bytes is not believed.
  g_shortBy = 1;
  // The single 42 marks the caller's vector: a failed read must leave it as it was, not empty or
  // half filled.
  data = {42};
  EXPECT_FALSE(GetUnCompressData(6, nullptr, &data));
  EXPECT_EQ(data, std::vector<uint8_t>{42});
  // Without a routine a compressed entry cannot be read.
  QRE_SetParam(kParamUncompress, 0);
  EXPECT_FALSE(GetUnCompressData(6, nullptr, &data));
  // An empty entry, an index outside the directory.
  EXPECT_FALSE(GetUnCompressData(3, &entry, &data));
  EXPECT_FALSE(GetUnCompressData(20, nullptr, &data));
  EXPECT_FALSE(GetUnCompressData(-1, nullptr, &data));
}

TEST_F(ResPack, DamagedDirectoriesAreRefused) {
  StartEngine();
  std::vector<PackEntryData> entries(3);
  entries[2] = {0, 1, Pattern(64), false};
  const std::vector<uint8_t> good = mapwriter::BuildResPack(entries);
  // Returns a copy of the good pack with one 32-bit field overwritten, low byte first: -4 becomes
  // FC FF FF FF. Since good itself stays intact, a case carries just its own damage.
  auto patched = [&](size_t at, int32_t value) {
    std::vector<uint8_t> pack = good;
    for (int i = 0; i < 4; ++i) pack[at + i] = uint8_t(uint32_t(value) >> (8 * i));
    return pack;
  };
  // Directory entries lie back to back from the start of the pack. Within one, the cases patch the
  // offset at byte 8, the size at 12 and the stored size at 16.
  const size_t entry2 = 2 * kPackEntryBytes;
  const struct {
    const char* what;
    std::vector<uint8_t> pack;
  } cases[] = {
      {"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 399)},
      {"data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"offset past the end", patched(entry2 + 8, int32_t(good.size()))},
      {"negative offset", patched(entry2 + 8, -4)},
      {"negative size", patched(entry2 + 12, -64)},
      {"size past the limit", patched(entry2 + 12, kMaxPackEntrySize + 1)},
      {"stored size past the end", patched(entry2 + 16, 1 << 30)},
      {"compressed without zlib data", patched(entry2 + 12, 128)},
  };
  // With a working routine set, the last case, whose size of 128 no longer matches its 64 stored
  // bytes, fails because of its data and not for want of a routine.
  QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  for (const auto& c : cases) {
    root.Write("RESPACK.DAT", c.pack);
    std::vector<uint8_t> data;
    EXPECT_FALSE(GetUnCompressData(2, nullptr, &data)) << c.what;
  }
  // The undamaged pack still reads, so the refusals above come from the patches and not from the
  // setup.
  root.Write("RESPACK.DAT", good);
  std::vector<uint8_t> data;
  EXPECT_TRUE(GetUnCompressData(2, nullptr, &data));
}

TEST_F(ResPack, MipChainReusesTheLastStoredLevel) {
  // 64 x 64 at 16 bits with three stored levels: levels 0-6 are uploaded, and
  // levels 3-6 read from the start of level 2.
  const std::vector<uint8_t> pixels = Pattern((64 * 64 + 32 * 32 + 16 * 16) * 2);
  const std::vector<uint8_t> record = mapwriter::TextureRecord(16, 3, 64, 64, pixels);
  const std::vector<TextureRecord> records = ReadTextureRecords(record.data(), record.size(), 13);
  ASSERT_EQ(records.size(), 1u);
  // Three stored levels take 8192 + 2048 + 512 = 10752 bytes; the levels that are uploaded without
  // being stored do not count.
  EXPECT_EQ(TextureRecordBytes(records[0]), pixels.size());
  StartEngine();
  // Drops the calls made while starting, so that the indices below count from this upload.
  gl.Clear();
  UploadTextureRecord(records[0]);
  const auto uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 7u);
  const uint8_t* base = records[0].pixels;
  // Level 2 starts after 8192 + 2048 = 10240 bytes. Smaller levels need fewer bytes than its 512,
  // so reading from its start stays inside the record.
  const size_t level2 = (64 * 64 + 32 * 32) * 2;
  for (size_t level = 0; level < uploads.size(); ++level) {
    const GlCall& call = *uploads[level];
    // The numbers follow the argument order of glTexImage2D: 1 is the level, 3 the width, 6 the
    // format and 7 the type. Widths run 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(call.numbers[1], double(level));
    EXPECT_EQ(call.numbers[3], double(64 >> level));
    EXPECT_EQ(call.numbers[6], double(GL_RGB));
    EXPECT_EQ(call.numbers[7], double(GL_UNSIGNED_SHORT_5_6_5));
    const uint8_t* expected = level == 0 ? base : level == 1 ? base + 64 * 64 * 2 : base + level2;
    EXPECT_EQ(call.pointers[0], expected) << level;
  }
  // A mipmapped minifying filter makes a texture incomplete in OpenGL ES 2.0 unless its chain
  // reaches 1 x 1, which is why the levels that are not stored must be uploaded too.
  EXPECT_EQ(gl.Named("glTexParameteri")[0]->numbers[2], double(GL_LINEAR_MIPMAP_LINEAR));
}

TEST_F(ResPack, RecordsThatLieUploadNothing) {
  StartEngine();
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    size_t records;  // read back from the entry
  };
  // Reading accepts these records and the upload refuses them. The short chain needs 256 + 64 + 16
  // = 336 bytes and has 320; the short level 0 needs 128 and has 127. The 24-bit and 8192-wide
  // records carry all their pixels, 12 and 16384 bytes, so it is the depth and the side that get
  // them refused.
  const Case cases[] = {
      // Pixel data shorter than the mip chain it asks for.
      {"short chain", mapwriter::TextureRecord(32, 3, 8, 8, Pattern(8 * 8 * 4 + 4 * 4 * 4)), 1},
      {"short level 0", mapwriter::TextureRecord(16, 1, 8, 8, Pattern(8 * 8 * 2 - 1)), 1},
      {"24 bits", mapwriter::TextureRecord(24, 1, 2, 2, Pattern(12)), 1},
      {"zero width", mapwriter::TextureRecord(16, 1, 0, 8, Pattern(16)), 1},
      {"side past 4096", mapwriter::TextureRecord(16, 1, 8192, 1, Pattern(16384)), 1},
  };
  for (const Case& c : cases) {
    const auto records = ReadTextureRecords(c.record.data(), c.record.size(), 13);
    // This has to stop the test on a mismatch, because records[0] is used right after it.
    ASSERT_EQ(records.size(), c.records) << c.what;
    gl.Clear();
    UploadTextureRecord(records[0]);
    EXPECT_TRUE(gl.Named("glTexImage2D").empty()) << c.what;
  }
  // A record whose size runs past the entry ends the walk.
  std::vector<uint8_t> two = mapwriter::TextureRecord(16, 1, 2, 2, Pattern(8));
  const std::vector<uint8_t> cut = mapwriter::TextureRecord(16, 1, 2, 2, Pattern(8));
  // Leaving off the last byte makes the second record claim one byte more than remains; the first
  // is still returned.
  two.insert(two.end(), cut.begin(), cut.end() - 1);
  EXPECT_EQ(ReadTextureRecords(two.data(), two.size(), 13).size(), 1u);
  // The last argument limits how many records are returned, so 0 gives none even from good data.
  EXPECT_EQ(ReadTextureRecords(two.data(), two.size(), 0).size(), 0u);
}

// Builds one entry's bytes from count records of 2 x 2 pixels, 8 bytes of pixels each at 16 bits
// and 16 at 32. The seed changes with the index, so neighbouring records differ.
std::vector<uint8_t> Records(int count, uint8_t bitsPerPixel) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i) {
    const auto r = mapwriter::TextureRecord(bitsPerPixel, 1, 2, 2, Pattern(2 * 2 * bitsPerPixel / 8, uint8_t(i)));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST_F(ResPack, BuildingTexturesAreCappedAtOneHundred) {
  std::vector<PackEntryData> entries(7);
  entries[0] = {0, 150, Records(150, 32), true};
  WritePack(entries);
  StartEngine(1);
  // The entry is compressed, so the routine must be in place before the parameter change below,
  // which loads the set at once.
  QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  gl.Clear();
  QRE_SetParam(kParamTextureSet, 1);
  EXPECT_EQ(BuildingTextureCount(), 100);
  // The names are made by one call asking for 100, while the images are uploaded one by one.
  ASSERT_EQ(gl.Named("glGenTextures").size(), 1u);
  EXPECT_EQ(gl.Named("glGenTextures")[0]->numbers[0], 100);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 100u);
  EXPECT_NE(BuildingTextureNames()[99], 0u);
  // The same set again reloads nothing.
  gl.Clear();
  QRE_SetParam(kParamTextureSet, 1);
  EXPECT_TRUE(gl.calls.empty());
  // Releasing deletes them all and forgets the set.
  gl.Clear();
  QRE_ClearGLES();
  ASSERT_FALSE(gl.Named("glDeleteTextures").empty());
  EXPECT_EQ(gl.Named("glDeleteTextures")[0]->numbers[0], 100);
  EXPECT_EQ(BuildingTextureNames()[0], 0u);
  int32_t set = 0;
  QRE_GetParam(kParamTextureSet, &set);
  // Being back at -1, the value no longer matches any set that was loaded, so the skip for an
  // unchanged set does not stop a later reload.
  EXPECT_EQ(set, -1);
}

TEST_F(ResPack, TwoDSetFollowsParameterZero) {
  std::vector<PackEntryData> entries(7);
  entries[5] = {0, 3, Records(3, 16), false};
  entries[6] = {0, 20, Records(20, 32), false};
  WritePack(entries);
  // Started with 0 instead of 1, the engine takes the sets for the same parameter from entries 5
  // and 6. Their pixel depths differ, so the upload type below tells which entry was read.
  StartEngine(0);
  gl.Clear();
  QRE_SetParam(kParamTextureSet, 2);  // the second set, capped at the 13 names it has
  EXPECT_EQ(gl.Named("glGenTextures")[0]->numbers[0], 13);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 13u);
  EXPECT_EQ(gl.Named("glTexImage2D")[0]->numbers[7], double(GL_UNSIGNED_BYTE));
  gl.Clear();
  QRE_SetParam(kParamTextureSet, 1);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 3u);
  EXPECT_EQ(gl.Named("glTexImage2D")[0]->numbers[7], double(GL_UNSIGNED_SHORT_5_6_5));
  EXPECT_NE(TwoDTextureNames()[2], 0u);
  EXPECT_EQ(TwoDTextureNames()[3], 0u);  // the old names beyond the new set went
}

TEST_F(ResPack, StringBackgroundIsKeptAndUploaded) {
  const int32_t layout[5] = {1, 2, 3, 4, 5};
  std::vector<PackEntryData> entries(7);
  entries[2] = {0, 1, mapwriter::StringBackground(layout, 4, 2, Pattern(4 * 2 * 4)), false};
  WritePack(entries);
  StartEngine(1);
  CollectDiagnostics();
  EXPECT_TRUE(LoadStrBkg());
  EXPECT_EQ(StrBkg().width, 4);
  EXPECT_EQ(StrBkg().height, 2);
  EXPECT_EQ(StrBkg().layout[4], 5);
  EXPECT_EQ(StrBkg().image, Pattern(32));
  // Two copies of the pixels are kept, image and working, and they are equal right after loading.
  EXPECT_EQ(StrBkg().working, Pattern(32));
  EXPECT_EQ(gl.Named("glTexImage2D").back()->data, Pattern(32));
  // Pixels short of width x height: refused, nothing changed.
  entries[2] = {0, 1, mapwriter::StringBackground(layout, 4, 3, Pattern(4 * 2 * 4)), false};
  WritePack(entries);
  EXPECT_FALSE(LoadStrBkg());
  EXPECT_EQ(StrBkg().height, 2);
  // Exactly one message means the successful load before was silent. The text is the same as for
  // an entry that cannot be read, though here the entry is readable and merely has 32 of the 48
  // bytes that 4 x 3 needs.
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0], "LoadStrBkg error.-----GetUnCompressData return QNULL.\n");
}

}  // namespace
}  // namespace draw3d
