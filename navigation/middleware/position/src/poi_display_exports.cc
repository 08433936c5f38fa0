// The host's switches of the POI kinds the map shows: the kinds drawn first
// and each category's on/off status, forwarded to the engine.
#include <new>
#include <vector>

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

int QZMID_SetDisplayPoiPriority(const int32_t* items, int count) {
  if (items == nullptr || count <= 0) return kPoiBadArgument;
  std::vector<int32_t> kinds;
  try {
    kinds.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return kPoiNoMemory;
  }
  for (int i = 0; i < count; ++i) kinds.push_back(items[kItemWords * i + 1]);
  return MEK_SetSpecialPoi(count, kinds.data()) == 1 ? kPoiDone : kPoiRefused;
}

int QZMID_GetPoiCategoryShowStatus(int code, int* status) {
  if (status == nullptr) return kPoiBadArgument;
  *status = MEK_GetPoiCategoryStatus(code);
  return kPoiDone;
}

int QZMID_SetPoiCategoryShowStatus(int code, int status) {
  return MEK_SetPoiCategoryStatus(code, status) != 0 ? kPoiDone : kPoiRefused;
}
