// Readers and the writer of the safety files (layouts in wrn/safety_files.h).
#include "wrn/safety_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bytes/bytes.h"
#include "wrn/measures.h"
#include "comm/versions.h"
#include "wrn/scrambler.h"

namespace wrn {
namespace {

// Turns stored safety bytes into records and user points back into bytes. ReadMesh finds a mesh's
// block through the offset table and hands it to DecodeMesh, which unscrambles the block header
// for the origin and then each record on its own. ParseUserPoints and SerializeUserPoints are a
// pair around one layout: a plain count followed by separately scrambled points. Decoding works on
// local copies, so the caller's bytes stay as they were.
constexpr size_t kVersionTextBytes = kFileHeaderBytes - kVersionTextOffset;

bool DecodeRecord(const uint8_t* stored, int32_t originX, int32_t originY, SafetyRecord* record) {
  uint8_t plain[kSafetyRecordBytes];
  std::memcpy(plain, stored, sizeof plain);
  Unscramble(plain, sizeof plain);
  bytes::Reader in(plain, sizeof plain);
  uint16_t link;
  int16_t direction, dx, dy;
  // Not reached: the reader holds the whole 12-byte record it reads.
  if (!(in.u8(&record->type) && in.u8(&record->speedLimit) && in.i16le(&direction) && in.u16le(&link) &&
        in.skip(2) && in.i16le(&dx) && in.i16le(&dy)))
    return false;
  record->direction = direction;
  record->link = link;
  // Offsets are stored in steps of 4 in x and 3 in y, and y counts down from the origin: with
  // originY 39900000, a dy of 10 gives 39899970. The sums run in 64 bits so they cannot overflow
  // before the narrowing.
  record->x = int32_t(int64_t(originX) + int64_t(dx) * 4);
  record->y = int32_t(int64_t(originY) - int64_t(dy) * 3);
  return true;
}

void DecodeUserPoint(const uint8_t* stored, tagMEKUSERSAFEPOINT* point) {
  uint8_t plain[kUserPointBytes];
  std::memcpy(plain, stored, sizeof plain);
  Unscramble(plain, sizeof plain);
  bytes::Reader in(plain, sizeof plain);
  uint16_t type, direction;
  uint32_t x, y;
  // The order of fields must match SerializeUserPoints; a change to one needs the same change in
  // the other.
  in.u8(&point->callerByte);
  in.u8(&point->alertState);
  in.u16le(&type);
  in.u16le(&direction);
  in.u16le(&point->speedLimit);
  in.u32le(&x);
  in.u32le(&y);
  in.copy(point->callerData, sizeof point->callerData);
  point->type = int16_t(type);
  point->direction = int16_t(direction);
  point->x = int32_t(x);
  point->y = int32_t(y);
}

}  // namespace

bool ReadDataVersion(const comm::DataFile& file, tagMEKVERSION* version) {
  std::vector<uint8_t> header;
  if (!file.ReadAt(0, kFileHeaderBytes, &header)) return false;
  const char* text = reinterpret_cast<const char*>(header.data() + kVersionTextOffset);
  // The text may fill its field with no terminator, so strnlen bounds it and the string copy
  // supplies one for the parser.
  COMM_ParseVersionText(version, std::string(text, strnlen(text, kVersionTextBytes)).c_str());
  return true;
}

bool DecodeMesh(const uint8_t* data, size_t size, std::vector<SafetyRecord>* records) {
  if (size < kMeshHeaderBytes) return false;
  uint8_t header[kMeshHeaderBytes];
  std::memcpy(header, data, sizeof header);
  Unscramble(header, sizeof header);
  bytes::Reader in(header, sizeof header);
  int32_t originX, originY;
  in.i32le(&originX);
  in.i32le(&originY);
  // Only whole records count: 30 bytes after the header make two 12-byte records, and the last 6
  // are ignored.
  const size_t count = std::min<size_t>((size - kMeshHeaderBytes) / kSafetyRecordBytes, kMaxMeshRecords);
  records->assign(count, SafetyRecord{});
  for (size_t i = 0; i < count; ++i)
    DecodeRecord(data + kMeshHeaderBytes + i * kSafetyRecordBytes, originX, originY, &(*records)[i]);
  return true;
}

bool ReadMesh(const comm::DataFile& file, int32_t mesh, std::vector<SafetyRecord>* records) {
  if (mesh < 1 || mesh > kLastMesh) return false;
  std::vector<uint8_t> entries;
  // Two neighbouring 4-byte entries are read, this mesh's start and the next one's, which serves
  // as its end. For mesh 5 the read begins 20 bytes after the file header.
  if (!file.ReadAt(kFileHeaderBytes + uint64_t(mesh) * 4, 8, &entries)) return false;
  bytes::Reader in(entries.data(), entries.size());
  uint32_t offset = 0, end = 0;
  in.u32le(&offset);
  in.u32le(&end);
  // The offset >= end test must come before the subtraction, which is unsigned and would wrap to a
  // huge size.
  if (offset == 0 || offset >= end || end - offset < kMeshHeaderBytes) return false;
  const size_t count = std::min<size_t>((end - offset - kMeshHeaderBytes) / kSafetyRecordBytes, kMaxMeshRecords);
  std::vector<uint8_t> stored;
  if (!file.ReadAt(offset, kMeshHeaderBytes + count * kSafetyRecordBytes, &stored)) return false;
  return DecodeMesh(stored.data(), stored.size(), records);
}

bool ParseUserPoints(const uint8_t* data, size_t size, std::vector<tagMEKUSERSAFEPOINT>* points) {
  bytes::Reader in(data, size);
  int32_t count;
  if (!in.i32le(&count) || count < 0) return false;
  // The stored count is only an upper bound: a count of 10 with bytes for 3 points yields 3.
  const size_t stored = std::min({size_t(count), kMaxUserPoints, in.remaining() / kUserPointBytes});
  points->assign(stored, tagMEKUSERSAFEPOINT{});
  for (size_t i = 0; i < stored; ++i) DecodeUserPoint(in.cursor() + i * kUserPointBytes, &(*points)[i]);
  return true;
}

std::vector<uint8_t> SerializeUserPoints(const std::vector<tagMEKUSERSAFEPOINT>& points) {
  bytes::Writer out;
  out.u32le(uint32_t(points.size()));
  for (const tagMEKUSERSAFEPOINT& point : points) {
    bytes::Writer record;
    record.u8(point.callerByte);
    record.u8(kIdle);  // states live in memory only
    record.u16le(uint16_t(point.type));
    record.u16le(uint16_t(point.direction));
    record.u16le(point.speedLimit);
    record.u32le(uint32_t(point.x));
    record.u32le(uint32_t(point.y));
    record.bytes(point.callerData, sizeof point.callerData);
    std::vector<uint8_t> plain = std::move(record.data());
    // Scrambled one record at a time, because DecodeUserPoint unscrambles one at a time; the
    // leading count stays plain.
    Scramble(plain.data(), plain.size());
    out.bytes(plain.data(), plain.size());
  }
  return std::move(out.data());
}

}  // namespace wrn
