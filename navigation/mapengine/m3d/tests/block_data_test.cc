// Decoded 3D blocks: the records and boxes of a writer-made block, and blocks
// cut at every byte, with lying counts and triangles past their points.
#include <zlib.h>

#include "gtest/gtest.h"
#include "m3d/block_data.h"
#include "mapwriter/formats.h"
#include "mapwriter/m3d_data.h"

namespace m3d {
namespace {

using mapwriter::BuildM3dBlock;
using mapwriter::SampleM3dData;

TEST(M3dBlockDataTest, SampleBlockRecordsAndBoxes) {
  const mapwriter::M3dData d = SampleM3dData();
  DecodedBlock block;
  ASSERT_TRUE(IndexBlock(BuildM3dBlock(d.blocks[0]), &block));
  ASSERT_EQ(block.lineBoxes.size(), 1u);
  ASSERT_EQ(block.areaBoxes.size(), 2u);
  const RecordBox& line = block.lineBoxes[0];
  // The line and area counts, 4 bytes each, come first.
  EXPECT_EQ(line.offset, 8u);
  EXPECT_EQ(line.minDx, 1000);
  EXPECT_EQ(line.maxDx, 3000);
  EXPECT_EQ(line.minDy, 1000);
  EXPECT_EQ(line.maxDy, 3000);
  EXPECT_EQ(block.areaBoxes[0].offset, 8u + 4 + 3 * 4 + 1);  // after the line and its extra byte

  AreaRecord tower, hall;
  ASSERT_TRUE(ReadArea(block, block.areaBoxes[0].offset, &tower));
  ASSERT_TRUE(ReadArea(block, block.areaBoxes[1].offset, &hall));
  EXPECT_EQ(tower.mapClass, 30);
  EXPECT_EQ(tower.storeys, 3);
  EXPECT_FALSE(tower.wideTriangles);
  EXPECT_EQ(tower.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_FALSE(tower.hasModel);
  EXPECT_TRUE(hall.wideTriangles);
  // The tower stores its corners in one byte each and the hall in two, yet both must read back as
  // the same 16-bit list.
  EXPECT_EQ(hall.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_TRUE(hall.hasModel);
  EXPECT_EQ(hall.model.model, 7);
  EXPECT_EQ(hall.model.parameter, 45);
  EXPECT_EQ(hall.model.anchor.dx, 2600);
  EXPECT_EQ(hall.style, 9);
  // The hall is the last record and must end exactly with the data: 12 bytes of head, 4 points of
  // 4, 6 wide corners of 2, then 2 and 8 more.
  EXPECT_EQ(block.areaBoxes[1].offset + 12 + 16 + 12 + 2 + 8, block.data.size());
}

TEST(M3dBlockDataTest, EveryCutAndLieIsRefused) {
  const std::vector<uint8_t> whole = BuildM3dBlock(SampleM3dData().blocks[0]);
  DecodedBlock untouched;
  // A marker entry, so that a refused block that still cleared or extended the output would show
  // in the size check.
  untouched.lineBoxes.push_back({1, 2, 3, 4, 5});
  for (size_t n = 0; n < whole.size(); ++n) {
    DecodedBlock out = untouched;
    EXPECT_FALSE(IndexBlock(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)), &out)) << n;
    EXPECT_EQ(out.lineBoxes.size(), 1u);
  }
  struct Lie {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // The tower's offset, 25: the counts, the line's head, its three points and its extra byte.
  const size_t tower = 8 + 4 + 12 + 1;
  // Each lie overwrites bytes of an otherwise good block. The tower has 4 points, so its corners
  // run from 0 to 3 and a third corner of 4 is just past them; FF 7F is a 16-bit count of 32767,
  // far more than the block holds.
  for (const Lie& lie : {Lie{"negative line count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
                         Lie{"huge area count", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
                         Lie{"line point count", 10, {0xFF, 0x7F}},
                         Lie{"narrow triangle past the points", tower + 12 + 16 + 2, {4}},
                         Lie{"triangle count", tower + 8, {0xFF, 0x7F}}}) {
    std::vector<uint8_t> bad = whole;
    std::copy(lie.bytes.begin(), lie.bytes.end(), bad.begin() + long(lie.at));
    DecodedBlock out;
    EXPECT_FALSE(IndexBlock(bad, &out)) << lie.what;
  }
}

// The stated size is wrong by one byte in each direction, then the stream loses its last 3 bytes
// with the size right. The last call states more than kMaxBlockBytes.
TEST(M3dBlockDataTest, StreamsMustInflateToTheirStatedSize) {
  const std::vector<uint8_t> plain = BuildM3dBlock(SampleM3dData().blocks[0]);
  const std::vector<uint8_t> packed = mapwriter::Deflate(plain);
  DecodedBlock out;
  EXPECT_TRUE(DecodeBlock(packed.data(), uint32_t(packed.size()), uint32_t(plain.size()), &out));
  EXPECT_FALSE(DecodeBlock(packed.data(), uint32_t(packed.size()), uint32_t(plain.size() + 1), &out));
  EXPECT_FALSE(DecodeBlock(packed.data(), uint32_t(packed.size()), uint32_t(plain.size() - 1), &out));
  EXPECT_FALSE(DecodeBlock(packed.data(), uint32_t(packed.size() - 3), uint32_t(plain.size()), &out));
  EXPECT_FALSE(DecodeBlock(packed.data(), uint32_t(packed.size()), kMaxBlockBytes + 1, &out));
}

}  // namespace
}  // namespace m3d
