// Life cycle, parameters, folders, the city index and city selection.
#include <algorithm>
#include <cstring>
#include <new>

#include "bytes/bytes.h"
#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "modules/map.h"
#include "modules/route.h"
#include "modules/rtic.h"
#include "rtic/bodies.h"
#include "rtic/rtic_state.h"

namespace rtic {
namespace {

// Owns the module's single state object, which RTIC_Init creates, RTIC_TrafficFinal destroys and
// the other sources reach through State(). The parameters set display, mode and route use; the
// mode picks the folder from which the city index and the city files are read. Selecting a city
// drops the previous one, loads the index if needed, opens the link maps and then reads the tables
// that the mode works with. Without a state the city calls return 0.
constexpr const char* kModeFolders[] = {"gtmc", "ctmc", "tpeg"};
constexpr const char* kDataFolder = "tmcdata";
// Upper limit of what RTIC_GetCityMesh writes, so the caller's array needs room for 128 numbers.
constexpr size_t kMaxCityMeshes = 128;
constexpr size_t kCityMeshCountOffset = 112;
// Cities match on the code without its last two digits: 12345 is looked up as 123.
constexpr int32_t kCityCodeDivisor = 100;
constexpr uint32_t kRouteTrafficParam = 46;  // the route search reads traffic

std::unique_ptr<RticState>& Holder() {
  static std::unique_ptr<RticState> state;
  return state;
}

// Must run again after root, separator or mode changes, since both folders are derived from them.
// Root is joined without a separator, so it has to end with one: "/map/" in mode 0 gives
// "/map/tmc/gtmc/".
void SetFolders(RticState& state) {
  const std::string base = state.root + "tmc" + state.separator;
  state.modeFolder = base + kModeFolders[state.mode] + state.separator;
  state.dataFolder = base + kDataFolder + state.separator;
}

// The last error is set here when the file does not open; a failed read is reported through the
// result alone.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* data) {
  auto file = comm::DataFile::Open(path);
  if (!file) {
    COMM_SetLastError(mekerr::kMapFile);
    return false;
  }
  return file->ReadAll(comm::DataFile::kMaxRead, data);
}

// Returns the number of usable cities. 0 can mean a failed load or an index without usable cities,
// and cityTableLoaded tells the two apart.
int LoadCityIndex(RticState& state) {
  state.cities.clear();
  state.cityTableLoaded = false;
  std::vector<uint8_t> data;
  if (!ReadWhole(state.modeFolder + "cityidx.dat", &data)) return 0;
  CityIndex index;
  if (!ParseCityIndex(data, &index)) return 0;
  state.eightByteHeaders = index.eightByteHeaders;
  std::vector<tagMEKTMCCITY> usable;  // made whole before the state takes it
  for (const tagMEKTMCCITY& city : index.cities) {
    // The folder name comes from the index file and becomes part of a path, so a city whose name
    // the check refuses is left out. The name field may fill its array without a terminator, hence
    // strnlen.
    if (!COMM_IsSafeFolderName(city.folder, strnlen(city.folder, sizeof city.folder))) continue;
    // A city counts as usable when its location file opens; the handle is closed again at once.
    if (comm::DataFile::Open(CityFile(state, city, "tmcloc.dat"))) usable.push_back(city);
  }
  state.cities = std::move(usable);
  state.cityTableLoaded = true;
  return int(state.cities.size());
}

// Codes from -99 to 99 divide to 0 and find no city. Through SelectCity, which clears first, such
// a code closes the current city.
int FindCity(const RticState& state, int32_t code) {
  const int32_t wanted = code / kCityCodeDivisor;
  if (wanted == 0) return -1;  // unused code slots hold 0: -1 closes, never matches one
  for (size_t i = 0; i < state.cities.size(); ++i)
    for (int32_t c : state.cities[i].codes)
      if (c == wanted) return int(i);
  return -1;
}

bool OpenLinkMaps(RticState& state, const tagMEKTMCCITY& city) {
  // Closes all old maps first, so that maps of two cities are never mixed.
  for (auto& map : state.linkMaps) map.reset();
  for (int level = 0; level < kLinkMapLevels; ++level) {
    const std::string name = "tmcmap" + std::to_string(level) + ".dat";
    state.linkMaps[size_t(level)] = comm::DataFile::Open(CityFile(state, city, name.c_str()));
    if (!state.linkMaps[size_t(level)]) {
      COMM_SetLastError(mekerr::kMapFile);
      return false;
    }
  }
  return true;
}

// The location table is required. The link table and the upper levels are extras: without them the
// city still loads, and lookups that need them find nothing.
bool LoadLocationCity(RticState& state, const tagMEKTMCCITY& city) {
  std::vector<uint8_t> data;
  if (!ReadWhole(CityFile(state, city, "tmcloc.dat"), &data) || !ParseLocationTable(data, &state.locations)) return false;
  // The upper levels are built when the route search reads traffic; with that parameter at 0 at
  // selection time they stay empty until a city is selected again with it on.
  if (ReadWhole(CityFile(state, city, "tmclocex.dat"), &data) &&
      ParseLinkTable(data, state.locations.size(), &state.linkTable) && ROUTE_GetParam(kRouteTrafficParam) != 0) {
    int32_t columns = 0, rows = 0, east = 0, south = 0;
    MAP_GetLevel0Grid(&columns, &rows, &east, &south);
    try {
      BuildLevelLinks(state.linkTable, columns, &state.level1Links, &state.level2Links);
    } catch (const std::bad_alloc&) {
      state.level1Links = LevelLinks{};  // the city goes on without the upper levels
      state.level2Links = LevelLinks{};
    }
  }
  return true;
}

bool LoadLinkStateCity(RticState& state, const tagMEKTMCCITY& city) {
  std::vector<uint8_t> data;
  return ReadWhole(CityFile(state, city, "tmcloc.dat"), &data) && ParseLinkStateTable(data, &state.linkStates);
}

int SelectCity(RticState& state, int32_t code) {
  // Clearing comes first, so even a code that matches no city closes the one selected before.
  ClearCity(state);
  SetFolders(state);
  if (!state.cityTableLoaded && LoadCityIndex(state) == 0) return 0;
  const int city = FindCity(state, code);
  if (city < 0) return 0;
  state.selectedCity = city;
  const tagMEKTMCCITY& record = state.cities[size_t(city)];
  if (!OpenLinkMaps(state, record)) return 0;
  return state.mode == kLocationMode ? LoadLocationCity(state, record) : LoadLinkStateCity(state, record);
}

}  // namespace

