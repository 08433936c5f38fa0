// The two safety files.
//
// safedata.pat (under <data root>wrndata<sep>):
//   0    112  common header; the data version text at byte 4
//   112 + M x 4  u32 offset of mesh M's data; entry M + 1 is its end. Mesh M
//        has data when 0 < offset < end; meshes above kLastMesh are not read.
//   offset      8       mesh header, scrambled: i32 origin x, i32 origin y
//   offset + 8  12 x n  safety records, each scrambled on its own:
//        u8 type, u8 speed limit km/h, i16 direction (compass, 360 = every
//        way), u16 link number, 2 bytes unused, i16 dx, i16 dy
//        (x = origin x + dx x 4, y = origin y - dy x 3)
//
// dspoi.pat (in the user folder): i32 count, then count user points of 76
// bytes (navi/mek_wrn_records.h field order), each scrambled on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_version_records.h"
#include "navi/mek_wrn_records.h"

namespace wrn {

constexpr size_t kFileHeaderBytes = 112;
constexpr size_t kVersionTextOffset = 4;
constexpr size_t kMeshHeaderBytes = 8;
constexpr size_t kSafetyRecordBytes = 12;
constexpr int32_t kLastMesh = 304128;
// A mesh's record count is a 16-bit number.
constexpr uint32_t kMaxMeshRecords = 0xffff;
constexpr size_t kUserPointBytes = 76;
constexpr size_t kMaxUserPoints = 200;

struct SafetyRecord {
  uint8_t type = 0;
  uint8_t speedLimit = 0;
  int16_t direction = 0;
  uint16_t link = 0;
  int32_t x = 0, y = 0;  // decoded from the mesh origin
};

// The data version text of the header, as "V %d.%d.%04d.%04d".
bool ReadDataVersion(const comm::DataFile& file, tagMEKVERSION* version);
// Mesh M's records; false when the mesh is out of range or has no data or
// its bytes are not all there.
bool ReadMesh(const comm::DataFile& file, int32_t mesh, std::vector<SafetyRecord>* records);
// A mesh's stored bytes (scrambled header and records) decoded; false when
// shorter than the header. Trailing bytes short of a record are ignored.
bool DecodeMesh(const uint8_t* data, size_t size, std::vector<SafetyRecord>* records);

// dspoi.pat's bytes into points (at most kMaxUserPoints, and never more than
// the file holds); false for a file shorter than its count word or with a
// negative count.
bool ParseUserPoints(const uint8_t* data, size_t size, std::vector<tagMEKUSERSAFEPOINT>* points);
// The file's bytes for the points, their alert states written as 0.
std::vector<uint8_t> SerializeUserPoints(const std::vector<tagMEKUSERSAFEPOINT>& points);

}  // namespace wrn
