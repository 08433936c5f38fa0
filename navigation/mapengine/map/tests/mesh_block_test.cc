/*
 * Checks how unpacked mesh blocks expand into map slots, and how framed data is unpacked. Blocks
 * come from the writer's builder or are put together byte by byte; a slot that holds just the mesh
 * origin receives the expansion, and its points, boxes and buffer size are compared with what went
 * in. The refusal tests first take a good block, then change or cut a few bytes and expect the
 * damaged status. Byte positions are plain numbers here, so a change to the block layout has to be
 * followed in these tests too.
 */
#include "map/mesh_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "mapwriter/mesh_block.h"

namespace {

using mapdata::BlockStatus;
using mapwriter::Point;

constexpr int32_t kOriginX = 116250000, kOriginY = 40000000;

// ExpandBlock receives the origin only through the slot, so it has to be set before the call for
// absolute coordinates to come out right.
mapdata::MeshSlot Slot() {
  mapdata::MeshSlot slot;
  slot.index.originX = kOriginX;
  slot.index.originY = kOriginY;
  return slot;
}

// One unit is 4 in x and 3 in y, and v grows southward: At(100, 200) is x 116250400, y 39999400.
Point At(int16_t u, int16_t v) { return {kOriginX + 4 * u, kOriginY - 3 * v}; }

// Reads a record's points back from the slot's buffer, where they follow the head as absolute
// 32-bit x, y pairs. In a 20-byte head the count sits at byte 6, so the skips add up to 6 + 2 +
// 12.
std::vector<Point> Expanded(const mapdata::MeshSlot& slot, const mapdata::RecordIndex& r, size_t head) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  EXPECT_TRUE(in.seek(r.offset));
  uint16_t n = 0;
  if (head == 20) {
    in.skip(6);
    in.u16le(&n);
    in.skip(12);
  } else {
    in.skip(2);
    in.u16le(&n);
    in.skip(4);
  }
  std::vector<Point> points(n);
  for (Point& p : points) EXPECT_TRUE(in.i32le(&p.x) && in.i32le(&p.y));
  return points;
}

TEST(MeshBlockTest, ByteDeltasAreDoubledAndTheBoxFollowsThePoints) {
  mapwriter::MeshContent content;
  mapwriter::LineRecord line;
  // A byte delta holds half the difference in units, so only even differences can be stored:
  // 100,200 to 102,198 becomes 1,-1 and the next step 2,0.
  line.stepEncoding = false;
  line.points = {At(100, 200), At(102, 198), At(106, 198)};
  content.lines.push_back(line);
  mapwriter::LineRecord single;
  single.points = {At(7, 9)};
  content.lines.push_back(single);
  auto built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), kOriginX, kOriginY, content);

  mapdata::MeshSlot slot = Slot();
  ASSERT_EQ(mapdata::ExpandBlock(built.unpacked.data(), built.unpacked.size(), {}, &slot), BlockStatus::kOk);
  ASSERT_EQ(slot.roadsA.size(), 2u);
  EXPECT_EQ(Expanded(slot, slot.roadsA[0], 20), (std::vector<Point>{At(100, 200), At(102, 198), At(106, 198)}));
  // The box stays in units relative to the origin, unlike the expanded points. As v grows
  // southward, vMin 198 is the northern edge.
  const mapdata::RecordIndex& box = slot.roadsA[0];
  EXPECT_EQ(box.uMin, 100);
  EXPECT_EQ(box.uMax, 106);
  EXPECT_EQ(box.vMin, 198);
  EXPECT_EQ(box.vMax, 200);
  // One point: no segment bytes and the box is the point.
  EXPECT_EQ(slot.roadsA[1].uMin, 7);
  EXPECT_EQ(slot.roadsA[1].uMax, 7);
  EXPECT_EQ(slot.roadsA[1].vMax, 9);
  EXPECT_EQ(slot.buffer.size(), size_t(built.expandedSize));
}

