// Safety alert files, written from their layouts (the safety module's
// layout/wrn/safety_layout.h).
#include "mapwriter/safety_data.h"

#include <algorithm>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "wrn/safety_layout.h"
#include "wrn/scrambler.h"

namespace mapwriter {
namespace {

static_assert(kSafetyTableMeshes == safetylayout::kLastMesh, "the offset table's last mesh");
constexpr size_t kTableStart = safetylayout::kOffsetTableAt;
// Entries 0..kSafetyTableMeshes + 1: every mesh's start and the last one's end.
constexpr size_t kTableBytes = (size_t(kSafetyTableMeshes) + 2) * 4;

// Takes the bytes out of the writer, so the writer must not be used afterwards, and scrambles them
// in place from their first byte. Callers pass one header or record at a time, because each is
// scrambled separately and not as part of a longer run.
std::vector<uint8_t> Scrambled(bytes::Writer& plain) {
  std::vector<uint8_t> data = std::move(plain.data());
  wrn::Scramble(data.data(), data.size());
  return data;
}

std::vector<uint8_t> U32(uint32_t value) {
  bytes::Writer out;
  out.u32le(value);
  return std::move(out.data());
}

}  // namespace

// No point count is stored: the 8-byte origin is followed by 12-byte records, so a block of two
// points takes 8 + 24 = 32 bytes, and its end has to come from the offset table.
std::vector<uint8_t> BuildSafetyMeshBlock(const SafetyMesh& mesh) {
  bytes::Writer header;
  header.i32le(mesh.originX);
  header.i32le(mesh.originY);
  std::vector<uint8_t> block = Scrambled(header);
  for (const SafetyPoint& p : mesh.points) {
    bytes::Writer record;
    record.u8(p.type);
    record.u8(p.speedLimit);
    record.i16le(p.direction);
    record.u16le(p.link);
    record.zeros(2);
    record.i16le(p.dx);
    record.i16le(p.dy);
    const std::vector<uint8_t> stored = Scrambled(record);
    block.insert(block.end(), stored.begin(), stored.end());
  }
  return block;
}

void WriteSafetyData(const DataRoot& root, const std::vector<SafetyMesh>& meshes, const std::string& versionText) {
  bytes::Writer header;
  CommonHeader common;
  common.versionText = versionText;
  PutCommonHeader(header, common);
  std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces = {{0, std::move(header.data())}};
  size_t at = kTableStart + kTableBytes;
  for (const SafetyMesh& mesh : meshes) {
    std::vector<uint8_t> block = BuildSafetyMeshBlock(mesh);
    const size_t entry = kTableStart + size_t(mesh.mesh) * 4;
    pieces.push_back({entry, U32(uint32_t(at))});
    // The next entry doubles as this mesh's end. With meshes 5 and 6 in ascending order, entry 6
    // is written twice with the same value, because blocks lie back to back; in the other order
    // the end of 5 would replace the start of 6.
    pieces.push_back({entry + 4, U32(uint32_t(at + block.size()))});
    const size_t size = block.size();
    pieces.push_back({at, std::move(block)});
    at += size;
  }
  root.WriteSparse("wrndata/safedata.pat", at, pieces);
}

// The count is stored unscrambled and just as the caller gave it, so it can differ from the number
// of records that follow.
std::vector<uint8_t> BuildUserSafetyFile(const std::vector<tagMEKUSERSAFEPOINT>& points, int32_t count) {
  bytes::Writer out;
  out.i32le(count);
  for (const tagMEKUSERSAFEPOINT& p : points) {
    bytes::Writer record;
    record.u8(p.callerByte);
    record.u8(0);
    record.i16le(p.type);
    record.i16le(p.direction);
    record.u16le(p.speedLimit);
    record.i32le(p.x);
    record.i32le(p.y);
    record.bytes(p.callerData, sizeof p.callerData);
    const std::vector<uint8_t> stored = Scrambled(record);
    out.bytes(stored.data(), stored.size());
  }
  return std::move(out.data());
}

}  // namespace mapwriter
