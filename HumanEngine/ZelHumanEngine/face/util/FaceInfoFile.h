// The debug face file ("/data/preview/%d_FaceInfo.fb"):
//
//   offset 0   int32  face count
//   offset 4   FACE_INFO_t, 231 words in field order (924 bytes):
//              every int32 and float little-endian, points as (x, y,
//              confidence), rectangles as (x, y, width, height, score)
//   total      928 bytes
//
// Only the first face record is stored, whatever the count says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <bytes/bytes.h>

#include "face/records/FaceRecords.h"

namespace faceinfofile {

constexpr size_t kRecordBytes = 924;
constexpr size_t kFileBytes = 4 + kRecordBytes;

void WriteFaceInfo(bytes::Writer& out, const FACE_INFO_t& face);
// Fills *face only when the whole record is there.
bool ReadFaceInfo(bytes::Reader& in, FACE_INFO_t* face);

std::vector<uint8_t> Encode(int32_t count, const FACE_INFO_t& first);
// False (and nothing written) unless the data is exactly one file's worth.
bool Decode(const uint8_t* data, size_t size, int32_t* count, FACE_INFO_t* first);

}  // namespace faceinfofile