// Null before RTIC_Init and after RTIC_TrafficFinal, so callers test it before use.
RticState* State() { return Holder().get(); }

std::string CityFile(const RticState& state, const tagMEKTMCCITY& city, const char* name) {
  return state.modeFolder + std::string(city.folder, strnlen(city.folder, sizeof city.folder)) + state.separator +
         name;
}

// Drops what belongs to the selected city, together with the TPEG store and the events, and keeps
// the city list, folders and parameters.
void ClearCity(RticState& state) {
  for (auto& map : state.linkMaps) map.reset();
  state.blocks.Clear();
  state.locations.clear();
  state.linkTable = LinkTable{};
  state.level1Links = LevelLinks{};
  state.level2Links = LevelLinks{};
  state.linkStates = LinkStateTable{};
  // Empties the store but keeps the object allocated.
  if (state.tpeg) *state.tpeg = TpegStore{};
  // The remembered index points into the mesh lists just dropped; left in place, FindMesh would
  // return it for the next city's lists.
  state.meshSearch = {};
  state.eventCount = 0;
  state.events.fill(tagMEKTMCEVENT{});
  state.selectedCity = -1;
}

// Binary search in an ascending mesh list, with the last hit remembered per table because lookups
// tend to repeat a mesh. Whoever replaces a list must reset meshSearch, as a remembered index is
// not compared with the list again. Misses are not remembered.
int FindMesh(RticState& state, MeshTable table, const std::vector<int32_t>& meshes, int32_t mesh) {
  if (meshes.empty() || mesh < meshes.front() || mesh > meshes.back()) return -1;
  if (state.meshSearch.table == int32_t(table) && state.meshSearch.mesh == mesh) return state.meshSearch.index;
  auto it = std::lower_bound(meshes.begin(), meshes.end(), mesh);
  if (it == meshes.end() || *it != mesh) return -1;
  state.meshSearch = {int32_t(table), mesh, int32_t(it - meshes.begin())};
  return state.meshSearch.index;
}

}  // namespace rtic

using rtic::RticState;

// Builds the new state completely before it replaces an earlier one, which is destroyed with its
// city and caches. A null root is treated as an empty path.
int RTIC_Init(const char* mapDataRoot) {
  auto state = std::make_unique<RticState>();
  state->root = mapDataRoot ? mapDataRoot : "";
  state->separator = COMM_GetPathSeparator(state->root.c_str());
  rtic::SetFolders(*state);
  state->lineStore = rtic::MakeLineStore();
  rtic::Holder() = std::move(state);
  return 1;
}