TEST(MeshBlockTest, RunningUnitsWrapAtSixteenBits) {
  // Steps of 0xFFFF are -1: the running u goes 0 -> -1 -> -2.
  bytes::Writer list;
  uint8_t head[20] = {};
  head[6] = 3;
  head[9] = 0x80;
  list.bytes(head, 20);
  // Each point is a 16-bit u, then v. Without the wrap the second point would land 4 * 65535 =
  // 262140 east of the origin instead of 4 west of it.
  for (int i = 0; i < 3; ++i) {
    list.u16le(i == 0 ? 0 : 0xFFFF);
    list.u16le(0);
  }
  list.u8(0);  // (3 - 1) / 2 segment bytes
  list.u16le(0);
  bytes::Writer block;
  block.i32le(0);
  // The stated size counts expanded points of 8 bytes: 20 + 3 * 8 + 1 + 2 = 47, while the packed
  // list, with 4 bytes a point, is 35.
  block.i32le(20 + 24 + 1 + 2);
  block.i32le(20 + 24 + 1 + 2);
  for (int32_t c : {1, 0, 0, 0}) block.i32le(c);
  const int32_t lists = 44 + 16 * 20;
  // The road list starts at 364, right after the cells. The three empty lists all start at 399,
  // the block's end, which is a valid offset for a list without records.
  for (int i = 0; i < 4; ++i) block.i32le(i == 0 ? lists : lists + int32_t(list.size()));
  block.zeros(16 * 20);
  block.bytes(list.data().data(), list.size());
  mapdata::MeshSlot slot = Slot();
  ASSERT_EQ(mapdata::ExpandBlock(block.data().data(), block.size(), {}, &slot), BlockStatus::kOk);
  EXPECT_EQ(Expanded(slot, slot.roadsA[0], 20), (std::vector<Point>{At(0, 0), At(-1, 0), At(-2, 0)}));
  EXPECT_EQ(slot.roadsA[0].uMin, -2);
}

TEST(MeshBlockTest, TriangleBlocksStayOutUnlessKept) {
  mapwriter::MeshContent content;
  mapwriter::AreaRecord area;
  area.points = {At(0, 0), At(10, 0), At(10, 10)};
  area.triangles = {0, 1, 2};
  content.areas.push_back(area);
  auto built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), kOriginX, kOriginY, content);
  ASSERT_EQ(built.triangleBytes, 8);
  // The stated expanded size includes the triangles either way; leaving them out makes the buffer
  // 8 bytes smaller than stated.
  for (bool keep : {false, true}) {
    mapdata::MeshSlot slot = Slot();
    mapdata::ExpandOptions options;
    options.keepTriangles = keep;
    ASSERT_EQ(mapdata::ExpandBlock(built.unpacked.data(), built.unpacked.size(), options, &slot), BlockStatus::kOk);
    EXPECT_EQ(slot.buffer.size(), size_t(built.expandedSize - (keep ? 0 : built.triangleBytes))) << keep;
  }
}

