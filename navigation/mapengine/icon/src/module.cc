// Start, stop, parameters and folder names of the picture module.
#include <memory>

#include "comm/guarded.h"
#include "comm/paths.h"
#include "comm/versions.h"
#include "icon/icon_state.h"
#include "modules/icon.h"

namespace icon {
namespace {

// Null before ICON_Init and after ICON_Release; the entry points test State() for that. It owns
// the picture buffers, so resetting it ends the pointers handed out from them.
std::unique_ptr<IconState> g_state;

constexpr uint32_t kSizeParam = 12;
constexpr uint32_t kFlagParam = 13;
constexpr intptr_t kUnknownParam = 255;

constexpr const char* kSetNames[kResourceSets] = {
    "resc196_180", "resc400_400", "resc800_480", "ress196_180", "ress400_400", "ress800_480",
    "resh196_180", "resh400_400", "resh800_480", "resm196_180", "resm400_400", "resm800_480"};

}  // namespace

IconState* State() { return g_state.get(); }

const char* SetName(int32_t resourceSet) {
  return resourceSet >= 0 && resourceSet < kResourceSets ? kSetNames[resourceSet] : nullptr;
}

std::string SetPath(const IconState& s, const char* folder, const char* file) {
  std::string path;
  const char* set = SetName(s.resourceSet);
  if (set != nullptr) COMM_BuildPath(&path, s.root.c_str(), {"res", set, folder, file});
  return path;
}

std::string SharedPath(const IconState& s, const char* file) {
  std::string path;
  COMM_BuildPath(&path, s.root.c_str(), {"res", "resall", file});
  return path;
}

// Builds version_code_index.dat: version text V, code 3 and index 20 give V_3_20.dat. Kinds up to
// kPoiPicture lie in the resource set's folder, the later ones in resall. The path is empty
// without a map version.
std::string SinglePicturePath(const IconState& s, int32_t kind, int32_t code, int32_t index) {
  // The version text is the engine's own print of numbers: no separators.
  if (s.mapVersion.empty()) return std::string();
  const std::string name = s.mapVersion + "_" + std::to_string(code) + "_" + std::to_string(index) + ".dat";
  if (kind > kPoiPicture) return SharedPath(s, name.c_str());
  std::string path;
  const char* set = SetName(s.resourceSet);
  if (set != nullptr) COMM_BuildPath(&path, s.root.c_str(), {"res", set, name.c_str()});
  return path;
}

}  // namespace icon

using icon::g_state;

// The old state goes first, so a failed start leaves the module stopped. An unknown resource set
// or data version does not fail the start; it leaves resDirName or mapVersion empty, and the paths
// built from them come out empty.
int ICON_Init(const char* mapDataRoot, int32_t resourceSet) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    g_state.reset();
    if (mapDataRoot == nullptr) return 0;
    auto s = std::make_unique<icon::IconState>();
    s->root = mapDataRoot;
    s->resourceSet = resourceSet;
    tagMEKVERSION version{};
    if (COMM_GetDataVer(mapDataRoot, &version) == 1) s->mapVersion = version.text;
    if (const char* set = icon::SetName(resourceSet)) s->resDirName = std::string(set) + COMM_GetPathSeparator(mapDataRoot);
    g_state = std::move(s);
    return 1;
  });
}

void ICON_Release() { g_state.reset(); }

// Returns 1 for ids and values it ignores as well; 0 means the module is not started.
int ICON_SetParam(uint32_t id, intptr_t value) {
  icon::IconState* s = icon::State();
  if (s == nullptr) return 0;
  if (id == icon::kSizeParam && value > 0) {
    COMM_Guarded(kNoMemoryCode, 0, [&] {
      // Without this LoadLogos would take its early return and keep the old table.
      s->logosLoaded = false;
      icon::LoadLogos(*s);
      return 1;
    });
    // Cut to 16 bits because ICON_GetParam packs the size into both halves of a 32-bit word.
    s->iconSize = static_cast<int32_t>(value & 0xFFFF);
  } else if (id == icon::kFlagParam && value == 1) {
    s->param13 = 1;
  }
  return 1;
}

intptr_t ICON_GetParam(uint32_t id) {
  const icon::IconState* s = icon::State();
  if (s == nullptr) return icon::kUnknownParam;
  // A size of 32 comes back as 0x00200020.
  if (id == icon::kSizeParam) return intptr_t(uint32_t(s->iconSize) << 16 | uint32_t(s->iconSize));
  if (id == icon::kFlagParam) return s->param13;
  return icon::kUnknownParam;
}

// The text belongs to the state, so the pointer ends with the next ICON_Init or ICON_Release.
const char* ICON_GetResDirName() {
  const icon::IconState* s = icon::State();
  return s != nullptr ? s->resDirName.c_str() : "";
}
