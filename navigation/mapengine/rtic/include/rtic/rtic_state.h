// The traffic module's state: one block made by RTIC_Init.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_rtic_records.h"
#include "rtic/level_links.h"
#include "rtic/mesh_blocks.h"
#include "rtic/tpeg_store.h"
#include "rtic/traffic_lines.h"
#include "rtic/traffic_files.h"

namespace rtic {

constexpr int8_t kStateNone = 7;
constexpr int8_t kWorstState = 5;
constexpr uint8_t kDisplayFlag = 1 << 3;
constexpr uint32_t kDisplayParam = 19, kModeParam = 42, kRouteOnlyParam = 69;
constexpr intptr_t kUnknownParam = 255;
constexpr int8_t kLocationMode = 0, kLinkMode = 1, kTpegMode = 2;
constexpr size_t kMaxEvents = 100;

// Mesh search cache kinds.
enum class MeshTable : int32_t { kLevel0 = 0, kLevel1 = 1, kLevel2 = 2, kLinkStates = 3 };

struct RticState {
  uint8_t flags = 0;
  int8_t mode = kLocationMode;
  int32_t routeOnly = 0;
  std::vector<tagMEKTMCCITY> cities;
  bool cityTableLoaded = false;
  int32_t selectedCity = -1;
  bool eightByteHeaders = false;
  std::string modeFolder, dataFolder, root;
  char separator = '/';
  std::array<std::unique_ptr<comm::DataFile>, kLinkMapLevels> linkMaps;
  MeshBlockCache blocks;
  std::vector<Location> locations;
  LinkTable linkTable;
  LevelLinks level1Links, level2Links;  // built with route parameter 46
  LinkStateTable linkStates;
  struct {
    int32_t table = -1, mesh = 0, index = -1;
  } meshSearch;
  uint32_t eventCount = 0;
  std::array<tagMEKTMCEVENT, kMaxEvents> events{};
  std::unique_ptr<LineStore> lineStore;  // null when it could not be made
  std::unique_ptr<TpegStore> tpeg;       // made on the first TPEG input

  bool displayOn() const { return (flags & kDisplayFlag) != 0; }
};

// The state, null before RTIC_Init and after RTIC_TrafficFinal.
RticState* State();

// Binary search of a mesh number in an ascending list, remembering the last
// hit per table; -1 when absent.
int FindMesh(RticState& state, MeshTable table, const std::vector<int32_t>& meshes, int32_t mesh);
// Empties the city: tables, link maps, block cache, event list.
void ClearCity(RticState& state);
// The index of the first link-state entry of (mesh, level, link), -1 when absent.
int FindLinkState(RticState& state, int32_t mesh, int level, int32_t link);
// Removes the first record of the event id from the list (later ones move
// up); false when there is none.
bool RemoveEvent(RticState& state, int32_t id);
// A zeroed record appended to the list; null when it holds 100.
tagMEKTMCEVENT* AppendEvent(RticState& state);
// Mode 2 input: a TPEG data set.
int SetTpegData(RticState& state, const tagMEKTPEGDATA& data);
// A city file of the selected or given city: "<mode folder><folder><sep><name>".
std::string CityFile(const RticState& state, const tagMEKTMCCITY& city, const char* name);

}  // namespace rtic
