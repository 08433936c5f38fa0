// Route network blocks in their wide form (32-bit records, 60-byte mesh
// headers), made from the narrow content the network writer builds.
#pragma once

#include <cstdint>
#include <vector>

namespace mapwriter {

// The wide content of a narrow block's content: the same meshes and records.
// A ban of more than 4 windows (a wide ban's most) is refused.
std::vector<uint8_t> WidenRouteBlockContent(const std::vector<uint8_t>& narrow);
// The wide link records (28 bytes: u32 from and to node, the 20 attribute
// bytes) of narrow ones (24 bytes), as an extension of a wide block holds them.
std::vector<uint8_t> WidenRouteLinkRecords(const std::vector<uint8_t>& narrow);

}  // namespace mapwriter
