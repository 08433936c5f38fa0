// Map module state, start-up, shut-down and parameters.
//
// dbdata/china/map.dat (the common module's layout/comm/map_dat_layout.h):
// the data version text (at most 100 bytes, running on past its field).
// idx/mapidx0.dat (layout/map/mesh_index_layout.h): its column and row
// counts are kept only when both are nonzero and the grid stays on the globe.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "comm/map_dat_layout.h"
#include "map/map_module.h"
#include "map/mesh_index_layout.h"
#include "map/view_objects.h"
#include "modules/map.h"

namespace mapdata {
namespace {

// Null before MAP_Init and after MAP_Release, which is why users of MapState test for null.
std::unique_ptr<MapModule> g_module;

constexpr size_t kVersionOffset = mapdatlayout::kInfoAt + mapdatlayout::kVersionTextAt;
constexpr size_t kVersionTextBytes = 100;
// Limits of the level-0 grid, in millionths of a degree.
constexpr double kEastmost = 180000000, kSouthmost = -90000000;

// Starting widths that MAP_Init copies into the parameters; MAP_SetParam with id 89 replaces the
// whole table there, never this one.
constexpr int32_t kDefaultAdvance[128] = {
    704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704,
    704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704, 704,
    320, 320, 448, 640, 576, 896, 896, 256, 320, 320, 448, 768, 256, 448, 256, 448,
    576, 576, 576, 576, 576, 576, 576, 576, 576, 576, 256, 256, 768, 768, 768, 512,
    1088, 704, 640, 704, 768, 576, 576, 768, 768, 320, 384, 640, 512, 1024, 832, 832,
    640, 832, 640, 576, 576, 768, 704, 1024, 640, 640, 640, 320, 448, 320, 768, 448,
    320, 576, 640, 512, 640, 576, 384, 640, 640, 256, 256, 576, 256, 960, 640, 640,
    640, 640, 384, 448, 384, 640, 512, 832, 512, 512, 512, 320, 256, 320, 768, 320};

// The four numbers of a version text: from its first digit, pieces cut at
// each '.', a fifth piece and what follows ignored, missing numbers 0.
void ParseVersion(const std::string& text, int32_t numbers[4]) {
  // "V 2.10.3" gives 2, 10, 3 and 0: the text before the first digit is skipped and the missing
  // fourth number stays 0.
  for (int i = 0; i < 4; ++i) numbers[i] = 0;
  size_t pos = text.find_first_of("0123456789");
  for (int i = 0; i < 4 && pos != std::string::npos && pos < text.size(); ++i) {
    size_t dot = text.find('.', pos);
    std::string piece = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    // Cut to 16 bits, so 70000 becomes 4464. Parsing stops at the first character that is not a
    // digit, and a piece without a number gives 0.
    numbers[i] = static_cast<uint16_t>(std::strtol(piece.c_str(), nullptr, 10));
    pos = dot == std::string::npos ? dot : dot + 1;
  }
}

// Any failure to open or seek returns early and leaves the version text and offset bias as they
// were.
void ReadMapVersion(MapFiles& files) {
  std::string path;
  if (!COMM_BuildPath(&path, files.root.c_str(), {"dbdata", "china", "map.dat"})) return;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return;
  char text[kVersionTextBytes + 1] = {};
  if (std::fseek(f.get(), static_cast<long>(kVersionOffset), SEEK_SET) != 0) return;
  // A short read is accepted, and the text ends at its first zero byte or at the bytes actually
  // read.
  size_t got = std::fread(text, 1, kVersionTextBytes, f.get());
  std::string version(text, strnlen(text, got));
  int32_t n[4];
  ParseVersion(version, n);
  char printed[32];
  std::snprintf(printed, sizeof printed, "V %d.%d.%04d.%04d", n[0], n[1], n[2], n[3]);
  files.versionText = printed;
  // ReadMeshIndex subtracts this first number from the block positions in the index.
  files.offsetBias = n[0];
}

// Counts that would carry the level-0 grid past 180 E or 90 S come from a
// damaged index: its edges and mesh numbers would not fit 32-bit words.
bool GridOnTheGlobe(const MapParams& p, int columns, int rows) {
  return kGridWest + p.width[0] * 1000000 * columns / 60 <= kEastmost &&
         kGridNorth - p.height[0] * 1000000 * rows / 60 >= kSouthmost;
}

// Tries each level even after one has failed, so the levels that did open stay usable; the result
// is 1 only if all opened.
int OpenIndexFiles(MapModule& m) {
  int result = 1;
  for (int level = 0; level < kLevelCount; ++level) {
    std::string name = "mapidx" + std::to_string(level) + ".dat";
    std::string path;
    if (COMM_BuildPath(&path, m.files.dataPrefix.c_str(), {"idx", name.c_str()})) {
      m.files.index[level].reset(std::fopen(path.c_str(), "rb"));
      // A second handle on the same file has a read position of its own, so seeking in one does
      // not disturb the other.
      if (level == 0) m.files.index0Second.reset(std::fopen(path.c_str(), "rb"));
    }
    if (!m.files.index[level]) {
      COMM_SetLastError(mekerr::kMapFile);
      result = 0;
    }
  }
  uint8_t grid[4];
  if (m.files.index[0] && std::fseek(m.files.index[0].get(), meshindexlayout::kGridWordsAt, SEEK_SET) == 0 &&
      std::fread(grid, 1, sizeof grid, m.files.index[0].get()) == sizeof grid) {
    bytes::Reader in(grid, sizeof grid);
    uint16_t columns, rows;
    in.u16le(&columns);
    in.u16le(&rows);
    // Otherwise the counts already in the parameters remain in force.
    if (columns != 0 && rows != 0 && GridOnTheGlobe(m.params, columns, rows)) {
      m.params.columns = columns;
      m.params.rows = rows;
    }
  }
  // Computed after the counts are settled, since both edges depend on them. A width of 30 minutes
  // and 100 columns put the east edge 30 * 1000000 * 100 / 60 = 50000000 units from kGridWest.
  m.eastEdge = kGridWest + static_cast<int32_t>(m.params.width[0] * 1000000 * m.params.columns / 60);
  m.southEdge = kGridNorth - static_cast<int32_t>(m.params.height[0] * 1000000 * m.params.rows / 60);
  for (MeshSlot& slot : m.slots) slot.Clear();
  return result;
}

// Looks at the low 32 bits as one signed word; zero and negative values make the caller keep the
// old parameter.
bool PositiveHalves(intptr_t value) { return static_cast<int32_t>(value) > 0; }

}  // namespace

MapModule* MapState() { return g_module.get(); }
int32_t MapTextMode() { return g_module ? g_module->params.textMode : 0; }
int32_t MapDataSet() { return g_module ? g_module->params.dataSet : 0; }

// Replaces the point by the stored query position only when both coordinates carry the "no
// position" value; with just one of them, the point is left as given.
void ResolveQueryPoint(int32_t* x, int32_t* y) {
  if (*x != kNoQueryPosition || *y != kNoQueryPosition || !g_module) return;
  *x = g_module->queryX;
  *y = g_module->queryY;
}

}  // namespace mapdata

