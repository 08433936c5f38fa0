// ugcpoi.dat, in the user data folder (no byte sum), read and written by the
// user POI store module and written by the map data writer:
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

namespace ugclayout {

constexpr uint32_t kLeadWord = 1;
constexpr size_t kVersionAt = 4;
constexpr size_t kVersionBytes = 32;
constexpr size_t kSizeAt = 100;
constexpr size_t kCountAt = 112;
constexpr size_t kRecordsAt = 116;
constexpr size_t kRecordBytes = 556;

}  // namespace ugclayout
