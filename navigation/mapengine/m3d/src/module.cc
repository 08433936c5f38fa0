// Start, stop, parameters and folder names of the 3D module.
#include <memory>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "comm/versions.h"
#include "m3d/m3d_state.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/view.h"

namespace m3d {
namespace {

// One instance serves the whole module: null until M3D_Init stores it and again after M3D_Release,
// and either call ends the life of pointers taken from State().
std::unique_ptr<M3dState> g_state;

constexpr intptr_t kUnknownParam = 255;
constexpr const char* kDetailFolders[kDetailTypes] = {"datas", "datam", "datah", "datam1", "datam2"};

std::unique_ptr<comm::DataFile> OpenUnder(const std::string& root, std::initializer_list<const char*> names) {
  std::string path;
  if (!COMM_BuildPath(&path, root.c_str(), names)) return nullptr;
  return comm::DataFile::Open(path);
}

}  // namespace

M3dState* State() { return g_state.get(); }

// Callers read an empty result as no file. The detailDirName check also keeps the array index in
// range, since SelectDetailSet fills that name only for a valid type.
std::string DetailFilePath(const M3dState& s, std::initializer_list<const char*> names) {
  std::string path;
  if (s.detailDirName.empty()) return path;
  std::string base;
  if (!COMM_BuildPath(&base, s.root.c_str(), {"3ddata", kDetailFolders[s.detailType], ""})) return path;
  COMM_BuildPath(&path, base.c_str(), names);
  return path;
}

// An out-of-range type leaves the folder name empty and both indexes closed. The name must be set
// before the loop, because DetailFilePath returns an empty path without it.
void SelectDetailSet(M3dState& s, int32_t detailType) {
  s.detailType = detailType;
  s.detailDirName.clear();
  s.index[0].reset();
  s.index[1].reset();
  if (detailType < 0 || detailType >= kDetailTypes) return;
  s.detailDirName = std::string(kDetailFolders[detailType]) + s.separator;
  for (int set = 0; set < 2; ++set) {
    const std::string path = DetailFilePath(s, {"idx", set == 0 ? "3didx0.dat" : "3didx1.dat"});
    if (!path.empty()) s.index[set] = comm::DataFile::Open(path);
  }
}

}  // namespace m3d

using m3d::g_state;

// Returns 1 when mapidx0.dat opened, but a 0 can still leave the module running with the other
// files. The new state is stored last, so running out of memory on the way leaves it stopped.
int M3D_Init(const char* mapDataRoot, int32_t detailSet) {
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] {
    g_state.reset();
    if (mapDataRoot == nullptr) return 0;
    auto s = std::make_unique<m3d::M3dState>();
    s->root = mapDataRoot;
    s->separator = COMM_GetPathSeparator(mapDataRoot);
    s->arena = m3d::ObjectArena(MAP_GetObjectBuffer());  // the map module starts first
    m3d::SelectDetailSet(*s, detailSet);
    s->meshIndex = m3d::OpenUnder(s->root, {"dbdata", "idx", "mapidx0.dat"});
    s->objectIndexFile = m3d::OpenUnder(s->root, {"res", "res3d", "3dobjectidx.dat"});
    s->objectTables = m3d::OpenUnder(s->root, {"res", "res3d", "3dobject2.dat"});
    // An index that does not parse is closed, so a null file is the single test ReadIndexedObject
    // needs before using it.
    if (s->objectIndexFile != nullptr && !m3d::ReadObjectIndex(*s->objectIndexFile, &s->objectIndex))
      s->objectIndexFile.reset();
    tagMEKVERSION version{};
    if (COMM_GetDataVer(mapDataRoot, &version) == 1) s->mapVersion = version.text;
    const int opened = s->meshIndex != nullptr ? 1 : 0;
    g_state = std::move(s);
    return opened;
  });
}

void M3D_Release() { g_state.reset(); }

// The result tells whether the id is known, not whether the value was taken: setting the display
// mode to 5 returns 1 and changes nothing.
int M3D_SetParam(uint32_t id, intptr_t value) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr) return 0;
  switch (id) {
    case m3d::kSwitchParam:
      if (value == 0 || value == 1) s->switch3D = int32_t(value);
      return 1;
    // Accepted without effect, since M3D_GetParam works this one out from the main view.
    case m3d::kStepParam:
      return 1;
    case m3d::kDisplayModeParam:
      if (value >= 0 && value <= 2) s->displayMode = int32_t(value);
      return 1;
    case m3d::kModelParam:
      if (value == 0 || value == 1) s->modelSwitch = int32_t(value);
      return 1;
    case m3d::kTriangleParam:
      s->triangleOutput = uint8_t(value);
      return 1;
    case m3d::kCentreBuildingParam:
      s->centreBuilding = int16_t(value);
      return 1;
    default:
      return 0;
  }
}

intptr_t M3D_GetParam(uint32_t id) {
  const m3d::M3dState* s = m3d::State();
  if (s == nullptr) return m3d::kUnknownParam;
  switch (id) {
    case m3d::kSwitchParam: return s->switch3D;
    case m3d::kStepParam: return M3D_HasViewData(VIEW_GetMainMapObject());  // read only
    case m3d::kDisplayModeParam: return s->displayMode;
    case m3d::kModelParam: return s->modelSwitch;
    case m3d::kTriangleParam: return s->triangleOutput;
    case m3d::kCentreBuildingParam: return s->centreBuilding;
    default: return m3d::kUnknownParam;
  }
}

// Points into the state's own string, so it lasts only until the next detail set change, start or
// release.
const char* M3D_GetDetailDirName() {
  const m3d::M3dState* s = m3d::State();
  return s != nullptr ? s->detailDirName.c_str() : "";
}
