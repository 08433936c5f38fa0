// Services on the route files for other callers: the cities a route passes,
// a route link's road id, and the link list of a route mesh.
#include <new>

#include "comm/last_error.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "route/errors.h"
#include "route/plan.h"
#include "route/road_services.h"
#include "route/route_tables.h"

namespace {

// A point's admin code. The map module answers 0 with its memory code when it
// runs out of memory: the list is then refused rather than made without the
// point's city.
uint32_t AdminCodeOf(const tagMEKBINDROAD& point) {
  // A memory code left by an earlier call would look like a failure of this one, so the last error
  // is set aside and zeroed first. It is put back on the normal way out. On the throw it is not,
  // and the catch in ROUTE_GetRoutePathCityList sets the memory code.
  const uint32_t before = COMM_GetLastError();
  COMM_SetLastError(0);
  const int32_t code = MEK_GetAdmincodeEx(point.x, point.y, nullptr);
  if (code == 0 && COMM_GetLastError() == mekerr::kMapMemory) throw std::bad_alloc();
  COMM_SetLastError(before);
  return static_cast<uint32_t>(code);
}

}  // namespace

int32_t ROUTE_GetRoutePathCityList(const tagMEKBINDROAD* journey, int32_t count, const uint32_t** cities) {
  if (cities != nullptr) *cities = nullptr;
  route::RouteModule* m = route::Module();
  if (m == nullptr || journey == nullptr || cities == nullptr || count < route::kMinJourney ||
      count > route::kJourneySlots) {
    return 0;
  }
  try {
    std::vector<uint32_t> codes;
    for (int32_t i = 0; i < count; ++i) {
      // A point with a zero or negative coordinate adds no code, so its neighbours become a pair
      // for ReadCitiesBetween: with the second of three points left out, the cities between the
      // first and the third are looked up.
      if (journey[i].x > 0 && journey[i].y > 0) codes.push_back(AdminCodeOf(journey[i]));
    }
    // The result lives in the module's cityList, so the caller gets a pointer it does not own, and
    // the next call writes over what it points to.
    const size_t n = route::ReadCitiesBetween(m->root, codes, &m->cityList);
    if (n == 0) return 0;
    *cities = m->cityList.data();
    return static_cast<int32_t>(n);
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

uint32_t ROUTE_ReadLinkRecordWrap(int32_t meshNo, int32_t linkPosition) {
  route::RouteModule* m = route::Module();
  if (m == nullptr || meshNo == 0 || linkPosition <= 0) return 0;
  try {
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    // LoadBlock leaves found at the block's first mesh when the requested one is not in it, so the
    // mesh number is compared before the mesh is used.
    if (m->files.LoadBlock(0, meshNo, false, &meshes, &found) == 0 || meshes[found].mesh != meshNo) return 0;
    const route::RouteMesh& mesh = meshes[found];
    const auto position = static_cast<uint32_t>(linkPosition);
    return mesh.HasLink(position) ? mesh.LinkAt(position).id : 0;
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

int ROUTE_GetLinkRoadList(int level, int32_t meshNo, int32_t* linkCount, int32_t* secondCount, const uint16_t** list) {
  if (linkCount != nullptr) *linkCount = 0;
  if (secondCount != nullptr) *secondCount = 0;
  if (list != nullptr) *list = nullptr;
  route::RouteModule* m = route::Module();
  if (m == nullptr || level < 0 || level >= route::kLevelCount || linkCount == nullptr || secondCount == nullptr ||
      list == nullptr) {
    return 0;
  }
  try {
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    // Asks for the down lengths as well, because secondCount is their number plus one.
    if (m->files.LoadBlock(level, meshNo, true, &meshes, &found) == 0 || meshes[found].mesh != meshNo) return 0;
    const route::RouteMesh& mesh = meshes[found];
    m->linkRoadList.clear();
    // The sum is cut to 16 bits: a value of 0xFFFF comes out as 0.
    for (const route::Link& l : mesh.links) m->linkRoadList.push_back(static_cast<uint16_t>(l.value + 1));
    *linkCount = static_cast<int32_t>(mesh.links.size());
    *secondCount = static_cast<int32_t>(mesh.downLengths.size() + 1);
    *list = m->linkRoadList.data();
    return 1;
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

int32_t MEK_GetRoutePathCityList(const tagMEKBINDROAD* journey, int32_t count, const uint32_t** cities) try {
  return ROUTE_GetRoutePathCityList(journey, count, cities);
} EXPORT_GUARD(0)