TEST(MeshBlockTest, DamagedBlocksAreRefusedAndLeaveTheSlotEmpty) {
  mapwriter::MeshContent content;
  mapwriter::LineRecord line;
  line.points = {At(1, 1), At(30, 40), At(50, 60), At(70, 80)};
  content.lines.push_back(line);
  auto built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), kOriginX, kOriginY, content);
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  for (Case c : {Case{"expanded size", 4, 12345}, Case{"road count past the end", 12, 2},
                 Case{"negative count", 16, -1}, Case{"count over the seen-bit sets", 12, 24001},
                 Case{"list offset past the end", 28, 1 << 20}, Case{"cell names a missing record", 44, 1}}) {
    std::vector<uint8_t> block = built.unpacked;
    bytes::Writer patch;
    patch.i32le(c.value);
    std::copy(patch.data().begin(), patch.data().end(), block.begin() + static_cast<long>(c.offset));
    // The 1 written at byte 44 keeps cell 0 at one listed road. What breaks the block is the road
    // number behind the cell's 20 bytes.
    if (c.offset == 44) {
      // Cell 0 lists road 0; point it at a record that does not exist.
      block[44 + 20] = 5;
    }
    mapdata::MeshSlot slot = Slot();
    EXPECT_EQ(mapdata::ExpandBlock(block.data(), block.size(), {}, &slot), BlockStatus::kDamaged) << c.what;
    EXPECT_TRUE(slot.buffer.empty() && slot.roadsA.empty()) << c.what;
  }
  for (size_t cut = 0; cut < built.unpacked.size(); cut += 7) {
    mapdata::MeshSlot slot = Slot();
    EXPECT_EQ(mapdata::ExpandBlock(built.unpacked.data(), cut, {}, &slot), BlockStatus::kDamaged) << cut;
  }
  // A point count over the road searches' 3,000-point buffer.
  std::vector<uint8_t> block = built.unpacked;
  const size_t listA = 44 + 16 * 20 + 4;  // cell 0 holds one record number
  // The point count is stored low byte first at bytes 6 and 7 of the record head.
  block[listA + 6] = 0xB9;
  block[listA + 7] = 0x0B;  // 3001
  mapdata::MeshSlot slot = Slot();
  EXPECT_EQ(mapdata::ExpandBlock(block.data(), block.size(), {}, &slot), BlockStatus::kDamaged);
}

// A block of every record kind (roads in both lists, areas in both point
// encodings with triangles, a named point): cut anywhere, stated smaller than
// its records expand to, or with a cell's point range reversed, it is refused
// and leaves the slot empty.
TEST(MeshBlockTest, EveryRecordKindRefusesCutsAndShortStatedSizes) {
  mapwriter::MeshContent content;
  mapwriter::LineRecord a;
  a.points = {At(1, 1), At(30, 40), At(50, 60)};
  a.name = {7, 8};
  a.anchors = {1};
  content.lines.push_back(a);
  // The copy keeps the name and anchors, so both road lists carry records with all their parts.
  mapwriter::LineRecord b = a;
  b.listA = false;
  b.stepEncoding = false;
  // Starting at 2,2 gives even differences, 28,38 and 20,20; from road a's 1,1 the first would be
  // 29,39, which byte deltas can't hold.
  b.points = {At(2, 2), At(30, 40), At(50, 60)};  // byte deltas come in twos
  content.lines.push_back(b);
  mapwriter::AreaRecord stepped;
  stepped.points = {At(0, 0), At(10, 0), At(10, 10)};
  stepped.triangles = {0, 1, 2};
  content.areas.push_back(stepped);
  mapwriter::AreaRecord delta = stepped;
  delta.stepEncoding = false;
  delta.wideTriangles = true;
  content.areas.push_back(delta);
  mapwriter::PointRecord point;
  point.at = At(5, 5);
  point.name = {'a', 'b'};
  content.points.push_back(point);
  const auto built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), kOriginX, kOriginY, content);
  const std::vector<uint8_t>& whole = built.unpacked;
  auto expand = [](const std::vector<uint8_t>& block, size_t size, bool keepTriangles, mapdata::MeshSlot* slot) {
    mapdata::ExpandOptions options;
    options.keepTriangles = keepTriangles;
    return mapdata::ExpandBlock(block.data(), size, options, slot);
  };
  auto empty = [](const mapdata::MeshSlot& s) {
    return s.buffer.empty() && s.roadsA.empty() && s.roadsB.empty() && s.areas.empty() && s.points.empty();
  };
  for (bool keep : {false, true}) {
    mapdata::MeshSlot slot = Slot();
    ASSERT_EQ(expand(whole, whole.size(), keep, &slot), BlockStatus::kOk) << keep;
    ASSERT_EQ(slot.roadsB.size(), 1u);
    ASSERT_EQ(slot.areas.size(), 2u);
    ASSERT_EQ(slot.points.size(), 1u);
    EXPECT_EQ(slot.areas[1].uMax, 10) << "delta-encoded area";
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      mapdata::MeshSlot s = Slot();
      EXPECT_EQ(expand(whole, cut, keep, &s), BlockStatus::kDamaged) << "cut at " << cut << ", triangles " << keep;
      EXPECT_TRUE(empty(s)) << "cut at " << cut;
    }
    // Stated sizes run from one byte short down to 0. With triangles left out, this includes the
    // size the buffer would really have, which is still refused.
    for (int32_t shortBy = 1; shortBy <= built.expandedSize; ++shortBy) {
      std::vector<uint8_t> block = whole;
      bytes::Writer size;
      size.i32le(built.expandedSize - shortBy);
      std::copy(size.data().begin(), size.data().end(), block.begin() + 4);
      mapdata::MeshSlot s = Slot();
      EXPECT_EQ(expand(block, block.size(), keep, &s), BlockStatus::kDamaged) << "short by " << shortBy;
      EXPECT_TRUE(empty(s)) << "short by " << shortBy;
    }
  }
  // The point list placed before the areas, the areas cut: the list offsets
  // all hold, the area walk does not.
  std::vector<uint8_t> areasCut = whole;
  // Header bytes 36 and 40 hold the area and point list offsets. With both equal, a cut 10 bytes
  // into the areas leaves every offset inside the block, so the refusal has to come from reading
  // the area records.
  int32_t areasAt = 0;
  bytes::Reader header(whole.data(), whole.size());
  ASSERT_TRUE(header.seek(36) && header.i32le(&areasAt));
  bytes::Writer pointsAt;
  pointsAt.i32le(areasAt);
  std::copy(pointsAt.data().begin(), pointsAt.data().end(), areasCut.begin() + 40);
  for (bool keep : {false, true}) {
    mapdata::MeshSlot s = Slot();
    EXPECT_EQ(expand(areasCut, size_t(areasAt) + 10, keep, &s), BlockStatus::kDamaged) << keep;
    EXPECT_TRUE(empty(s)) << keep;
  }
  std::vector<uint8_t> reversed = whole;
  bytes::Writer first;
  first.i32le(-1);
  std::copy(first.data().begin(), first.data().end(), reversed.begin() + 44 + 12);  // cell 0's first point
  mapdata::MeshSlot slot = Slot();
  EXPECT_EQ(expand(reversed, reversed.size(), false, &slot), BlockStatus::kDamaged);
  EXPECT_TRUE(empty(slot));
}

