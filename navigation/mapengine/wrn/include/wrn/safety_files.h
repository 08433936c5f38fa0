// The two safety files: safedata.pat and the user points dspoi.pat (layouts
// in layout/wrn/safety_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_version_records.h"
#include "navi/mek_wrn_records.h"
#include "wrn/safety_layout.h"

namespace wrn {

constexpr size_t kFileHeaderBytes = safetylayout::kHeaderBytes;
constexpr size_t kVersionTextOffset = safetylayout::kVersionTextAt;
constexpr size_t kMeshHeaderBytes = safetylayout::kMeshHeaderBytes;
constexpr size_t kSafetyRecordBytes = safetylayout::kSafetyRecordBytes;
constexpr int32_t kLastMesh = safetylayout::kLastMesh;
// A mesh's record count is a 16-bit number.
constexpr uint32_t kMaxMeshRecords = 0xffff;
constexpr size_t kUserPointBytes = safetylayout::kUserPointBytes;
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
