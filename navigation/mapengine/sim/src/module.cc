// The route simulation module: its state between SIM_Init and SIM_Release,
// what the engine core asks of it and its MEK_ functions. No exception
// leaves them.
#include <memory>
#include <new>

#include "exportguard/export_guard.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_sim.h"
#include "modules/guide.h"
#include "modules/sim.h"
#include "sim/simulator.h"

namespace {
std::unique_ptr<sim::Simulator> g_sim;

// Guidance holds as many routes at most (its slots).
constexpr int32_t kHeldRoutes = 6;

// The drive's point table belongs to a route guidance holds (the guided one,
// or one kept in its slots after guidance stopped); once guidance has freed
// that route (cleared, deleted, guiding switched off) the drive ends before
// the table is read again.
bool StillHeld(const sim::Simulator& car) {
  tagMEKGUIDEPOINT* table = nullptr;
  int32_t count = 0;
  GUIDE_GetSimulateRoute(&table, &count);
  if (car.Drives(table, count)) return true;
  tagMEKROUTE* held[kHeldRoutes] = {};
  const int n = MEK_GetGuideRouteList(held, kHeldRoutes);
  for (int i = 0; i < n; ++i) {
    if (held[i] != nullptr && car.Drives(held[i]->points, held[i]->pointCount)) return true;
  }
  return false;
}
}  // namespace

int SIM_Init() {
  g_sim.reset(new (std::nothrow) sim::Simulator());
  return g_sim != nullptr ? 1 : 0;
}

void SIM_Release() { g_sim.reset(); }

int SIM_SetParam(uint32_t id, intptr_t value) { return g_sim != nullptr ? g_sim->SetParam(id, value) : 1; }

intptr_t SIM_GetParam(uint32_t id) { return g_sim != nullptr ? g_sim->GetParam(id) : 0; }

int SIM_StartSimulate(tagMEKGUIDEPOINT* table, int32_t count) {
  return g_sim != nullptr ? g_sim->Start(table, count) : 0;
}

int SIM_EndSimulate() { return g_sim != nullptr ? g_sim->End() : 0; }

MEK_API int MEK_ContinueSimulate() try { return 1; } EXPORT_GUARD(0)

MEK_API int MEK_Simulating(tagMEKLOCINFO* location, int32_t) try {
  if (g_sim == nullptr) return 0;
  if (g_sim->Simulating() && !StillHeld(*g_sim)) {
    g_sim->End();
    return 0;
  }
  return g_sim->Step(location);
} EXPORT_GUARD(0)
