// The host's switches of the POI kinds the map shows: the kinds drawn first
// and each category's on/off status, forwarded to the engine.
#include <new>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"

namespace {

constexpr int kPoiDone = 0;
constexpr int kPoiBadArgument = 1;
constexpr int kPoiNoMemory = 2;
constexpr int kPoiRefused = -1;
constexpr int kItemWords = 2;  // the kind is an item's second word

}  // namespace

int QZMID_SetDisplayPoiPriority(const int32_t* items, int count) try {
  if (items == nullptr || count <= 0) return kPoiBadArgument;
  std::vector<int32_t> kinds;
  kinds.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) kinds.push_back(items[kItemWords * i + 1]);
  return MEK_SetSpecialPoi(count, kinds.data()) == 1 ? kPoiDone : kPoiRefused;
} EXPORT_GUARD(kPoiNoMemory)

int QZMID_GetPoiCategoryShowStatus(int code, int* status) try {
  if (status == nullptr) return kPoiBadArgument;
  *status = MEK_GetPoiCategoryStatus(code);
  return kPoiDone;
} EXPORT_GUARD(kPoiRefused)

int QZMID_SetPoiCategoryShowStatus(int code, int status) try {
  return MEK_SetPoiCategoryStatus(code, status) != 0 ? kPoiDone : kPoiRefused;
} EXPORT_GUARD(kPoiRefused)
