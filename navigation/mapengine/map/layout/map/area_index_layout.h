// The area index dbdata/idx/areaidx.dat, read by the map module (the data
// folders of an area and its neighbours) and written by the map data writer.
// Little-endian.
//
// The 112-byte common header, i32 area record count A at 112, i32 position T
// of the record table at 116; record i (12 bytes at T + 12 i): u32 word (bit
// 31: never matched by a code; bits 0-30: position of its link list),
// char[8] area folder. Link list: i32 count L, then L i32 record numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace areaindexlayout {

constexpr size_t kCountAt = 112;     // i32 record count, i32 table position
constexpr size_t kTableAt = 120;     // where the writer puts the table, after the two words
constexpr size_t kRecordBytes = 12;  // u32 word, char[8] folder
constexpr size_t kFolderBytes = 8;
constexpr uint32_t kNeverMatched = 0x80000000u;
constexpr size_t kLinkBytes = 4;  // the count and each record number

}  // namespace areaindexlayout
