// The 3D map data: 3D indexes (3ddata/<detail>/idx/3didx0.dat and 3didx1.dat)
// with their block tables, the mesh's block file (3dmap0.dat, blocks framed
// packed length first), the mesh's record in dbdata/idx/mapidx0.dat, and the
// 3D objects: 3dobjectidx.dat with its data file and the per-mesh object
// tables of 3dobject2.dat (streams framed unpacked size first); the block
// package header files under dbdata/china.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"

namespace mapwriter {

constexpr int32_t kM3dGridColumns = 576;
// The sample mesh: column 10, row 22 of the grid (73.125E..73.25E,
// 54.0833N..54.1667N), so that the index files stay small.
constexpr int32_t kM3dSampleMesh = 10 + 22 * kM3dGridColumns;
constexpr int32_t kM3dSampleMeshX = 73125000;
constexpr int32_t kM3dSampleMeshY = 54166667;

// The north-west corner of a mesh of the grid (rounded to whole units), for
// data of other modules laid on the same grid (safety data).
void M3dMeshCorner(int32_t mesh, int32_t* x, int32_t* y);

struct M3dPoint {
  int16_t dx;
  int16_t dy;  // southwards, in steps of 3 units
};

struct M3dLine {
  uint8_t mapClass = 0;
  std::vector<M3dPoint> points;
  std::vector<uint8_t> extra;
};

struct M3dModelEntry {
  uint16_t model = 0;
  uint16_t parameter = 0;
  M3dPoint anchor{};
};

struct M3dArea {
  uint8_t mapClass = 0;
  std::vector<M3dPoint> points;
  uint16_t storeys = 0;
  uint8_t heightFlag = 0;  // 2 = flat
  bool wideTriangles = false;  // 6-byte triangles; 4-byte otherwise
  std::vector<std::vector<uint16_t>> triangles;  // three vertex indices each
  uint8_t style = 0;
  std::vector<uint8_t> extra;
  bool hasModel = false;
  M3dModelEntry model;
};

struct M3dBlock {
  int32_t number = 1;  // 1..64
  uint32_t flag = 0;
  std::vector<M3dLine> lines;
  std::vector<M3dArea> areas;
};

// One record of a mesh's object table (624 bytes in the file).
struct M3dObjectRecord {
  float heading = 0;
  std::vector<M3dPoint> anchorSteps;  // stored as absolute points from the mesh origin
  std::vector<uint8_t> model;         // unpacked model bytes
};

struct M3dData {
  int32_t mesh = kM3dSampleMesh;
  int32_t meshX = kM3dSampleMeshX;
  int32_t meshY = kM3dSampleMeshY;
  int32_t detailType = 0;  // 0..4: "datas", "datam", "datah", "datam1", "datam2"
  std::string folder = "m3dnw";  // the mesh's block file folder (at most 8 bytes)
  std::vector<M3dBlock> blocks;
  std::vector<M3dObjectRecord> meshObjects;  // 3dobject2 table of the mesh
  std::vector<std::vector<uint8_t>> objects;  // 3D objects 1.. in "obj0.dat"
  std::string objectFile = "obj0.dat";
};

// The decoded bytes of a block: the two counts, the line and the area records.
std::vector<uint8_t> BuildM3dBlock(const M3dBlock& block);
// A block frame as the 3dmap file holds it: u32 packed length, u32 unpacked
// length, the zlib stream of the decoded block.
std::vector<uint8_t> BuildM3dBlockFrame(const M3dBlock& block);
// Writes every file of the data under the root (the mesh index only when the
// root has none yet).
void WriteM3dData(const DataRoot& root, const M3dData& data);
// dbdata/china/<set>_<mesh>_<versionText>.dat, the block package header file
// of the data's mesh: a 36-byte head (i32 mesh at 0, set at 4, count of the
// blocks at 24), then from 32 (over the head's last word) the 108-byte mesh
// information record: the mesh index record, the set-0 3D mesh record and a
// presence byte per block (1 for the data's blocks whose flag is not 1).
// versionText is map.dat's version as the engine prints it ("V 6.1.2010.0139").
void WriteM3dPackageHeader(const DataRoot& root, const M3dData& data, int32_t set, const std::string& versionText);
std::vector<uint8_t> BuildM3dPackageHeader(const M3dData& data, int32_t set);
// Position of a relative point of the data's mesh.
inline int32_t M3dX(const M3dData& d, M3dPoint p) { return d.meshX + p.dx * 4; }
inline int32_t M3dY(const M3dData& d, M3dPoint p) { return d.meshY - p.dy * 3; }

// The sample: block 1 holds a line (class 101) and two areas: a building of
// class 30 with 4-byte triangles and three storeys, and one of class 26 with
// 6-byte triangles and a model entry (model 7); the mesh has one object record
// whose anchor lies in the first building, and there is one object stream.
M3dData SampleM3dData();

}  // namespace mapwriter