TEST(MeshBlockTest, FramesMustInflateToTheirStatedLength) {
  std::vector<uint8_t> data(500, 9);
  bytes::Writer frame;
  mapwriter::PutFramedBlock(frame, data);
  std::vector<uint8_t> out;
  ASSERT_EQ(mapdata::UnpackBlockFrame(frame.data().data(), frame.size(), &out), BlockStatus::kOk);
  EXPECT_EQ(out, data);

  std::vector<uint8_t> lying = frame.data();
  // The stated length is little-endian at bytes 4 to 7: 500 is F4 01 00 00.
  lying[4] = 0xF5;  // 501 stated
  EXPECT_EQ(mapdata::UnpackBlockFrame(lying.data(), lying.size(), &out), BlockStatus::kDamaged);
  EXPECT_EQ(mapdata::UnpackBlockFrame(frame.data().data(), frame.size() - 1, &out), BlockStatus::kDamaged);
  std::vector<uint8_t> empty = frame.data();
  // Two bytes are enough to state length 0, which gives the memory status rather than the damaged
  // one.
  empty[4] = empty[5] = 0;
  EXPECT_EQ(mapdata::UnpackBlockFrame(empty.data(), empty.size(), &out), BlockStatus::kMemory);
  std::vector<uint8_t> huge = frame.data();
  // States 0x7F0001F4, about 2.1 billion bytes and still positive as a signed 32-bit value.
  huge[7] = 0x7F;
  EXPECT_EQ(mapdata::UnpackBlockFrame(huge.data(), huge.size(), &out), BlockStatus::kDamaged);
}

}  // namespace