using mapdata::MapModule;

// Discards any earlier module and starts from default parameters. With a null root it returns 0
// but leaves a module in place, so parameters can still be set. Otherwise the result is that of
// opening the index files.
int MAP_Init(const char* root) {
  mapdata::g_module = std::make_unique<MapModule>();
  MapModule& m = *mapdata::g_module;
  std::memcpy(m.params.advanceWidths, mapdata::kDefaultAdvance, sizeof m.params.advanceWidths);
  m.hits.reserve(mapdata::kMaxHits);
  mapdata::ResetViewObjects();
  if (root == nullptr) return 0;
  m.files.root = root;
  m.files.separator = COMM_GetPathSeparator(root);
  // The folder name is appended directly, so root has to end with its separator already.
  m.files.dataPrefix = m.files.root + "dbdata" + m.files.separator;
  m.files.resourcePrefix = m.files.root + "res" + m.files.separator;
  mapdata::ReadMapVersion(m.files);
  // Makes the first rectangle load see no change of data set unless the parameter is altered in
  // between.
  m.dataSetAtLastLoad = m.params.dataSet;
  return mapdata::OpenIndexFiles(m);
}

void MAP_SetQueryPosition(int32_t x, int32_t y) {
  MapModule* m = mapdata::MapState();
  if (m == nullptr) return;
  m->queryX = x;
  m->queryY = y;
}

