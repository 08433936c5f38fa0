/*
 * Reads the module's data files: mesh records, block tables, compressed frames and object tables.
 * Each reader fetches bytes at an offset, decodes them as little-endian fields and checks counts
 * and sizes before relying on them. A mesh record gives the position of its block table, and the
 * table's entries lead to the frames that ReadBlockFrame loads. For objects, ReadObjectIndex comes
 * first, as it supplies the table positions that ReadObjectLocation and ReadObjectFileName need.
 */
#include "m3d/m3d_files.h"

#include <cstring>

#include "bytes/bytes.h"
#include "m3d/block_data.h"
#include "comm/uncompress.h"
#include "map/mesh_index_layout.h"

namespace m3d {
namespace {

constexpr int32_t kMaxNameLength = 260;

// words must have room for count values; the single reads go untested because the buffer was
// fetched at exactly that size.
bool ReadWordsAt(const comm::DataFile& file, uint64_t offset, size_t count, int32_t* words) {
  std::vector<uint8_t> raw;
  if (!file.ReadAt(offset, count * 4, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  for (size_t i = 0; i < count; ++i) in.i32le(&words[i]);
  return true;
}

// Shared by the index file and the package header, which store these fields in the same order.
bool ReadMeshRecordFields(bytes::Reader& in, MeshRecord* r) {
  return in.i32le(&r->x) && in.i32le(&r->y) && in.i32le(&r->tableOffset) &&
         in.copy(r->folder, m3dlayout::kFolderBytes);
}

// The name comes from file data, so separators, colons and dot names are refused to keep it from
// pointing to another directory.
bool IsPlainFileName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

bool IsMeshNumber(int32_t mesh) { return m3dgrid::IsMesh(mesh); }

bool ReadMeshRecord(const comm::DataFile& index, int32_t mesh, MeshRecord* out) {
  // Must come before the offset is computed, where a negative number would turn into a huge
  // unsigned one.
  if (!IsMeshNumber(mesh)) return false;
  std::vector<uint8_t> raw;
  if (!index.ReadAt(m3dlayout::kMeshRecordsAt + uint64_t(mesh) * m3dlayout::kMeshRecordBytes,
                    m3dlayout::kMeshRecordBytes, &raw))
    return false;
  bytes::Reader in(raw.data(), raw.size());
  MeshRecord r;
  if (!ReadMeshRecordFields(in, &r)) return false;
  *out = r;
  return true;
}

bool ReadBlockTable(const comm::DataFile& index, const MeshRecord& record, int entries, BlockTable* out) {
  // A table offset of 0 or less means the mesh has no table.
  if (record.tableOffset <= 0 || entries < 0 || entries > kBlocksPerMesh) return false;
  std::vector<uint8_t> raw;
  if (!index.ReadAt(uint64_t(record.tableOffset), size_t(entries) * m3dlayout::kTableEntryBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  // Zeroed first, so when fewer entries are asked for than the table holds, the rest read as
  // empty.
  BlockTable table{};
  for (int i = 0; i < entries; ++i) {
    in.u32le(&table[size_t(i)].stored);
    in.u32le(&table[size_t(i)].flag);
  }
  *out = table;
  return true;
}

bool ReadMeshIndexRecord(const comm::DataFile& meshIndex, int32_t mesh, MeshIndexRecord* out) {
  if (!IsMeshNumber(mesh)) return false;
  MeshIndexRecord r;
  if (!ReadWordsAt(meshIndex, meshindexlayout::RecordAt(mesh), 6, r.words)) return false;
  *out = r;
  return true;
}

bool ReadPackageHeader(const comm::DataFile& file, PackageHeader* out) {
  std::vector<uint8_t> raw;
  if (!file.ReadAt(m3dlayout::kPackageMeshInfoAt, kMeshInfoBytes, &raw)) return false;
  int32_t mark = 0;
  // A mark of 0 rejects the package even though its mesh data could be read.
  if (!ReadWordsAt(file, m3dlayout::kPackageMarkAt, 1, &mark) || mark == 0) return false;
  bytes::Reader in(raw.data(), raw.size());
  PackageHeader h;
  for (int32_t& w : h.index.words) in.i32le(&w);
  if (!ReadMeshRecordFields(in, &h.record)) return false;
  *out = h;
  return true;
}

// A frame is the packed size, the unpacked size and then the stream. The outputs for the sizes are
// set only on success.
bool ReadBlockFrame(const comm::DataFile& blocks, uint64_t offset, uint32_t* packed, uint32_t* unpacked,
                    std::vector<uint8_t>* stream) {
  int32_t words[2] = {};
  if (!ReadWordsAt(blocks, offset, 2, words)) return false;
  const uint32_t p = uint32_t(words[0]), u = uint32_t(words[1]);
  // The subtraction cannot wrap, because the 8 bytes at offset were just read: in a file of 1000
  // bytes with offset 900, at most 92 packed bytes are accepted.
  if (p == 0 || u == 0 || u > kMaxBlockBytes || p > blocks.size() - offset - 8) return false;
  if (!blocks.ReadAt(offset + 8, p, stream)) return false;
  *packed = p;
  *unpacked = u;
  return true;
}

bool ReadObjectIndex(const comm::DataFile& file, ObjectIndex* out) {
  int32_t w[m3dlayout::kObjectIndexWords] = {};
  if (!ReadWordsAt(file, m3dlayout::kObjectIndexWordsAt, m3dlayout::kObjectIndexWords, w)) return false;
  const int32_t count = w[m3dlayout::kObjectCountWord], nameLength = w[m3dlayout::kNameLengthWord];
  const int32_t offsetTable = w[m3dlayout::kOffsetTableWord], nameTable = w[m3dlayout::kNameTableWord];
  if (count < 0 || nameLength <= 0 || nameLength > kMaxNameLength || offsetTable < 0 || nameTable < 0) return false;
  *out = {count, nameLength, offsetTable, nameTable};
  return true;
}

bool ReadObjectLocation(const comm::DataFile& file, const ObjectIndex& index, int32_t id, int16_t* fileNumber,
                        int32_t* offset) {
  // Ids start at 1 and are not shifted down, so id 1 reads the second word of the offset table.
  if (id < 1 || id > index.count) return false;
  int32_t at = 0;
  if (!ReadWordsAt(file, uint64_t(index.offsetTable) + uint64_t(id) * 4, 1, &at) || at < 0) return false;
  std::vector<uint8_t> raw;
  if (!file.ReadAt(uint64_t(at), m3dlayout::kObjectRecordBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  in.i16le(fileNumber);
  in.skip(2);
  in.i32le(offset);
  // Both outputs are already written here, so the caller must ignore them when this is false.
  return *fileNumber >= 0 && *offset >= 0;
}

bool ReadObjectFileName(const comm::DataFile& file, const ObjectIndex& index, int16_t fileNumber, std::string* out) {
  if (fileNumber < 0) return false;
  std::vector<uint8_t> raw;
  // Names have a fixed width: with the table at 1000 and a length of 32, file 3 is at 1096.
  const uint64_t at = uint64_t(index.nameTable) + uint64_t(fileNumber) * uint64_t(index.nameLength);
  if (!file.ReadAt(at, size_t(index.nameLength), &raw)) return false;
  // A name may fill its whole field without a terminating zero, hence the bounded length.
  std::string name(reinterpret_cast<const char*>(raw.data()), strnlen(reinterpret_cast<const char*>(raw.data()), raw.size()));
  if (!IsPlainFileName(name)) return false;
  *out = std::move(name);
  return true;
}

bool InflateAt(const comm::DataFile& file, uint64_t offset, uint32_t packed, uint32_t unpacked,
               std::vector<uint8_t>* out) {
  // The size limit is tested before the buffer is allocated.
  if (packed == 0 || unpacked == 0 || unpacked > kMaxObjectBytes) return false;
  std::vector<uint8_t> stream;
  if (!file.ReadAt(offset, packed, &stream)) return false;
  std::vector<uint8_t> data(unpacked);
  uint32_t produced = unpacked;
  // Anything but exactly the promised size is refused, and *out keeps its old content.
  if (COMM_Uncompress(kUncompressMode, data.data(), &produced, stream.data(), packed) != 0 || produced != unpacked)
    return false;
  *out = std::move(data);
  return true;
}

bool ReadObjectStream(const comm::DataFile& file, uint64_t offset, std::vector<uint8_t>* out) {
  int32_t words[2] = {};
  if (!ReadWordsAt(file, offset, 2, words)) return false;
  // Here the unpacked size comes first and the packed size second, the reverse of a block frame.
  return InflateAt(file, offset + 8, uint32_t(words[1]), uint32_t(words[0]), out);
}

// Each mesh has a pair of words, the object count and the offset of its records. One bad record
// fails the whole table, leaving both outputs unchanged.
bool ReadObjectTable(const comm::DataFile& file, int32_t mesh, int32_t* tableOffset, std::vector<ObjectRecord>* out) {
  if (!IsMeshNumber(mesh)) return false;
  int32_t pair[2] = {};
  if (!ReadWordsAt(file, m3dlayout::kObjectTablesAt + uint64_t(mesh) * m3dlayout::kObjectTableEntryBytes, 2, pair))
    return false;
  const int32_t count = pair[0];
  // Two zeros mean a mesh without objects, which is a success with an empty list and not an error.
  if (count == 0 && pair[1] == 0) {
    out->clear();
    *tableOffset = 0;
    return true;
  }
  if (count < 0 || count > kMaxMeshObjects || pair[1] <= 0) return false;
  std::vector<uint8_t> raw;
  if (!file.ReadAt(uint64_t(pair[1]), size_t(count) * m3dlayout::kMeshObjectBytes, &raw)) return false;
  std::vector<ObjectRecord> records(static_cast<size_t>(count));
  for (size_t i = 0; i < records.size(); ++i) {
    // Each record gets a reader of its own, so the positions below count from the record's start
    // and reads stay within it.
    bytes::Reader in(raw.data() + i * m3dlayout::kMeshObjectBytes, m3dlayout::kMeshObjectBytes);
    ObjectRecord& r = records[i];
    int32_t anchors = 0, unpacked = 0, packed = 0;
    in.skip(m3dlayout::kHeadingAt);
    in.f32le(&r.heading);
    in.i32le(&anchors);
    // Bounds the loop below before the count from the file is used.
    if (anchors < 0 || anchors > kMaxAnchors) return false;
    for (int32_t a = 0; a < anchors; ++a) {
      std::pair<int32_t, int32_t> p;
      in.i32le(&p.first);
      in.i32le(&p.second);
      r.anchors.push_back(p);
    }
    // The data fields have a fixed place whatever the number of anchors, so unused anchor room is
    // jumped over.
    in.seek(m3dlayout::kDataOffsetAt);
    in.i32le(&r.dataOffset);
    in.i32le(&unpacked);
    in.i32le(&packed);
    // Sizes are stored unchecked, and a negative one becomes a very large number; InflateAt
    // refuses zero sizes and unpacked sizes above its limit.
    r.unpacked = uint32_t(unpacked);
    r.packed = uint32_t(packed);
  }
  *tableOffset = pair[1];
  *out = std::move(records);
  return true;
}

}  // namespace m3d
