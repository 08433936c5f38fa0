// ugcpoi.dat, in the user data folder (no byte sum):
//   0    4    u32 1
//   4    32   data version text (1-31 characters), zero-filled
//   36   64   zero
//   100  4    u32 file size, 116 + 556 n
//   104  8    zero
//   112  4    u32 record count n
//   116  556 x n  records (navi/mek_ugc_records.h field order)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_ugc_records.h"

namespace ugc {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kCountBytes = 4;
constexpr size_t kRecordsStart = kHeaderBytes + kCountBytes;
constexpr size_t kRecordBytes = 556;
constexpr size_t kVersionOffset = 4;
constexpr size_t kVersionBytes = 32;
constexpr size_t kSizeOffset = 100;
constexpr size_t kMaxRecords = 512;

struct UgcFile {
  std::string version;
  std::vector<tagMEKUGCPOI> records;
};

// The file's bytes; false for a file shorter than its header and count.
// Records past kMaxRecords, or past the end of the file, are left out.
bool ParseUgcFile(const uint8_t* data, size_t size, UgcFile* out);
void DecodeRecord(const uint8_t* stored, tagMEKUGCPOI* record);
std::vector<uint8_t> EncodeRecord(const tagMEKUGCPOI& record);
// The 112-byte header for a version and a record count.
std::vector<uint8_t> BuildHeader(const std::string& version, size_t count);
std::vector<uint8_t> BuildUgcFile(const std::string& version, const std::vector<tagMEKUGCPOI>& records);

}  // namespace ugc
