// The file readers over damaged bytes: each refuses, never reads past what the
// file holds, and never unpacks more than the frame promises.
#include <gtest/gtest.h>

#include <algorithm>

#include "icon/picture_files.h"
#include "icon_fixture.h"
#include "mapwriter/formats.h"

namespace icontest {
namespace {

using icon::DataFile;

// Feeds the file readers bytes built in memory, first sound and then with one word changed or the
// end cut off. The mapwriter builders make the sound bytes, PutWord overwrites a word at a known
// offset, and Bytes() wraps the result as the DataFile the readers take. Reading goes in steps
// whose results feed the next: ReadNamedIndex fills the index that ReadPictureSource and
// ReadPalette need, and a source's position leads to the framed picture. The sound case generally
// runs first, so that a later refusal can be put down to the damage.
std::unique_ptr<DataFile> Bytes(std::vector<uint8_t> data) { return DataFile::FromBytes(std::move(data)); }

// Writes little-endian and in place; the four bytes must already exist, as nothing here grows the
// vector.
void PutWord(std::vector<uint8_t>& data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) data[at + size_t(i)] = uint8_t(value >> (8 * i));
}

mapwriter::NamedIndexFile TwoPictures() {
  mapwriter::NamedIndexFile index;
  index.resourceSet = kSet;
  index.palettes = {kDayPalette, kNightPalette};
  index.pictures = {{mapwriter::PlainPicture(PatternBmp()), {}, {}, 0},
                    {mapwriter::PalettedPicture(PatternBmp(), 1, 2), {}, {{4, 5}, {6, 7}}, 9}};
  return index;
}

TEST(PictureFiles, NamedIndexRoundTrip) {
  const auto file = Bytes(mapwriter::BuildNamedIndex(TwoPictures()));
  icon::NamedIndex index;
  ASSERT_TRUE(icon::ReadNamedIndex(*file, &index));
  // Two pictures give a count of 1: the field holds the last valid index, which is why 1 is
  // accepted below and 2 refused.
  EXPECT_EQ(index.pictureCount, 1);
  EXPECT_EQ(index.paletteCount, 2);
  icon::PictureSource source;
  // The set has to match the one the writer used, because it is part of the stored offsets.
  ASSERT_TRUE(icon::ReadPictureSource(*file, index, 1, icon::DayNight::kDay, kSet, &source));
  std::string folder, name;
  ASSERT_TRUE(icon::ReadPictureName(*file, index, source.nameNumber, &folder, &name));
  EXPECT_EQ(folder + "|" + name, "pics|pictures.dat");
  // The data file is built separately from the same description, so the position found in the
  // index has to agree with it.
  const auto data = Bytes(mapwriter::BuildPictureData(TwoPictures()));
  std::vector<uint8_t> picture;
  ASSERT_TRUE(icon::ReadFramedPicture(*data, source.position, &picture));
  EXPECT_EQ(picture, mapwriter::PalettedPicture(PatternBmp(), 1, 2));
  EXPECT_FALSE(icon::ReadPictureSource(*file, index, 2, icon::DayNight::kDay, kSet, &source));
  EXPECT_FALSE(icon::ReadPictureSource(*file, index, -1, icon::DayNight::kDay, kSet, &source));

  // Headers that lie: negative counts, a name entry of no length or longer
  // than a name can be.
  struct Lie {
    size_t at;
    uint32_t value;
  };
  // As signed words, 0xFFFFFFFF is -1 and 0x80000000 the lowest value. The words at 112 and 116
  // are the counts, the one at 128 the length of a name entry.
  for (const Lie& lie : {Lie{112, 0xFFFFFFFF}, Lie{116, 0x80000000}, Lie{128, 0}, Lie{128, 0xFFFFFFFF},
                         Lie{128, 0x10000}}) {
    std::vector<uint8_t> bytes = mapwriter::BuildNamedIndex(TwoPictures());
    PutWord(bytes, lie.at, lie.value);
    EXPECT_FALSE(icon::ReadNamedIndex(*Bytes(bytes), &index)) << lie.at << " " << lie.value;
  }
}

// Palette P runs from 1 to the palette count (never count + 1); a palette
// longer than 256 colours is refused.
TEST(PictureFiles, PaletteNumbersAndLengths) {
  std::vector<uint8_t> bytes = mapwriter::BuildNamedIndex(TwoPictures());
  const auto file = Bytes(bytes);
  icon::NamedIndex index;
  ASSERT_TRUE(icon::ReadNamedIndex(*file, &index));
  std::vector<uint8_t> colours;
  ASSERT_TRUE(icon::ReadPalette(*file, index, 2, &colours));
  // Four bytes per colour with the fourth 0; this is the night palette, so number 2 means the
  // second entry.
  EXPECT_EQ(colours, (std::vector<uint8_t>{1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0, 4, 4, 4, 0}));
  EXPECT_FALSE(icon::ReadPalette(*file, index, 0, &colours));
  // With the count lowered to 1, palette 2 is a sound entry past the count.
  icon::NamedIndex oneCounted = index;
  oneCounted.paletteCount = 1;
  EXPECT_FALSE(icon::ReadPalette(*file, oneCounted, 2, &colours));
  // The word 4 bytes into the first palette entry is its length in bytes: 256 colours take 1024,
  // so 1028 is one colour too many. The index read from the sound bytes is used again, leaving
  // this length as the sole difference.
  PutWord(bytes, size_t(index.paletteTable) + 4, 257 * 4);
  EXPECT_FALSE(icon::ReadPalette(*Bytes(bytes), index, 1, &colours));
}

// A frame whose stream yields fewer bytes than its unpacked size says, one
// whose sizes are 0 or too large, or one cut short, is refused.
TEST(PictureFiles, FramesThatLie) {
  bytes::Writer w;
  mapwriter::PutUnpackedFirstFrame(w, PatternBmp());
  const std::vector<uint8_t> good = w.data();
  std::vector<uint8_t> picture;
  ASSERT_TRUE(icon::ReadFramedPicture(*Bytes(good), 0, &picture));
  EXPECT_EQ(picture, PatternBmp());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // The unpacked size is at 0, the packed size at 4 and the stream from 8. The whole frame's
  // length is therefore 8 more than the stream has. An unpacked size one too small is refused as
  // well, not answered with a shortened picture.
  const Case cases[] = {{"longer unpacked size", 0, uint32_t(PatternBmp().size() + 1)},
                        {"shorter unpacked size", 0, uint32_t(PatternBmp().size() - 1)},
                        {"zero unpacked", 0, 0},
                        {"huge unpacked", 0, 0xFFFFFFF0u},
                        {"zero packed", 4, 0},
                        {"packed past the end", 4, uint32_t(good.size())}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    PutWord(bad, c.at, c.value);
    EXPECT_FALSE(icon::ReadFramedPicture(*Bytes(bad), 0, &picture)) << c.what;
  }
  // Cuts inside the first size, right after both sizes with no stream left, and one byte before
  // the end.
  for (size_t cut : {size_t{3}, size_t{8}, good.size() - 1})
    EXPECT_FALSE(icon::ReadFramedPicture(*Bytes({good.begin(), good.begin() + std::ptrdiff_t(cut)}), 0, &picture));
}

// The user's junction table: a junction's records found by junction and
// sub-number among its neighbours.
TEST(PictureFiles, UserJunctionTables) {
  // All records carry the same picture, so they can be told apart only by position.
  const std::vector<uint8_t> table = mapwriter::BuildUserCross(
      {{1, 0, PatternBmp()}, {1, 4, PatternBmp()}, {3, 0, PatternBmp()}, {3, 2, PatternBmp()}, {8, 0, PatternBmp()}});
  std::vector<int64_t> positions;
  for (const auto& [junction, sub] : {std::pair{1, 0}, {1, 4}, {3, 0}, {3, 2}, {8, 0}}) {
    int64_t position = -1;
    ASSERT_TRUE(icon::FindUserJunction(*Bytes(table), junction, sub, &position)) << junction << "/" << sub;
    positions.push_back(position);
  }
  // Sorted and without equal neighbours together mean strictly rising positions, so no two records
  // share one.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << "one picture each";
  int64_t position = -1;
  // Misses of each sort: a junction between two others, a sub-number between 0 and 2, and
  // junctions before the first and after the last.
  for (const auto& [junction, sub] : {std::pair{2, 0}, {3, 1}, {0, 0}, {9, 0}}) {
    EXPECT_FALSE(icon::FindUserJunction(*Bytes(table), junction, sub, &position)) << junction << "/" << sub;
  }
  // A table whose place or record count is damaged finds nothing.
  const uint32_t tableAt = uint32_t(table[112]) | uint32_t(table[113]) << 8 | uint32_t(table[114]) << 16 |
                           uint32_t(table[115]) << 24;
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Read as signed, 0xFFFFFFF0 is -16, before the file's start. 65537 is one more than 65536.
  for (const Damage& d : {Damage{"table before the file", 112, 0xFFFFFFF0u}, Damage{"table past the file", 112, 0x7FFFFFF0u},
                          Damage{"no records", tableAt, 0}, Damage{"negative count", tableAt, 0xFFFFFFFFu},
                          Damage{"more records than a table holds", tableAt, 65537}}) {
    std::vector<uint8_t> bad = table;
    PutWord(bad, d.at, d.value);
    EXPECT_FALSE(icon::FindUserJunction(*Bytes(bad), 1, 0, &position)) << d.what;
  }
}

TEST(PictureFiles, JunctionHeads) {
  mapwriter::NamedIndexFile index = TwoPictures();
  index.junctions = true;
  std::vector<uint8_t> data = mapwriter::BuildPictureData(index);
  icon::JunctionHead head;
  // The first picture has no arrow points, so its record is 12 bytes of head and then the packed
  // stream; the second record follows directly.
  const int64_t second = int64_t(mapwriter::kCommonHeaderBytes + 12) +
                         int64_t(mapwriter::Deflate(index.pictures[0].day).size());
  ASSERT_TRUE(icon::ReadJunctionHead(*Bytes(data), second, &head));
  EXPECT_EQ(head.junctionClass, 9);
  ASSERT_EQ(head.arrow.size(), 2u);
  EXPECT_EQ(head.arrow[1].x, 6);
  EXPECT_EQ(head.arrow[1].y, 7);
  std::vector<uint8_t> picture;
  ASSERT_TRUE(icon::ReadJunctionPicture(*Bytes(data), head, &picture));
  EXPECT_EQ(picture, index.pictures[1].day);
  std::vector<uint8_t> topBit = data;
  // Byte 3 is the high byte of the head's first little-endian word.
  topBit[size_t(second) + 3] |= 0x80;
  EXPECT_FALSE(icon::ReadJunctionHead(*Bytes(topBit), second, &head));
  // Guards the iterator arithmetic below, which must not run past the end.
  ASSERT_GT(data.size(), size_t(second) + 20);
  // Keeps the 12 fixed bytes of the head and 8 bytes of points.
  std::vector<uint8_t> manyPoints(data.begin(), data.begin() + second + 20);
  manyPoints.at(size_t(second) + 8) = 255;  // 255 points promised, 8 bytes there
  EXPECT_FALSE(icon::ReadJunctionHead(*Bytes(manyPoints), second, &head));
}

TEST(PictureFiles, FlatTableCountsAndRecords) {
  std::vector<uint8_t> table = mapwriter::BuildFlatTable({{PatternBmp(), ""}, {{1, 2, 3}, "42"}});
  icon::FlatRecord record;
  ASSERT_TRUE(icon::ReadFlatRecord(*Bytes(table), 1, &record));
  std::vector<uint8_t> picture;
  ASSERT_TRUE(icon::ReadFlatPicture(*Bytes(table), record, &picture));
  EXPECT_EQ(picture, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(icon::ReadFlatRecord(*Bytes(table), 2, &record));
  // Record 500 is within the claimed 1000, so the count alone would let it through; the reader has
  // to check the file's length too.
  PutWord(table, 112, 1000);  // a count that lies: records past the end
  EXPECT_FALSE(icon::ReadFlatRecord(*Bytes(table), 500, &record));
  int32_t realType = 0;
  // Leading blanks and the sign are accepted. 123456789012 is above 2147483647, so the digits stop
  // there and the sign is applied afterwards, giving -2147483647 and not INT32_MIN.
  table = mapwriter::BuildFlatTable({{{1}, "  -123456789012"}});
  ASSERT_TRUE(icon::ReadLogoRecord(*Bytes(table), 0, &record, &realType));
  EXPECT_EQ(realType, -INT32_MAX) << "digits beyond 32 bits stop at the largest value";
}

}  // namespace
}  // namespace icontest
