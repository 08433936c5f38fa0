// The 3D module's files: start, parameters, mesh index information, block
// packages, 3D object buffers and the names taken from the data.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "m3d/block_data.h"
#include "m3d/grid.h"
#include "modules/m3d_grid.h"
#include "m3d/m3d_layout.h"
#include "m3d_fixture.h"
#include "mapengine/mapengine_m3d.h"
#include "mapwriter/formats.h"
#include "navi/mek_m3d_records.h"

namespace m3d {
namespace {

TEST_F(M3dTest, StartsOverTheMeshIndexAndNamesItsDetailFolder) {
  EXPECT_STREQ(M3D_GetDetailDirName(), "");
  EXPECT_EQ(M3D_GetParam(7), 255);
  Start(0);
  EXPECT_STREQ(M3D_GetDetailDirName(), "datas/");
  Start(4);
  EXPECT_STREQ(M3D_GetDetailDirName(), "datam2/");
  Start(5);
  EXPECT_STREQ(M3D_GetDetailDirName(), "");
  std::filesystem::remove(root_ / "dbdata/idx/mapidx0.dat");
  EXPECT_EQ(M3D_Init(root_.path().c_str(), 0), 0);
  EXPECT_EQ(M3D_Init(nullptr, 0), 0);
}

TEST_F(M3dTest, ParametersKeepOnlyTheirValues) {
  Start();
  struct Case {
    uint32_t id;
    intptr_t value;
    int accepted;
    intptr_t readBack;
  };
  for (const Case& c : {Case{7, 1, 1, 1}, Case{7, 2, 1, 1}, Case{67, 2, 1, 2}, Case{67, 3, 1, 2},
                        Case{70, 1, 1, 1}, Case{70, -1, 1, 1}, Case{65, 9, 1, 0}, Case{78, 1, 1, 1},
                        Case{79, 5, 1, 5}, Case{8, 1, 0, 255}}) {
    EXPECT_EQ(M3D_SetParam(c.id, c.value), c.accepted) << c.id << "=" << c.value;
    EXPECT_EQ(M3D_GetParam(c.id), c.readBack) << c.id << "=" << c.value;
  }
  // Parameter 65 reads whether the main view has 3D data.
  *VIEW_GetMainMapObject() = View(kMekViewNorthUp);
  EXPECT_EQ(M3D_GetParam(65), 1);
  ASSERT_EQ(M3D_SetParam(7, 0), 1);
  EXPECT_EQ(M3D_GetParam(65), 0);
}

TEST_F(M3dTest, GridAddressing) {
  // A rectangle just inside the sample mesh's west edge still takes the
  // western neighbour (widened by 0.01 degree); three columns give two.
  const int32_t mesh = mapwriter::kM3dSampleMesh;
  EXPECT_EQ(MeshesOf({data_.meshX + 5000, data_.meshY - 1000, data_.meshX + 6000, data_.meshY - 2000}),
            (std::vector<int32_t>{mesh - 577, mesh - 576, mesh - 1, mesh}));
  EXPECT_EQ(MeshesOf({data_.meshX + 20000, data_.meshY - 20000, data_.meshX + 300000, data_.meshY - 30000}),
            (std::vector<int32_t>{mesh, mesh + 1}));
  EXPECT_EQ(BlocksOf({data_.meshX + 20000, data_.meshY - 1000, data_.meshX + 21000, data_.meshY - 2000},
                     data_.meshX, data_.meshY, 0),
            (std::vector<int32_t>{2}));
  EXPECT_EQ(BlocksOf({data_.meshX + 20000, data_.meshY - 1000, data_.meshX + 21000, data_.meshY - 2000},
                     data_.meshX, data_.meshY, kBlockMargin),
            (std::vector<int32_t>{1, 2, 9, 10}));
  EXPECT_TRUE(BlocksOf({data_.meshX + 200000, data_.meshY, data_.meshX + 210000, data_.meshY - 10},
                       data_.meshX, data_.meshY, kBlockMargin)
                  .empty());
}

TEST(M3dGridTest, MeshNumbersAndCorners) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(m3dgrid::MeshCorner(mapwriter::kM3dSampleMesh, &x, &y));
  EXPECT_EQ(x, mapwriter::kM3dSampleMeshX);
  EXPECT_EQ(y, mapwriter::kM3dSampleMeshY);
  int32_t wx = 0, wy = 0;
  for (int32_t mesh : {1, 576, 577, mapwriter::kM3dSampleMesh, 576 * 576}) {
    ASSERT_TRUE(m3dgrid::MeshCorner(mesh, &x, &y)) << mesh;
    mapwriter::M3dMeshCorner(mesh, &wx, &wy);
    EXPECT_EQ(wx, x) << mesh;
    EXPECT_EQ(wy, y) << mesh;
    // The corner belongs to its mesh; a unit west or north is the neighbour.
    EXPECT_EQ(m3dgrid::MeshAt(x, y - 1), mesh);
    EXPECT_EQ(m3dgrid::MeshAt(x - 1, y - 1), mesh % 576 == 1 ? 0 : mesh - 1);
    EXPECT_EQ(m3dgrid::MeshAt(x, y + 1), mesh <= 576 ? 0 : mesh - 576);
  }
  EXPECT_EQ(m3dgrid::MeshAt(72000000, 56000000), 1);
  EXPECT_EQ(m3dgrid::MeshAt(144000000, 50000000), 0);  // east of the grid
  EXPECT_EQ(m3dgrid::MeshAt(100000000, 8000000), 0);   // south of it
  EXPECT_FALSE(m3dgrid::MeshCorner(0, &x, &y));
  EXPECT_FALSE(m3dgrid::MeshCorner(576 * 576 + 1, &x, &y));
}

TEST_F(M3dTest, MeshIndexInformation) {
  Start();
  tagMEK3DMESHINFO info{};
  ASSERT_EQ(M3D_GetMeshIndexInfo(data_.mesh, reinterpret_cast<uint8_t*>(&info)), 1);
  EXPECT_EQ(info.indexRecord[0], data_.meshX);
  EXPECT_EQ(info.meshX, data_.meshX);
  EXPECT_EQ(info.meshY, data_.meshY);
  EXPECT_STREQ(std::string(info.folder, 8).c_str(), "m3dnw");
  EXPECT_EQ(info.present[0], 1);
  EXPECT_EQ(std::count(info.present, info.present + 64, 1), 1);
  EXPECT_EQ(M3D_GetMeshIndexInfo(data_.mesh + 1, reinterpret_cast<uint8_t*>(&info)), 0);
  EXPECT_EQ(M3D_GetMeshIndexInfo(-5, reinterpret_cast<uint8_t*>(&info)), 0);
}

// Under detail type 1 the table marks an absent block with the stored value
// 1: the mesh information counts every such block present (its value is not
// 0, its flag not 1), while the block query loads only the block that is
// there.
TEST_F(M3dTest, AbsentBlocksOfAnotherDetailType) {
  data_.detailType = 1;
  mapwriter::WriteM3dData(root_, data_);
  Start(1);
  SwitchOn();
  tagMEK3DMESHINFO info{};
  ASSERT_EQ(M3D_GetMeshIndexInfo(data_.mesh, reinterpret_cast<uint8_t*>(&info)), 1);
  EXPECT_EQ(std::count(info.present, info.present + 64, 1), 64);
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  tagMEK3DOBJECT* areas = nullptr;
  EXPECT_EQ(M3D_GetAreaObject(&areas, &o), 2);  // the one block's two areas
  uint32_t size = 0;
  const uint8_t* package = nullptr;
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(1, data_.mesh * 256 + data_.blocks[0].number, 0, &size, &package), 1);
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(1, data_.mesh * 256 + 64, 0, &size, &package), 0);
}

