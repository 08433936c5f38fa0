// The land and warning pictures of res/resall, read by picture kinds 3-8
// from flat tables (BuildFlatTable): "land8bmpcolor.dat",
// "land8bmpmono.dat", "land16bmpcolor.dat", "land16bmpmono.dat",
// "warn32.dat" and "warn64.dat". The 16-bit land pictures are RGB 5-6-5
// BMPs with their channel masks (compression 3); the mono ones hold greys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"

namespace mapwriter {

// A 16-bit 5-6-5 BMP of colours 0xRRGGBB given top row first (each cut to
// its 5, 6 and 5 high bits).
std::vector<uint8_t> Bmp16Colour(int32_t width, int32_t height, const std::vector<uint32_t>& colours);
// A 16-bit 5-6-5 BMP of grey levels 0-255 given top row first.
std::vector<uint8_t> Bmp16Mono(int32_t width, int32_t height, const std::vector<uint8_t>& greys);

// res/resall/<fileName>: a flat table of the pictures, record 0 first.
void WriteResallTable(const DataRoot& root, const std::string& fileName, const std::vector<std::vector<uint8_t>>& pictures);

}  // namespace mapwriter
