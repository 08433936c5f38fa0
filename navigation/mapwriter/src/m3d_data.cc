/*
 * Writes the 3D map data of one mesh: a file of framed blocks, the indexes that lead to them, and
 * the files for 3D objects. WriteM3dData is the entry point; it lays out the blocks first, because
 * the index table needs their positions, and then calls the object writers. The indexes have room
 * for the meshes up to this one, with the lower records left zero. The package header repeats the
 * mesh record for a separate file and marks which blocks are present.
 */
#include "mapwriter/m3d_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "bytes/bytes.h"
#include "m3d/m3d_layout.h"
#include "map/mesh_index_layout.h"
#include "mapwriter/formats.h"
#include "mapwriter/icon_data.h"

namespace mapwriter {
namespace {

// Indexed by the detail type, which WriteM3dData checks to be 0 to 4 before using it.
constexpr const char* kDetailFolders[] = {"datas", "datam", "datah", "datam1", "datam2"};
constexpr int32_t kNameEntryLength = 16;

// Where the set-0 index puts the mesh's block table.
int32_t BlockTableOffset(const M3dData& d) {
  // Records run from mesh 0 to this mesh and the table follows directly, hence mesh + 1.
  // BuildIndex relies on this when it appends the table right after the record.
  return int32_t(m3dlayout::kMeshRecordsAt + size_t(d.mesh + 1) * m3dlayout::kMeshRecordBytes);
}

void PutPoints(bytes::Writer& out, const std::vector<M3dPoint>& points) {
  for (const M3dPoint& p : points) {
    out.i16le(p.dx);
    out.i16le(p.dy);
  }
}

// The head gives the counts for the variable parts, which follow as points, triangles, extra bytes
// and, if there is one, the model. Without a model nothing is written in its place.
void PutArea(bytes::Writer& out, const M3dArea& a) {
  out.u8(a.mapClass);
  out.u8(uint8_t(a.extra.size()));
  out.u16le(uint16_t(a.points.size()));
  out.u16le(a.storeys);
  out.u8(a.hasModel ? 1 : 0);
  out.u8(a.heightFlag);
  // The top bit says that vertices are 16 bits wide, which leaves 15 bits for the count: two wide
  // triangles give 0x8002.
  out.u16le(uint16_t(a.triangles.size() | (a.wideTriangles ? 0x8000u : 0u)));
  out.u8(a.style);
  out.u8(0);
  PutPoints(out, a.points);
  for (const std::vector<uint16_t>& t : a.triangles) {
    if (t.size() != 3) throw std::invalid_argument("a triangle has three vertices");
    // A narrow triangle is three bytes and a zero, four in all, and its vertex numbers must fit in
    // a byte; a wide one is six bytes.
    for (uint16_t v : t) a.wideTriangles ? out.u16le(v) : out.u8(uint8_t(v));
    if (!a.wideTriangles) out.u8(0);
  }
  out.bytes(a.extra.data(), a.extra.size());
  if (a.hasModel) {
    out.u16le(a.model.model);
    out.u16le(a.model.parameter);
    out.i16le(a.model.anchor.dx);
    out.i16le(a.model.anchor.dy);
  }
}

void PutMeshRecord(bytes::Writer& out, const M3dData& d, int32_t tableOffset) {
  out.i32le(d.meshX);
  out.i32le(d.meshY);
  out.i32le(tableOffset);
  // The field has a fixed width, filled with zeros, and copy takes no more of the name than fits.
  char folder[m3dlayout::kFolderBytes] = {};
  d.folder.copy(folder, m3dlayout::kFolderBytes);
  out.bytes(folder, m3dlayout::kFolderBytes);
}

// 3didx<set>.dat: header, the mesh's record and (set 0 only) its block table.
std::vector<uint8_t> BuildIndex(const M3dData& d, const std::vector<std::pair<uint32_t, uint32_t>>& table) {
  bytes::Writer out;
  PutCommonHeader(out, {});
  out.zeros(m3dlayout::kIndexHeaderBytes - out.size());
  const size_t record = m3dlayout::kMeshRecordsAt + size_t(d.mesh) * m3dlayout::kMeshRecordBytes;
  out.zeros(record - out.size());
  // An empty table is stored as offset 0, which tells it apart from a table that follows the
  // record.
  PutMeshRecord(out, d, table.empty() ? 0 : BlockTableOffset(d));
  for (const auto& entry : table) {
    out.u32le(entry.first);
    out.u32le(entry.second);
  }
  return out.data();
}

// Creates the mesh index only if it does not exist yet. An existing file is kept as it is, and
// this mesh's record is not added to it.
void WriteMeshIndexRecord(const DataRoot& root, const M3dData& d) {
  const std::string path = "dbdata/idx/mapidx0.dat";
  struct stat st {};
  if (stat((root / path).c_str(), &st) == 0) return;
  bytes::Writer record;
  record.i32le(d.meshX);
  record.i32le(d.meshY);
  record.zeros(meshindexlayout::kRecordBytes - record.size());
  const size_t at = meshindexlayout::RecordAt(d.mesh);
  bytes::Writer head;
  PutCommonHeader(head, {});
  head.zeros(meshindexlayout::kGridWordsAt - head.size());
  head.u16le(kM3dGridColumns);
  head.u16le(kM3dGridColumns);
  // The length passed is where a record after the last mesh would start, so it spans the whole
  // grid although only the head and one record have content.
  root.WriteSparse(path, meshindexlayout::RecordAt(kM3dGridColumns * kM3dGridColumns + 1),
                   {{0, head.data()}, {at, record.data()}});
}

// Writes the models first and notes their positions, then builds the index from them. Header words
// are left zero at the start and patched at the end, once the table positions are known.
void WriteObjectIndex(const DataRoot& root, const M3dData& d) {
  bytes::Writer data;
  PutCommonHeader(data, {});
  std::vector<size_t> positions;
  for (const std::vector<uint8_t>& model : d.objects) {
    positions.push_back(data.size());
    PutUnpackedFirstFrame(data, model);
  }
  root.Write("res/res3d/" + d.objectFile, data.data());

  const int32_t count = int32_t(d.objects.size());
  bytes::Writer index;
  PutCommonHeader(index, {});
  const size_t headerAt = index.size();
  index.zeros(4 * m3dlayout::kObjectIndexWords);
  const size_t offsetTable = index.size();
  // Objects are numbered from 1, so the table has one slot more than there are objects and slot 0
  // stays zero.
  index.zeros(size_t(count + 1) * 4);
  for (int32_t k = 1; k <= count; ++k) {
    index.patch_u32le(offsetTable + size_t(k) * 4, uint32_t(index.size()));
    index.i16le(0);  // data file 0
    index.zeros(2);
    index.i32le(int32_t(positions[size_t(k - 1)]));
    index.zeros(8);
  }
  const size_t nameTable = index.size();
  char name[kNameEntryLength] = {};
  // Copying one character less than the field keeps a zero at the end, so up to 15 characters of
  // the name are stored.
  d.objectFile.copy(name, kNameEntryLength - 1);
  index.bytes(name, kNameEntryLength);
  index.patch_u32le(headerAt + 4 * m3dlayout::kObjectCountWord, uint32_t(count));
  index.patch_u32le(headerAt + 4 * m3dlayout::kNameLengthWord, kNameEntryLength);
  index.patch_u32le(headerAt + 4 * m3dlayout::kOffsetTableWord, uint32_t(offsetTable));
  index.patch_u32le(headerAt + 4 * m3dlayout::kNameTableWord, uint32_t(nameTable));
  root.Write("res/res3d/3dobjectidx.dat", index.data());
}

void WriteObjectTables(const DataRoot& root, const M3dData& d) {
  bytes::Writer out;
  PutCommonHeader(out, {});
  const size_t pair = m3dlayout::kObjectTablesAt + size_t(d.mesh) * m3dlayout::kObjectTableEntryBytes;
  // Zeros run through the end of this mesh's pair. A mesh without objects is written just so, with
  // count and offset both 0.
  out.zeros(pair + m3dlayout::kObjectTableEntryBytes - out.size());
  if (d.meshObjects.empty()) {
    root.Write("res/res3d/3dobject2.dat", out.data());
    return;
  }
  const size_t table = out.size();
  out.patch_u32le(pair, uint32_t(d.meshObjects.size()));
  out.patch_u32le(pair + 4, uint32_t(table));
  // All fixed records are reserved before the first stream is appended, so they stay side by side
  // and the streams gather behind them.
  out.zeros(d.meshObjects.size() * m3dlayout::kMeshObjectBytes);
  for (size_t i = 0; i < d.meshObjects.size(); ++i) {
    const M3dObjectRecord& r = d.meshObjects[i];
    // The anchors lie inside a record of fixed size, so more of them would run into what comes
    // after.
    if (r.anchorSteps.size() > size_t(m3dlayout::kMaxAnchors)) throw std::invalid_argument("at most 10 anchors");
    const std::vector<uint8_t> stream = Deflate(r.model);
    const size_t at = table + i * m3dlayout::kMeshObjectBytes;
    bytes::Writer fields;
    fields.f32le(r.heading);
    fields.i32le(int32_t(r.anchorSteps.size()));
    for (M3dPoint p : r.anchorSteps) {
      fields.i32le(M3dX(d, p));
      fields.i32le(M3dY(d, p));
    }
    // The heading and anchors are gathered in their own writer and copied over the reserved zeros,
    // since out itself can only grow at its end or have single words patched.
    std::copy(fields.data().begin(), fields.data().end(), out.data().begin() + long(at + m3dlayout::kHeadingAt));
    // Counted from the start of the object table, not of the file, and read before the stream is
    // appended.
    out.patch_u32le(at + m3dlayout::kDataOffsetAt, uint32_t(out.size() - table));
    out.patch_u32le(at + m3dlayout::kUnpackedAt, uint32_t(r.model.size()));
    out.patch_u32le(at + m3dlayout::kPackedAt, uint32_t(stream.size()));
    out.bytes(stream.data(), stream.size());
  }
  root.Write("res/res3d/3dobject2.dat", out.data());
}

}  // namespace

// Meshes are numbered from 1, row by row, with x growing along a row and y falling from one row to
// the next.
void M3dMeshCorner(int32_t mesh, int32_t* x, int32_t* y) {
  if (mesh < 1 || mesh > kM3dGridColumns * kM3dGridColumns) throw std::invalid_argument("mesh 1..576 x 576");
  // Mesh 1 has its corner at 72000000, 56000000. Mesh 2 lies 125000 further in x, and mesh 577,
  // the first of the second row, has y 55916667. Adding 0.5 rounds to the nearest whole number, as
  // the values are positive.
  constexpr double kWest = 72e6, kNorth = 56e6, kMeshWidth = 7.5e6 / 60, kMeshHeight = 5e6 / 60;
  *x = int32_t(kWest + (mesh - 1) % kM3dGridColumns * kMeshWidth + 0.5);
  *y = int32_t(kNorth - (mesh - 1) / kM3dGridColumns * kMeshHeight + 0.5);
}

// Both counts come first, then the lines, then the areas. Items differ in length, so they can only
// be read in order.
std::vector<uint8_t> BuildM3dBlock(const M3dBlock& block) {
  bytes::Writer out;
  out.i32le(int32_t(block.lines.size()));
  out.i32le(int32_t(block.areas.size()));
  for (const M3dLine& l : block.lines) {
    out.u8(l.mapClass);
    out.u8(uint8_t(l.extra.size()));
    out.u16le(uint16_t(l.points.size()));
    PutPoints(out, l.points);
    out.bytes(l.extra.data(), l.extra.size());
  }
  for (const M3dArea& a : block.areas) PutArea(out, a);
  return out.data();
}

std::vector<uint8_t> BuildM3dBlockFrame(const M3dBlock& block) {
  bytes::Writer out;
  PutFramedBlock(out, BuildM3dBlock(block));
  return out.data();
}

void WriteM3dData(const DataRoot& root, const M3dData& d) {
  if (d.detailType < 0 || d.detailType > 4) throw std::invalid_argument("detail type 0..4");
  const std::string folder = std::string("3ddata/") + kDetailFolders[d.detailType] + "/";
  bytes::Writer blocks;
  PutCommonHeader(blocks, {});
  // A block that is not in the list keeps this entry: the detail type with no position added, and
  // flag 0.
  std::vector<std::pair<uint32_t, uint32_t>> table(m3dlayout::kBlocksPerMesh, {uint32_t(d.detailType), 0});
  for (const M3dBlock& b : d.blocks) {
    if (b.number < 1 || b.number > m3dlayout::kBlocksPerMesh) throw std::invalid_argument("block 1..64");
    // The slot follows the block's number while the position follows the list order, so blocks may
    // come in any order. The detail type is added to the position: a block at 5000 with type 2 is
    // stored as 5002. If a number comes twice, the later block takes the slot.
    table[size_t(b.number - 1)] = {uint32_t(blocks.size()) + uint32_t(d.detailType), b.flag};
    PutFramedBlock(blocks, BuildM3dBlock(b));
  }
  root.Write(folder + d.folder + "/3dmap0.dat", blocks.data());
  root.Write(folder + "idx/3didx0.dat", BuildIndex(d, table));
  // Set 1 gets the same mesh record but no block table, so its offset is 0.
  root.Write(folder + "idx/3didx1.dat", BuildIndex(d, {}));
  WriteMeshIndexRecord(root, d);
  WriteObjectIndex(root, d);
  WriteObjectTables(root, d);
}

// The zeros between the parts bring each one to its fixed offset, so the fields have to be written
// in this order.
std::vector<uint8_t> BuildM3dPackageHeader(const M3dData& d, int32_t set) {
  bytes::Writer out;
  out.i32le(d.mesh);
  out.i32le(set);
  out.zeros(m3dlayout::kPackageMarkAt - out.size());
  out.i32le(int32_t(d.blocks.size()));
  out.zeros(m3dlayout::kPackageMeshInfoAt - out.size());
  out.i32le(d.meshX);
  out.i32le(d.meshY);
  out.zeros(meshindexlayout::kRecordBytes - meshindexlayout::kBlockPositionAt);  // the rest of the mesh index record
  PutMeshRecord(out, d, d.blocks.empty() ? 0 : BlockTableOffset(d));
  uint8_t present[m3dlayout::kBlocksPerMesh] = {};
  for (const M3dBlock& b : d.blocks) {
    if (b.number < 1 || b.number > m3dlayout::kBlocksPerMesh) throw std::invalid_argument("block 1..64");
    // A listed block whose flag is kFlagOne is left at 0, like a block that is not listed.
    if (b.flag != m3dlayout::kFlagOne) present[b.number - 1] = 1;
  }
  out.bytes(present, sizeof present);
  return out.data();
}

void WriteM3dPackageHeader(const DataRoot& root, const M3dData& d, int32_t set, const std::string& versionText) {
  root.Write("dbdata/china/" + std::to_string(set) + "_" + std::to_string(d.mesh) + "_" + versionText + ".dat",
             BuildM3dPackageHeader(d, set));
}

// Small data that reaches both branches of PutArea: the first area has narrow triangles and no
// model, the second wide triangles, extra bytes and a model. The mesh, folder and file names keep
// the defaults of M3dData.
M3dData SampleM3dData() {
  M3dData d;
  M3dBlock block;
  block.number = 1;
  M3dLine line;
  line.mapClass = 101;
  line.points = {{1000, 1000}, {3000, 1000}, {3000, 3000}};
  line.extra = {0xAB};
  block.lines.push_back(line);

  M3dArea tower;
  tower.mapClass = 30;
  tower.points = {{1500, 1500}, {2000, 1500}, {2000, 2000}, {1500, 2000}};
  tower.storeys = 3;
  // Two triangles that share the diagonal from vertex 0 to vertex 2 cover the four-cornered
  // outline.
  tower.triangles = {{0, 1, 2}, {0, 2, 3}};
  tower.style = 5;
  block.areas.push_back(tower);

  M3dArea hall;
  hall.mapClass = 26;
  hall.points = {{2400, 2400}, {2800, 2400}, {2800, 2800}, {2400, 2800}};
  hall.storeys = 1;
  hall.wideTriangles = true;
  hall.triangles = {{0, 1, 2}, {0, 2, 3}};
  hall.style = 9;
  hall.extra = {1, 2};
  hall.hasModel = true;
  hall.model = {7, 45, {2600, 2600}};
  block.areas.push_back(hall);
  d.blocks.push_back(block);

  M3dObjectRecord landmark;
  landmark.heading = 90.0f;
  // This anchor is the middle of the tower's square, which runs from 1500 to 2000 both ways.
  landmark.anchorSteps = {{1750, 1750}};
  landmark.model = std::vector<uint8_t>(64, 0x5A);
  d.meshObjects.push_back(landmark);
  d.objects.push_back(std::vector<uint8_t>{'M', '3', 'D', 'O', 1, 2, 3, 4});
  return d;
}

}  // namespace mapwriter
