// "AvoidInfo.ai", the saved avoid areas (layout in
// layout/user/user_file_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/bytes.h"
#include "navi/mek_user_records.h"
#include "user/user_file_layout.h"

namespace user {

constexpr size_t kAvoidRecordBytes = userfilelayout::kAvoidRecordBytes;
constexpr size_t kMaxSavedAvoid = 200;
constexpr size_t kAvoidCountOffset = userfilelayout::kAvoidCountAt;
constexpr size_t kAvoidRecordsOffset = userfilelayout::kAvoidRecordsAt;
// The largest file worth reading: 200 records and a sum.
constexpr size_t kMaxAvoidFileBytes = kAvoidRecordsOffset + kAvoidRecordBytes * kMaxSavedAvoid + 4;

void PutAvoidRecord(bytes::Writer& out, const tagMEKAVOIDINFO& record);
bool ReadAvoidRecord(bytes::Reader& in, tagMEKAVOIDINFO* record);

// A "V 2.00" file of the entries (at most 200 are written).
std::vector<uint8_t> BuildAvoidFile(const std::vector<tagMEKAVOIDINFO>& entries);

enum class AvoidFileState {
  kGood,       // a "V 2.00" file whose sum, count and size agree
  kOldLayout,  // the "V 1.00" layout: entries read, the file wants rewriting
  kTooMany,    // a sound file that claims more than 200 entries
  kDamaged,    // anything else
};
// Reads the entries of a file's bytes; entries is filled only for kGood and
// kOldLayout.
AvoidFileState ParseAvoidFile(const std::vector<uint8_t>& file, std::vector<tagMEKAVOIDINFO>* entries);
// A file longer than 200 entries and their sum, from its first 116 bytes:
// kTooMany when its count claims more than 200, else kDamaged. Its records
// are never read (the file is emptied either way).
AvoidFileState ParseLongAvoidFile(const std::vector<uint8_t>& head);

}  // namespace user