int MAP_Release() {
  // Runs while the module still exists; after the reset MapState returns null.
  mapdata::ReleaseViewObjects();
  mapdata::g_module.reset();
  return 1;
}

// Returns 1 for a known id even when the value is refused and the old one kept; 0 means an unknown
// id or no module. A caller that must know whether a value took effect has to read it back.
int MAP_SetParam(uint32_t id, intptr_t value) {
  MapModule* m = mapdata::MapState();
  if (m == nullptr) return 0;
  mapdata::MapParams& p = m->params;
  const int32_t v = static_cast<int32_t>(value);
  switch (id) {
    case 0: if (mapdata::PositiveHalves(value)) p.mainView = v; return 1;
    case 1: if (mapdata::PositiveHalves(value)) p.zoomView = v; return 1;
    case 11:
      if (!mapdata::PositiveHalves(value)) return 1;
      p.labelSize = v;
      // The second size holds two 16-bit halves. As long as either is zero it counts as unset and
      // takes the label size.
      if ((p.secondSize & 0xFFFF) == 0 || (p.secondSize >> 16 & 0xFFFF) == 0) p.secondSize = v;
      return 1;
    // Copies the low 16 bits into both halves: 24 becomes 24 + 24 * 65536 = 1572888.
    case 12: if (mapdata::PositiveHalves(value)) p.pictureSize = (v & 0xFFFF) | (v & 0xFFFF) << 16; return 1;
    case 14: if (v >= 0 && v <= 2) p.labelStyle = v; return 1;
    case 15: if (v >= 0) p.pointDrawing = v; return 1;
    case 16: p.mapWord = v; return 1;
    case 33: case 50: return 1;
    case 34: if (v >= 0) p.textMode = v; return 1;
    // Cached meshes are not dropped here; the next MAP_LoadMeshesForRect notices the change and
    // empties the slots.
    case 40: if (v == 0 || v == 1) p.dataSet = v; return 1;
    case 41: if (v >= 0 && v <= 255) p.displayFlags = v; return 1;
    case 66: if (mapdata::PositiveHalves(value)) p.secondSize = v; return 1;
    // Takes effect as index records are read; meshes already in slots are not reloaded.
    case 68: if (v == 0 || v == 1) p.secondPosition = v; return 1;
    case 78: p.keepTriangles = v; return 1;
    case 87: if (v == 0 || v == 1) p.userMapOption = v; return 1;
    case 89:
      // The value is the address of a table at least as large as advanceWidths. It is copied, so
      // the caller may free its own afterwards; 0 changes nothing.
      if (value != 0) std::memcpy(p.advanceWidths, reinterpret_cast<const void*>(value), sizeof p.advanceWidths);
      return 1;
    default: return 0;
  }
}

// Gives 255 without a module and for ids not listed, among them 34 and 40, which can be set but
// are read through MapTextMode and MapDataSet. Since 255 is also a valid value for id 41, it does
// not prove an error.
intptr_t MAP_GetParam(uint32_t id) {
  constexpr intptr_t kUnknown = 255;
  MapModule* m = mapdata::MapState();
  if (m == nullptr) return kUnknown;
  const mapdata::MapParams& p = m->params;
  switch (id) {
    case 0: return p.mainView;
    case 1: return p.zoomView;
    case 11: return p.labelSize;
    case 12: return p.pictureSize;
    case 14: return p.labelStyle;
    case 15: return p.pointDrawing;
    case 16: return p.mapWord;
    case 33: return 0;
    case 41: return p.displayFlags;
    case 66: return p.secondSize;
    case 68: return p.secondPosition;
    case 78: return p.keepTriangles;
    case 87: return p.userMapOption;
    // Points into the module itself, so it is valid only until MAP_Release or another MAP_Init.
    case 89: return reinterpret_cast<intptr_t>(p.advanceWidths);
    default: return kUnknown;
  }
}
