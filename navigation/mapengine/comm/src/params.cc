// Routing of the numbered settings 0-90 to the modules that own them. Set
// calls every owner in table order with the same id and value and answers the
// last one's result; get asks exactly one owner.
#include <array>

#include "comm/common_context.h"
#include "comm/guarded.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/call_trace.h"
#include "modules/guide.h"
#include "modules/icon.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "modules/route.h"
#include "modules/rtic.h"
#include "modules/sim.h"
#include "modules/user.h"
#include "modules/view.h"
#include "modules/wrn.h"

namespace {

enum class Owner { kNone, kComm, kMap, kView, kM3d, kIcon, kRoute, kGuide, kSim, kPoi, kRtic, kUser, kWrn };

// Higher ids are refused before RouteOf is asked, since its default case would hand them to
// guidance.
constexpr uint32_t kLastId = 90;
// Id 34 fills all six places; a longer owner list needs a larger value here.
constexpr size_t kMaxSetters = 6;
// The safety alert module takes the text mode as its own system parameter 0.
constexpr int32_t kWrnTextModeParam = 0;

// The owners of one setting. Places not named in an initialiser become kNone because that is the
// enumerator with value 0, so kNone must stay first in Owner. A full list has no terminator and
// ends with the array.
struct Route {
  std::array<Owner, kMaxSetters> set{};  // in calling order, kNone-terminated
  Owner get = Owner::kNone;
};

using O = Owner;

// Maps an id to its owners. The order within set matters twice: it is the calling order, and the
// last owner's result is the one MEK_SetParam returns. The owner asked by get need not be that
// last one.
Route RouteOf(uint32_t id) {
  switch (id) {
    case 0: return {{O::kMap, O::kView, O::kGuide}, O::kMap};
    case 1: return {{O::kMap, O::kGuide}, O::kGuide};
    case 2: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 62: case 77:
      // Ids without an owner: set calls no module and get asks none, so both answer 0.
      return {};
    case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 61: case 63: case 64: case 85:
    case 86:
      return {{O::kView}, O::kView};
    case 7: case 65: case 67: case 70: case 79: return {{O::kM3d}, O::kM3d};
    // Set answers with the map's result, while get asks the 3D module.
    case 78: return {{O::kM3d, O::kMap}, O::kM3d};
    case 11: case 14: case 15: case 16: case 33: case 41: case 66: case 87: case 89:
      return {{O::kMap}, O::kMap};
    case 12: return {{O::kIcon, O::kMap}, O::kIcon};
    case 13: return {{O::kIcon}, O::kIcon};
    case 18: case 24: return {{O::kSim}, O::kSim};
    case 19: case 42: case 69: return {{O::kRtic}, O::kRtic};
    case 21: case 37: case 46: case 47: case 48: case 59: return {{O::kRoute}, O::kRoute};
    case 26: case 27: case 28: case 29: case 43: case 44: case 76: case 88:
      return {{O::kUser}, O::kUser};
    // The safety alert module can be set here but not read back: get asks the common module, and
    // the result of set is guidance's.
    case 34: return {{O::kWrn, O::kComm, O::kMap, O::kPoi, O::kRoute, O::kGuide}, O::kComm};
    case 39: return {{O::kView, O::kGuide}, O::kView};
    case 40: case 68: return {{O::kComm, O::kMap, O::kPoi, O::kRoute, O::kGuide}, O::kComm};
    case 72: case 73: case 74: case 75: return {{O::kPoi}, O::kPoi};
    // Ids up to 90 with no case of their own, such as 17, 20 and 22, belong to guidance. An id
    // added without a case lands here too.
    default: return {{O::kGuide}, O::kGuide};
  }
}

// Modules receive the engine-wide id unchanged, so each must know these numbers; the safety alert
// module is the exception.
int SetOne(Owner owner, uint32_t id, intptr_t value) {
  switch (owner) {
    case O::kComm: return TRACED_CALL(COMM_SetParam, id, value);
    case O::kMap: return TRACED_CALL(MAP_SetParam, id, value);
    case O::kView: return TRACED_CALL(VIEW_SetParam, id, value);
    case O::kM3d: return TRACED_CALL(M3D_SetParam, id, value);
    case O::kIcon: return TRACED_CALL(ICON_SetParam, id, value);
    case O::kRoute: return TRACED_CALL(ROUTE_SetParam, id, value);
    case O::kGuide: return TRACED_CALL(GUIDE_SetParam, id, value);
    case O::kSim: return TRACED_CALL(SIM_SetParam, id, value);
    case O::kPoi: return TRACED_CALL(POI_SetParam, id, value);
    case O::kRtic: return TRACED_CALL(RTIC_SetParam, id, value);
    case O::kUser: return TRACED_CALL(USER_SetParam, id, value);
    case O::kWrn: return TRACED_CALL(WRN_SetSystemParam, kWrnTextModeParam, value);
    case O::kNone: break;  // MEK_SetParam stops at the first kNone: never called with it
  }
  return 0;
}

// The code an owner's allocation failure leaves in the last-error word.
uint32_t MemoryCodeOf(Owner owner) {
  switch (owner) {
    case O::kMap: case O::kM3d: case O::kRtic: return mekerr::kMapMemory;
    case O::kRoute: return mekerr::kRouteMemory;
    case O::kGuide: return mekerr::kGuideMemory;
    case O::kPoi: return mekerr::kPoiMemory;
    case O::kUser: return mekerr::kUserMemory;
    // The common, view, icon, simulation and safety alert modules have no code of their own here
    // and share the general one.
    default: return kNoMemoryCode;
  }
}

// RouteOf never names kWrn as the owner for get, so the break below is reached only through kNone.
intptr_t GetOne(Owner owner, uint32_t id) {
  switch (owner) {
    case O::kComm: return TRACED_CALL(COMM_GetParam, id);
    case O::kMap: return TRACED_CALL(MAP_GetParam, id);
    case O::kView: return TRACED_CALL(VIEW_GetParam, id);
    case O::kM3d: return TRACED_CALL(M3D_GetParam, id);
    case O::kIcon: return TRACED_CALL(ICON_GetParam, id);
    case O::kRoute: return TRACED_CALL(ROUTE_GetParam, id);
    case O::kGuide: return TRACED_CALL(GUIDE_GetParam, id);
    case O::kSim: return TRACED_CALL(SIM_GetParam, id);
    case O::kPoi: return TRACED_CALL(POI_GetParam, id);
    case O::kRtic: return TRACED_CALL(RTIC_GetParam, id);
    case O::kUser: return TRACED_CALL(USER_GetParam, id);
    case O::kWrn: case O::kNone: break;
  }
  return 0;
}

}  // namespace

int MEK_SetParam(uint32_t id, intptr_t value) try {
  if (id > kLastId) return 0;
  // Stays 0 when the id has no owner, so a caller cannot tell that case from an owner that
  // answered 0.
  int result = 0;
  for (Owner owner : RouteOf(id).set) {
    if (owner == O::kNone) break;
    // Each owner is guarded separately: one that runs out of memory counts as 0 and leaves its own
    // error code, and the owners after it still receive the value. The result is overwritten in
    // each round, so for id 0 a failure in map or view does not show if guidance succeeds.
    result = COMM_Guarded(MemoryCodeOf(owner), 0, [&] { return SetOne(owner, id, value); });
  }
  return result;
} EXPORT_GUARD(0)

intptr_t MEK_GetParam(uint32_t id) try {
  if (id > kLastId) return 0;
  // Only one module is asked, so where several owners hold the value, a difference between them
  // does not show here.
  return GetOne(RouteOf(id).get, id);
} EXPORT_GUARD(0)