TEST_F(M3dTest, BlockPackagesHoldTheStreamPackedLengthFirst) {
  Start();
  uint32_t size = 0;
  const uint8_t* package = nullptr;
  const int32_t key = data_.mesh * 256 + 1;
  ASSERT_EQ(MEK_GetBlockDatabyMeshNo(0, key, 0, &size, &package), 1);
  tagMEK3DBLOCKHEAD head{};
  std::memcpy(&head, package, sizeof head);
  EXPECT_EQ(head.blockKey, key);
  EXPECT_EQ(head.meshX, data_.meshX);
  EXPECT_EQ(head.meshY, data_.meshY);
  EXPECT_EQ(size, 28u + uint32_t(head.packedLength));
  const std::vector<uint8_t> plain = mapwriter::BuildM3dBlock(data_.blocks[0]);
  EXPECT_EQ(head.unpackedLength, int32_t(plain.size()));
  DecodedBlock block;
  EXPECT_TRUE(DecodeBlock(package + 28, uint32_t(head.packedLength), uint32_t(head.unpackedLength), &block));
  EXPECT_EQ(block.data, plain);
  // An absent block, a bad block number, set 1 without tables, another type.
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(0, key + 1, 0, &size, &package), 0);
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(0, key + 64, 0, &size, &package), 0);
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(0, key, 1, &size, &package), 0);
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(1, key, 0, &size, &package), 0);
  EXPECT_STREQ(M3D_GetDetailDirName(), "datam/");
}

TEST_F(M3dTest, ObjectBuffersByIndex) {
  Start();
  uint32_t size = 0;
  const uint8_t* buffer = nullptr;
  ASSERT_EQ(MEK_Get3DObjectBuf(1, &size, &buffer), 1);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size), data_.objects[0]);
  EXPECT_EQ(MEK_Get3DObjectBuf(0, &size, &buffer), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(MEK_Get3DObjectBuf(2, &size, &buffer), 0);
  // A negative id names a slot of the last block query: none ran yet.
  EXPECT_EQ(MEK_Get3DObjectBuf(int32_t(0x80000000u), &size, &buffer), 0);
  EXPECT_EQ(MEK_Get3DObjectBuf(int32_t(0x85000000u), &size, &buffer), 0);
}