int RTIC_TrafficFinal() {
  rtic::Holder().reset();
  return 1;
}

// Returns 1 in every case, also for unknown ids and refused values, so the result does not show
// whether a setting took effect.
int RTIC_SetParam(uint32_t id, intptr_t value) {
  RticState* state = rtic::State();
  if (state == nullptr) return 1;
  if (id == rtic::kDisplayParam) {
    state->flags = value != 0 ? uint8_t(state->flags | rtic::kDisplayFlag) : uint8_t(state->flags & ~rtic::kDisplayFlag);
  } else if (id == rtic::kModeParam && value >= rtic::kLocationMode && value <= rtic::kTpegMode) {
    state->mode = int8_t(value);
    rtic::SetFolders(*state);
  } else if (id == rtic::kRouteOnlyParam && (value == 0 || value == 1)) {
    state->routeOnly = int32_t(value);
  }
  return 1;
}

intptr_t RTIC_GetParam(uint32_t id) {
  const RticState* state = rtic::State();
  if (state == nullptr) return rtic::kUnknownParam;
  if (id == rtic::kDisplayParam) return state->displayOn() ? 1 : 0;
  if (id == rtic::kModeParam) return state->mode;
  if (id == rtic::kRouteOnlyParam) return state->routeOnly;
  return rtic::kUnknownParam;
}

// Reads the index anew on each call. The array handed out belongs to the state and becomes invalid
// when the index is loaded again or the module ends.
int RTIC_TmcCityInfo(tagMEKTMCCITY** cities) {
  RticState* state = rtic::State();
  if (state == nullptr) return 0;
  const int count = COMM_Guarded(mekerr::kMapMemory, 0, [&] { return rtic::LoadCityIndex(*state); });
  if (cities != nullptr) *cities = state->cities.empty() ? nullptr : state->cities.data();
  return count;
}

int RTIC_TmcSelectCityDir(int32_t code) {
  RticState* state = rtic::State();
  if (state == nullptr || state->mode == rtic::kTpegMode) return 0;
  // Running out of memory needs a value of its own, since 0 already stands for an ordinary failed
  // selection, and it is the case that must also clear the city.
  constexpr int kRanOut = -1;
  const int selected = COMM_Guarded(mekerr::kMapMemory, kRanOut, [&] { return rtic::SelectCity(*state, code); });
  if (selected != kRanOut) return selected;
  rtic::ClearCity(*state);  // no city stays half loaded
  return 0;
}

// Reads the mesh numbers straight from the city's location file, so the city need not be selected
// and the current one stays untouched. On failure count is left as it was.
int RTIC_GetCityMesh(int32_t code, int32_t* meshes, int32_t* count) {
  RticState* state = rtic::State();
  if (state == nullptr || meshes == nullptr || count == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] {
    if (!state->cityTableLoaded && rtic::LoadCityIndex(*state) == 0) return 0;
    const int city = rtic::FindCity(*state, code);
    if (city < 0) return 0;
    auto file = comm::DataFile::Open(rtic::CityFile(*state, state->cities[size_t(city)], "tmcloc.dat"));
    std::vector<uint8_t> stored;
    if (!file || !file->ReadAt(rtic::kCityMeshCountOffset, 4, &stored)) return 0;
    bytes::Reader head(stored.data(), stored.size());
    uint32_t stated = 0;
    head.u32le(&stated);
    const size_t wanted = std::min<size_t>(stated, rtic::kMaxCityMeshes);
    // Trusts the file size over the stated count: a file of 136 bytes that states 10 meshes gives
    // (136 - 112 - 4) / 4 = 5. The subtraction relies on the read above, which needs at least 116
    // bytes.
    const size_t present = std::min<size_t>(wanted, (file->size() - rtic::kCityMeshCountOffset - 4) / 4);
    std::vector<uint8_t> numbers;
    // With no numbers present the read is skipped, and the call succeeds with a count of 0.
    if (present > 0 && !file->ReadAt(rtic::kCityMeshCountOffset + 4, 4 * present, &numbers)) return 0;
    bytes::Reader in(numbers.data(), numbers.size());
    for (size_t i = 0; i < present; ++i) in.i32le(&meshes[i]);
    *count = int32_t(present);
    return 1;
  });
}
