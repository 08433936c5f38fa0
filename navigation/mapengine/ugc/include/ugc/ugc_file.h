// ugcpoi.dat, in the user data folder (layout in layout/ugc/ugc_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_ugc_records.h"
#include "ugc/ugc_layout.h"

namespace ugc {

constexpr size_t kHeaderBytes = ugclayout::kCountAt;
constexpr size_t kCountBytes = ugclayout::kRecordsAt - ugclayout::kCountAt;
constexpr size_t kRecordsStart = ugclayout::kRecordsAt;
constexpr size_t kRecordBytes = ugclayout::kRecordBytes;
constexpr size_t kVersionOffset = ugclayout::kVersionAt;
constexpr size_t kVersionBytes = ugclayout::kVersionBytes;
constexpr size_t kSizeOffset = ugclayout::kSizeAt;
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
