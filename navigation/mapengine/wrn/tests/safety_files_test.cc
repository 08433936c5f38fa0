// The safety file readers against the map data writer, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "bytes/bytes.h"
#include "mapwriter/data_root.h"
#include "mapwriter/safety_data.h"
#include "wrn/measures.h"
#include "wrn/safety_files.h"
#include "wrn/scrambler.h"
#include "wrn_fixture.h"

namespace {

using namespace wrn;
using wrntest::CarMesh;

// Each buffer starts with a zero byte, and size 1 holds nothing else, so the scrambler must change
// even a lone zero. Sizes 31, 32 and 33 step across a 32-byte boundary, where a loop working in
// blocks could mishandle the tail.
TEST(WrnScrambler, RoundTripsEveryLengthAndHidesTheBytes) {
  for (size_t size : {1u, 8u, 12u, 31u, 32u, 33u, 76u, 100u}) {
    std::vector<uint8_t> plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = uint8_t(i * 7);
    std::vector<uint8_t> data = plain;
    Scramble(data.data(), data.size());
    EXPECT_NE(data, plain) << size;
    Unscramble(data.data(), data.size());
    EXPECT_EQ(data, plain) << size;
  }
}

TEST(WrnSafetyFiles, MeshRecordsFromTheWriter) {
  mapwriter::DataRoot root;
  mapwriter::SafetyMesh mesh = CarMesh();
  mapwriter::WriteSafetyData(root, {mesh});
  // The file is read back from disk, so the writer's layout and the reader's must agree on where
  // the version and the mesh table lie.
  auto file = comm::DataFile::Open(root / "wrndata/safedata.pat");
  ASSERT_NE(file, nullptr);
  tagMEKVERSION version{};
  ASSERT_TRUE(ReadDataVersion(*file, &version));
  EXPECT_STREQ(version.text, "V 2.1.0003.0044");
  std::vector<SafetyRecord> records;
  ASSERT_TRUE(ReadMesh(*file, mesh.mesh, &records));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].type, 4);
  EXPECT_EQ(records[0].speedLimit, 60);
  EXPECT_EQ(records[0].direction, 0);
  EXPECT_EQ(records[0].link, 7);
  EXPECT_EQ(records[0].x, wrntest::kCarX);
  // 1350 units of 1e-6 degree are 150 m north of the car, at about 9 units a metre.
  EXPECT_EQ(records[0].y, wrntest::kCarY + 1350);
  EXPECT_EQ(records[2].type, 12);
  // A direction of 360 comes back as stored and is not folded to 0, the value the first record
  // has.
  EXPECT_EQ(records[2].direction, 360);
  EXPECT_EQ(records[3].link, 10);
  // Both neighbours have no data; 0, -5 and kLastMesh + 1 are outside the mesh numbers.
  for (int32_t other : {mesh.mesh - 1, mesh.mesh + 1, 0, -5, kLastMesh + 1}) EXPECT_FALSE(ReadMesh(*file, other, &records));
}

TEST(WrnSafetyFiles, DamagedMeshesAreRefused) {
  const std::vector<uint8_t> block = mapwriter::BuildSafetyMeshBlock(CarMesh());
  std::vector<SafetyRecord> records;
  EXPECT_FALSE(DecodeMesh(block.data(), 7, &records));
  // Losing one byte spoils just the last of the four records, so the decode still succeeds with
  // three.
  ASSERT_TRUE(DecodeMesh(block.data(), block.size() - 1, &records));
  EXPECT_EQ(records.size(), 3u);  // a cut record is left out
  // Offsets that point past the end of the file or run backwards.
  auto table = [](uint32_t offset, uint32_t end) {
    std::vector<uint8_t> data(kFileHeaderBytes + 3 * 4, 0);
    bytes::Writer w;
    w.u32le(offset);
    w.u32le(end);
    // Skipping 4 bytes after the header leaves entry 0 zero and fills entries 1 and 2, the start
    // and end of mesh 1.
    std::memcpy(data.data() + kFileHeaderBytes + 4, w.data().data(), 8);
    return comm::DataFile::FromBytes(data);
  };
  EXPECT_FALSE(ReadMesh(*table(200, 100), 1, &records));
  EXPECT_FALSE(ReadMesh(*table(100, 104), 1, &records));
  EXPECT_FALSE(ReadMesh(*table(124, 0xffffffff), 1, &records));
}

TEST(WrnSafetyFiles, UserFilesRoundTripAndLyingCountsAreBounded) {
  tagMEKUSERSAFEPOINT point{};
  point.callerByte = 3;
  point.alertState = kAnnounced;
  point.type = -2;
  point.direction = 270;
  point.speedLimit = 65535;
  point.x = -1;
  point.y = 39900000;
  // A non-zero fill makes lost or shifted caller bytes show up in the memcmp below.
  std::memset(point.callerData, 0xA5, sizeof point.callerData);
  std::vector<tagMEKUSERSAFEPOINT> points;
  const std::vector<uint8_t> file = SerializeUserPoints({point, point});
  // Comparing with the separate writer catches a layout mistake that the serializer and parser
  // share, which a round trip alone would miss.
  EXPECT_EQ(file, mapwriter::BuildUserSafetyFile({point, point}));
  ASSERT_TRUE(ParseUserPoints(file.data(), file.size(), &points));
  ASSERT_EQ(points.size(), 2u);
  point.alertState = kIdle;  // states stay in memory
  EXPECT_EQ(std::memcmp(&points[1], &point, sizeof point), 0);

  const std::vector<uint8_t> claimsFive = mapwriter::BuildUserSafetyFile({point, point}, 5);
  // The count says five, but the bytes hold one whole point and a second short of its last byte,
  // so one is kept.
  ASSERT_TRUE(ParseUserPoints(claimsFive.data(), claimsFive.size() - 1, &points));
  EXPECT_EQ(points.size(), 1u);
  const std::vector<uint8_t> negative = mapwriter::BuildUserSafetyFile({point}, -1);
  EXPECT_FALSE(ParseUserPoints(negative.data(), negative.size(), &points));
  EXPECT_FALSE(ParseUserPoints(negative.data(), 3, &points));
  const std::vector<uint8_t> many = mapwriter::BuildUserSafetyFile(std::vector<tagMEKUSERSAFEPOINT>(250, point));
  ASSERT_TRUE(ParseUserPoints(many.data(), many.size(), &points));
  // 250 stored points are cut to the limit, and the load still succeeds.
  EXPECT_EQ(points.size(), kMaxUserPoints);
}

}  // namespace
