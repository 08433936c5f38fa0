// The TPEG store of mode 2: up to four location tables, the flow items with
// their links per link-map level, and the per-level lookup tables the link
// state lookup reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rtic/traffic_files.h"

namespace rtic {

constexpr size_t kMaxTpegTables = 4;
constexpr size_t kMaxFlowItems = 5000;
constexpr size_t kMaxLookupEntries = 3000;
constexpr size_t kMaxTableNumbers = 32;    // distinct location tables of one data set
constexpr size_t kEventScratchBytes = 122880;  // links an event walks, as the target counts them

struct TpegTable {
  uint16_t number = 0;
  std::vector<Location> locations;
  std::vector<uint8_t> file;  // the location file, for the names
};

// A link of a flow item: the link map's link, its state and its box.
struct FlowLink {
  TpegLink link;
  int32_t state = 1;
  int32_t minX = 0, maxY = 0, maxX = 0, minY = 0;
};

struct FlowItem {
  uint16_t code = 0;
  int32_t flowId = 0;
  std::array<std::vector<FlowLink>, kLinkMapLevels> links;
};

struct LookupEntry {
  int32_t mesh;
  uint16_t road;
  int16_t state;
};

struct TpegStore {
  std::vector<TpegTable> tables;  // oldest first
  std::vector<FlowItem> items;
  std::array<std::vector<LookupEntry>, kLinkMapLevels> lookup;
};

}  // namespace rtic
