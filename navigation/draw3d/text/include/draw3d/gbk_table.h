// "gbk_uni_tb.dat", in the font file's folder, read whole (no header):
//   +0      48,132 bytes: 126 x 191 uint16 little-endian, entry
//           (lead - 0x81) * 191 + (trail - 0x40) the UTF-16 unit of a GBK pair
//   +48,132 57,162 bytes: a second table, kept, not used for drawing
//   +105,294   480 bytes: a third table, kept, not used for drawing
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw3d {

constexpr size_t kGbkLeads = 126;
constexpr size_t kGbkTrails = 191;
constexpr size_t kGbkTable1Bytes = kGbkLeads * kGbkTrails * 2;
constexpr size_t kGbkTable2Bytes = 57162;
constexpr size_t kGbkTable3Bytes = 480;
constexpr size_t kGbkFileBytes = kGbkTable1Bytes + kGbkTable2Bytes + kGbkTable3Bytes;
constexpr char kGbkTableName[] = "gbk_uni_tb.dat";

// Loads the table from the font folder unless loaded; false when the file is
// missing, shorter than the three tables or its path does not fit 256 bytes.
bool LoadGbkTable();
void ReleaseGbkTable();
bool GbkTableLoaded();

// GBK bytes to UTF-16 units, ending with a 0 unit: bytes up to 0x80 stand for
// themselves; a lead 0x81-0xFE with a trail 0x40-0xFE (not 0x7F) is one unit;
// a lead before any other byte, and 0xFF, are dropped. False (out empty)
// while the table is not loaded.
bool GbkToUnicode(const uint8_t* text, size_t n, std::vector<uint16_t>* out);

}  // namespace draw3d