// An object frame whose sizes lie about its stream gives no buffer: the
// stream must inflate to exactly the size the frame promises.
TEST_F(M3dTest, ObjectFramesThatLie) {
  const std::string path = "res/res3d/" + data_.objectFile;
  const size_t frame = mapwriter::kCommonHeaderBytes;  // object 1: unpacked size, packed length, stream
  const uint32_t unpacked = uint32_t(data_.objects[0].size());
  const std::vector<uint8_t> packedWord = root_.Read(path, frame + 4, 4);
  const uint32_t packed = uint32_t(packedWord[0]) | uint32_t(packedWord[1]) << 8 | uint32_t(packedWord[2]) << 16 |
                          uint32_t(packedWord[3]) << 24;
  struct Lie {
    const char* what;
    size_t at;
    uint32_t value;
  };
  for (const Lie& lie : {Lie{"one byte more promised", frame, unpacked + 1}, Lie{"one byte fewer", frame, unpacked - 1},
                         Lie{"nothing promised", frame, 0}, Lie{"no stream", frame + 4, 0},
                         Lie{"the stream cut short", frame + 4, packed - 2}, Lie{"past the file", frame + 4, packed + 100}}) {
    mapwriter::DataRoot other;
    mapwriter::WriteM3dData(other, data_);
    std::vector<uint8_t> word(4);
    for (int i = 0; i < 4; ++i) word[size_t(i)] = uint8_t(lie.value >> (8 * i));
    other.Patch(path, lie.at, word);
    ASSERT_EQ(M3D_Init(other.path().c_str(), 0), 1);
    uint32_t size = 7;
    const uint8_t* buffer = nullptr;
    EXPECT_EQ(MEK_Get3DObjectBuf(1, &size, &buffer), 0) << lie.what;
    EXPECT_EQ(buffer, nullptr) << lie.what;
  }
}

// An object index whose head is cut or holds no name length is not kept: no
// object buffer is found through it.
TEST_F(M3dTest, AnObjectIndexWithADamagedHeadFindsNoObject) {
  const std::string index = "res/res3d/3dobjectidx.dat";
  for (int damage = 0; damage < 2; ++damage) {
    mapwriter::DataRoot other;
    mapwriter::WriteM3dData(other, data_);
    if (damage == 0) {
      std::filesystem::resize_file(other / index, m3dlayout::kObjectIndexWordsAt + 4);
    } else {
      other.Patch(index, m3dlayout::kObjectIndexWordsAt + 4 * m3dlayout::kNameLengthWord, {0, 0, 0, 0});
    }
    ASSERT_EQ(M3D_Init(other.path().c_str(), 0), 1);
    uint32_t size = 7;
    const uint8_t* buffer = nullptr;
    EXPECT_EQ(MEK_Get3DObjectBuf(1, &size, &buffer), 0) << damage;
    EXPECT_EQ(buffer, nullptr) << damage;
  }
}

TEST_F(M3dTest, NamesFromTheDataBecomePathsOnlyWhenPlain) {
  // res/outside.dat is a good object data file: only the name keeps it out.
  const std::vector<uint8_t> objects = root_.Read("res/res3d/obj0.dat", 0, size_t(std::filesystem::file_size(root_ / "res/res3d/obj0.dat")));
  struct Case {
    const char* name;
    int found;
  };
  for (const Case& c : {Case{"outside.dat", 0}, Case{"obj0.dat", 1}, Case{"../outside.dat", 0}, Case{"a/obj0.dat", 0},
                        Case{"a\\obj0.dat", 0}, Case{"..", 0}, Case{"c:obj0.dat", 0}, Case{"", 0}}) {
    const char* name = c.name;
    mapwriter::DataRoot other;
    mapwriter::WriteM3dData(other, data_);
    other.Write("res/outside.dat", objects);
    const std::string index = "res/res3d/3dobjectidx.dat";
    std::vector<uint8_t> entry(16, 0);
    std::memcpy(entry.data(), name, std::strlen(name));
    other.Patch(index, size_t(std::filesystem::file_size(other / index)) - 16, entry);
    ASSERT_EQ(M3D_Init(other.path().c_str(), 0), 1);
    uint32_t size = 0;
    const uint8_t* buffer = nullptr;
    EXPECT_EQ(MEK_Get3DObjectBuf(1, &size, &buffer), c.found) << name;
  }
  // A mesh folder that is not a plain name is never opened.
  mapwriter::M3dData d = data_;
  d.folder = "../m3d";
  mapwriter::DataRoot other;
  mapwriter::WriteM3dData(other, d);
  ASSERT_EQ(M3D_Init(other.path().c_str(), 0), 1);
  uint32_t size = 0;
  const uint8_t* package = nullptr;
  EXPECT_EQ(MEK_GetBlockDatabyMeshNo(0, d.mesh * 256 + 1, 0, &size, &package), 0);
}

}  // namespace
}  // namespace m3d
