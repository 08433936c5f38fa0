// The guidance module: its state between GUIDE_Init and GUIDE_Release and
// what the other engine modules ask of it (modules/guide.h).
#include <string>

#include "guide/guidance.h"
#include "guide/map_views.h"
#include "guide/module_root.h"
#include "modules/guide.h"
#include "modules/sim.h"

namespace {
constexpr uint32_t kSimulatingParam = 18;
// Set by GUIDE_Init and handed out by reference, so a later init changes what holders of that
// reference see.
std::string g_root;
}  // namespace

namespace guide {
const std::string& ModuleRoot() { return g_root; }
}  // namespace guide

// The try block spans the whole function, so an exception, such as one from copying the path,
// becomes a 0 result instead of reaching the caller. A null path is stored as an empty root.
int GUIDE_Init(const char* mapDataRoot) try {
  g_root = mapDataRoot != nullptr ? mapDataRoot : "";
  if (!guide::CreateState()) return 0;
  // The hooks belong to the state, so they can be set only once it has been created.
  guide::State()->SetJunctionViewHooks(guide::ZoomViewHooks());
  return 1;
} catch (...) {
  return 0;
}

// Drops the guidance state but leaves the root path in place.
void GUIDE_Release() { guide::DropState(); }

namespace guide {

// The simulating flag is refreshed before each fix is processed, so the fix is handled under the
// current mode. Without a state the fix is ignored and 0 returned.
int TakeFix(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  Guidance* g = State();
  if (g == nullptr) return 0;
  g->SetSimulating(SIM_GetParam(kSimulatingParam) != 0);
  return g->SetLocInfo(location, gps);
}

}  // namespace guide

void GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) { guide::TakeFix(location, gps); }

// Like the other calls here, it answers 0 when there is no state.
int GUIDE_SetParam(uint32_t id, intptr_t value) {
  guide::Guidance* g = guide::State();
  return g != nullptr ? g->SetParam(id, value) : 0;
}

intptr_t GUIDE_GetParam(uint32_t id) {
  const guide::Guidance* g = guide::State();
  return g != nullptr ? g->GetParam(id) : 0;
}

int GUIDE_ResetGuideState() {
  guide::Guidance* g = guide::State();
  return g != nullptr ? g->Restart(0) : 0;
}

// Hands out the route's own point array, not a copy, so the caller must not free it. Either output
// may be null; when no route is being guided, those given are set to null and 0.
int GUIDE_GetSimulateRoute(tagMEKGUIDEPOINT** table, int32_t* count) {
  const guide::Guidance* g = guide::State();
  tagMEKROUTE* route = g != nullptr && g->Guiding() ? g->Current() : nullptr;
  if (table != nullptr) *table = route != nullptr ? route->points : nullptr;
  if (count != nullptr) *count = route != nullptr ? route->pointCount : 0;
  return route != nullptr ? 1 : 0;
}

void GUIDE_StoreLocInfo(const tagMEKLOCINFO* location) {
  guide::Guidance* g = guide::State();
  if (g != nullptr) g->StoreLocInfo(location);
}

int32_t GUIDE_GetCurGuideRoadId() {
  const guide::Guidance* g = guide::State();
  return g != nullptr ? g->CurrentGuideRoadId() : 0;
}

int32_t GUIDE_GetCurWidthClass() {
  const guide::Guidance* g = guide::State();
  return g != nullptr ? g->CurrentWidthClass() : 0;
}
