// Readers of the traffic module's static files: the city index, location
// tables, the level-0 link table (mode 0 location extension), the link-state
// table of mode 1, the mesh-block link maps and the location-indexed link
// maps of mode 2. Every reader takes bytes from a file and keeps within them;
// counts and indexes from a file are checked against what is there, and a bad
// entry is skipped (an index or neighbour that points outside its table, a
// road list that runs past the file). Layouts: layout/rtic/traffic_layout.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_rtic_records.h"
#include "rtic/traffic_layout.h"

namespace rtic {

constexpr size_t kFileHeaderBytes = trafficlayout::kHeaderBytes;
constexpr int16_t kEightByteHeaderVersion = trafficlayout::kEightByteHeaderVersion;
constexpr uint16_t kNoNeighbour = 0xFFFF;
constexpr int8_t kStateLoaded = 6;  // information present without a level
constexpr int kRoadLevels = trafficlayout::kRoadLevels;  // road levels of a mode 1 mesh
constexpr int kLinkMapLevels = 3;
// Largest table a file may make: a location table holds at most 65,535
// locations (16-bit indexes), a link table at most this many (mesh, road)
// entries, a point list at most this many points.
constexpr size_t kMaxLocations = 0xFFFF;
constexpr size_t kMaxLinkTableEntries = 1u << 20;
constexpr size_t kMaxLinkPoints = 0xFFFF;

struct CityIndex {
  bool eightByteHeaders = false;
  std::vector<tagMEKTMCCITY> cities;
};
bool ParseCityIndex(const std::vector<uint8_t>& file, CityIndex* index);

// A location of a location table (mode 0 and 2), with both direction states.
struct Location {
  uint16_t code = 0;
  uint16_t negative = kNoNeighbour;
  uint16_t positive = kNoNeighbour;
  int8_t positiveState = kStateLoaded;
  int8_t negativeState = kStateLoaded;
};
// Neighbours outside the table read as none, so chains end inside it.
bool ParseLocationTable(const std::vector<uint8_t>& file, std::vector<Location>* locations);
// The index of a code (entries ascend by code), -1 when absent.
int FindLocation(const std::vector<Location>& locations, uint16_t code);
// Road and location names of location i (mode 2 files), GBK, each at most
// 63 bytes and zero-terminated into 64-byte fields; empty when absent.
void ReadLocationNames(const std::vector<uint8_t>& file, size_t count, size_t index, char road[64],
                       char name[64]);

// Mode 0 level-0 link table: per mesh its first entry; per (mesh, road) the
// location index and direction (1 positive) that covers it. A road no
// location covers keeps kNoNeighbour as its location, so it never reads as
// location 0.
struct LinkTableEntry {
  uint16_t location = kNoNeighbour;
  uint16_t positive = 0;
};
struct LinkTable {
  std::vector<int32_t> meshes;  // ascending
  std::vector<int32_t> roadCounts;
  std::vector<int32_t> firstEntry;
  std::vector<LinkTableEntry> entries;
  bool loaded() const { return !meshes.empty(); }
  // The entry of (mesh index, road), null outside the mesh's roads.
  const LinkTableEntry* Entry(size_t meshIndex, int32_t road) const;
};
// locationCount: the location table's size; road lists of locations beyond
// it, mesh indexes beyond the mesh list and roads beyond their mesh's road
// count are skipped.
bool ParseLinkTable(const std::vector<uint8_t>& file, size_t locationCount, LinkTable* table);

// Mode 1 link-state table.
struct LinkRun {
  int32_t count = 0;
  int32_t first = 0;
};
struct LinkState {
  uint16_t link = 0;
  int16_t state = kStateLoaded;
};
struct LinkStateTable {
  std::vector<int32_t> meshes;  // ascending
  std::vector<LinkRun> runs;    // kRoadLevels per mesh
  std::vector<LinkState> links;
  bool loaded() const { return !meshes.empty(); }
};
// A run that points outside the link entries is emptied.
bool ParseLinkStateTable(const std::vector<uint8_t>& file, LinkStateTable* table);

// One mesh of a mesh-block link map.
struct MeshDirectoryEntry {
  int32_t x0 = 0, y0 = 0;
  int32_t linkCount = 0;
  int32_t offset = 0;
  int32_t length = 0;
};
// The directory entry of mesh in a mesh-block link map; false when the mesh
// is not in the file or its block lies outside it.
bool FindMeshBlock(const comm::DataFile& map, int32_t mesh, MeshDirectoryEntry* entry);

enum class LinkForm {
  kLinkState,   // mode 1: link entry index, descriptor
  kLocation12,  // mode 0 with 12-byte headers
  kLocation8,   // mode 0 with 8-byte headers
};
// A link record of a mesh block, with its shape not yet decoded.
struct BlockLink {
  uint16_t key = 0;        // link entry index (mode 1) or location index (mode 0)
  uint16_t direction = 0;  // mode 0: nonzero = positive
  uint8_t roadClass = 0;
  uint8_t encoding = 0;
  uint16_t pointCount = 0;
  size_t shapeOffset = 0;
  size_t end = 0;  // offset of the next record
};
bool ReadBlockLink(const std::vector<uint8_t>& block, size_t offset, LinkForm form, BlockLink* link);
// Raw points (u, v) of a block link, appended as pairs; false when the shape
// runs past the block or its encoding is not 1 or 2.
bool DecodeBlockShape(const std::vector<uint8_t>& block, const BlockLink& link, std::vector<int32_t>* raw);

// Box of a link in raw units and the record's offset in its block.
struct LinkBox {
  int16_t minU = 0, maxV = 0, maxU = 0, minV = 0;
  int32_t offset = 0;
};
// Boxes of at most linkCount records from the block's start; the walk ends at
// the first record that does not decode.
void BuildLinkBoxes(const std::vector<uint8_t>& block, int32_t linkCount, LinkForm form, std::vector<LinkBox>* boxes);

// Mode 2: a link of a location's list.
struct TpegLink {
  int32_t mesh = 0;
  uint16_t road = 0;
  uint16_t length = 0;  // metres
  uint16_t descriptor = 0;
  uint16_t pointCount = 0;
  std::vector<int32_t> points;  // world x, y pairs
};
// The links of location i in direction (1 or 0) of a location-indexed map;
// false when its list is not in the file. Links whose shape runs past the
// file end the list.
bool ReadTpegLinks(const std::vector<uint8_t>& map, size_t location, int direction, std::vector<TpegLink>* links);

// Mode 1 location extension: the position of link entry i.
bool ReadLinkPosition(const comm::DataFile& file, size_t linkEntry, int32_t* x, int32_t* y);

}  // namespace rtic
