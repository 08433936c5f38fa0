// The host's direct calls into the positioning module: its parameters, the
// car position it starts from and the position it holds.
#include "exportguard/export_guard.h"
#include "guidemid/midloc.h"
#include "mapengine/mapengine_loc.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr int kDone = 0;
constexpr int kBadArgument = 1;
constexpr int kRefused = -1;
constexpr int kFirstParam = 1;
constexpr int kLastParam = 4;
constexpr int32_t kHeadingScale = 100;  // the module's heading is in 1/100 degree

bool ModuleParam(int id) { return id >= kFirstParam && id <= kLastParam; }

}  // namespace

int QZMID_GetLocParam(int id, int* value) try {
  if (value == nullptr) return kBadArgument;
  *value = ModuleParam(id) ? MEK_LOC_GetParam(id) : 0;
  return *value > 0 ? kDone : kRefused;
} EXPORT_GUARD(kRefused)

int QZMID_SetLocParam(int id, int value) try {
  if (!ModuleParam(id)) return kRefused;
  return MEK_LOC_SetParam(id, value) > 0 ? kDone : kRefused;
} EXPORT_GUARD(kRefused)

int QZMID_SetLocCarPos(const int* position) try {
  if (position == nullptr) return kBadArgument;
  const tagMEKCARPOS car{position[0], position[1], position[2], position[3]};
  return MEK_LOC_SetCarPos(&car) > 0 ? kDone : kRefused;
} EXPORT_GUARD(kRefused)

void QZMID_GetLocInfo(int* position) try {
  if (position == nullptr) return;
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  position[0] = location.x;
  position[1] = location.y;
  position[2] = location.heading / kHeadingScale;
} EXPORT_GUARD_VOID()
