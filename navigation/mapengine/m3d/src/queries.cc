// The 3D module's queries that build no drawing objects: whether a view has
// 3D data, a mesh's index information, block packages and 3D object buffers.
#include <cstring>

#include "bytes/bytes.h"
#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "m3d/block_cache.h"
#include "modules/m3d.h"

namespace m3d {
namespace {

// Seven 32-bit words that BlockPackage writes ahead of the packed stream: 7 * 4 = 28.
constexpr size_t kPackageHeadBytes = 28;
constexpr uint32_t kSlotMask = 0x7F;
constexpr int kSlotShift = 24;
constexpr uint32_t kRecordMask = 0xFFFFFF;

bool IsPresent(const TableEntry& e) { return e.stored != 0 && e.flag != kFlagOne; }

// Writes the mesh's index words, its record and one presence byte per block. An early 0 leaves
// info untouched, while a 0 at the end comes with a filled buffer that shows no block present.
int MeshIndexInfo(M3dState& s, int32_t mesh, uint8_t* info) {
  if (s.meshIndex == nullptr || s.index[0] == nullptr) return 0;
  MeshRecord record;
  MeshIndexRecord index;
  BlockTable table{};
  if (!ReadMeshRecord(*s.index[0], mesh, &record) || !ReadMeshIndexRecord(*s.meshIndex, mesh, &index)) return 0;
  // A table that cannot be read is no failure here: each block is then reported absent.
  const bool hasTable = ReadBlockTable(*s.index[0], record, kBlocksPerMesh, &table);
  bytes::Writer out;
  for (int32_t w : index.words) out.i32le(w);
  out.i32le(record.x);
  out.i32le(record.y);
  out.i32le(record.tableOffset);
  out.bytes(record.folder, 8);
  bool any = false;
  for (const TableEntry& e : table) {
    const bool present = hasTable && index.words[0] != 0 && IsPresent(e);
    out.u8(present ? 1 : 0);
    any = any || present;
  }
  std::memcpy(info, out.data().data(), kMeshInfoBytes);
  return index.words[0] != 0 && any ? 1 : 0;
}

// Detail set change: the folder and both indexes of the type, an empty cache.
void ChangeDetailSet(M3dState& s, int32_t detailType) {
  if (detailType == s.detailType) return;
  SelectDetailSet(s, detailType);
  // Entries are looked up by mesh, set and block, not by detail type, so blocks of the old set
  // would otherwise be taken for the new one.
  for (CacheEntry& e : s.cache) e.Clear();
}

// The detail type becomes the module's current one even if the package is then refused. The
// returned data lives in s.package, so the next call that reaches here ends it, found or not.
int BlockPackage(M3dState& s, int32_t detailType, int32_t key, int32_t set, uint32_t* size, const uint8_t** data) {
  ChangeDetailSet(s, detailType);
  s.package.clear();
  s.package.shrink_to_fit();
  // Undoes mesh * kBlockKeyMeshShift + block. Blocks count from 1, so a remainder of 0, or the
  // negative one of a negative key, is refused below.
  const int32_t mesh = key / kBlockKeyMeshShift, block = key % kBlockKeyMeshShift;
  if (set < 0 || set > 1 || block < 1 || block > kBlocksPerMesh || s.index[set] == nullptr) return 0;
  MeshRecord record;
  BlockTable table{};
  if (!ReadMeshRecord(*s.index[set], mesh, &record) || !ReadBlockTable(*s.index[set], record, block, &table))
    return 0;
  const TableEntry entry = table[size_t(block - 1)];
  // The stored value is the frame offset plus the detail type, and the bare type means no block:
  // with type 2, 1002 leads to offset 1000 and 2 to nothing.
  if (entry.stored == uint32_t(s.detailType)) return 0;
  if (!COMM_IsSafeFolderName(record.folder, strnlen(record.folder, sizeof record.folder))) return 0;
  const std::string path = DetailFilePath(s, {record.folder, set == 0 ? "3dmap0.dat" : "3dmap1.dat"});
  std::unique_ptr<comm::DataFile> file = path.empty() ? nullptr : comm::DataFile::Open(path);
  if (file == nullptr) return 0;
  uint32_t packed = 0, unpacked = 0;
  std::vector<uint8_t> stream;
  if (!ReadBlockFrame(*file, entry.stored - uint32_t(s.detailType), &packed, &unpacked, &stream)) return 0;
  bytes::Writer out;
  out.i32le(key);
  out.i32le(int32_t(entry.flag));
  out.i32le(record.x);
  out.i32le(record.y);
  out.i32le(int32_t(packed));
  out.i32le(int32_t(unpacked));
  out.i32le(0);
  out.bytes(stream.data(), stream.size());
  s.package = std::move(out.data());
  *size = uint32_t(kPackageHeadBytes + packed);
  *data = s.package.data();
  return 1;
}

bool ReadIndexedObject(M3dState& s, int32_t id, std::vector<uint8_t>* out) {
  if (s.objectIndexFile == nullptr) return false;
  int16_t fileNumber = -1;
  int32_t offset = 0;
  if (!ReadObjectLocation(*s.objectIndexFile, s.objectIndex, id, &fileNumber, &offset)) return false;
  // The last data file stays open for further objects in it. The number is set back to -1 before
  // the new file is tried and stored once it is open, so a failure makes the next call try again.
  if (fileNumber != s.objectDataNumber || s.objectData == nullptr) {
    s.objectData.reset();
    s.objectDataNumber = -1;
    std::string name, path;
    if (!ReadObjectFileName(*s.objectIndexFile, s.objectIndex, fileNumber, &name) ||
        !COMM_BuildPath(&path, s.root.c_str(), {"res", "res3d", name.c_str()}))
      return false;
    s.objectData = comm::DataFile::Open(path);
    if (s.objectData == nullptr) return false;
    s.objectDataNumber = fileNumber;
  }
  return ReadObjectStream(*s.objectData, uint64_t(offset), out);
}

// Objects of the per-mesh tables: 0x80000000 | slot << 24 | record index.
bool ReadSlotObject(M3dState& s, int32_t id, std::vector<uint8_t>* out) {
  // The mask drops the sign bit that marks a slot id: 0x82000005 gives slot 2, record 5.
  const uint32_t slot = uint32_t(id) >> kSlotShift & kSlotMask, index = uint32_t(id) & kRecordMask;
  if (slot >= uint32_t(kObjectSlots) || s.objectTables == nullptr) return false;
  const ObjectSlot& sl = s.slots[slot];
  if (index >= sl.records.size()) return false;
  const ObjectRecord& r = sl.records[index];
  if (r.dataOffset < 0) return false;
  // dataOffset counts from the slot's tableOffset, and negative ones are refused above before the
  // cast would make them huge.
  return InflateAt(*s.objectTables, uint64_t(sl.tableOffset) + uint64_t(r.dataOffset), r.packed, r.unpacked, out);
}

int ObjectBuffer(M3dState& s, int32_t id, uint32_t* size, const uint8_t** data) {
  *data = nullptr;
  if (id == 0) return 0;
  std::vector<uint8_t> object;
  // The sign picks the source: positive ids go through the object index, negative ones through the
  // slots. Reading into a local first keeps the previous buffer intact when this fails.
  if (!(id > 0 ? ReadIndexedObject(s, id, &object) : ReadSlotObject(s, id, &object))) return 0;
  s.objectBuffer = std::move(object);
  *size = uint32_t(s.objectBuffer.size());
  *data = s.objectBuffer.data();
  return 1;
}

}  // namespace
}  // namespace m3d

int M3D_HasViewData(const tagMEKMAPOBJECT* mapObject) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || mapObject == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::HasViewData(*s, *mapObject); });
}

// The caller's info must have room for kMeshInfoBytes; its size is not passed in.
int M3D_GetMeshIndexInfo(int32_t mesh, uint8_t* info) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || info == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::MeshIndexInfo(*s, mesh, info); });
}

int M3D_GetBlockDataByMeshNo(int32_t detailType, int32_t blockKey, int32_t set, uint32_t* size,
                             const uint8_t** package) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || size == nullptr || package == nullptr) return 0;
  *package = nullptr;
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return m3d::BlockPackage(*s, detailType, blockKey, set, size, package); });
}

int M3D_Get3DObjectBuf(int32_t id, uint32_t* size, const uint8_t** buffer) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || size == nullptr || buffer == nullptr) return 0;
  *buffer = nullptr;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::ObjectBuffer(*s, id, size, buffer); });
}
