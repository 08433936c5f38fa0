// Stands in the shipped library for the middleware functions libguidemid does
// not export yet: it answers as a middleware that cannot start. Goes when
// libguidemid exports the names (guidejni_pending_test says when).
#include "guidejni/middleware_calls.h"

// Each answers as a middleware that never started: no view, no
// route, no position, no traffic.
namespace {
constexpr int kNotStarted = -1;
}  // namespace

#define GUIDEJNI_NOT_STARTED(name, ...) \
  int name(__VA_ARGS__) { return kNotStarted; }

GUIDEJNI_NOT_STARTED(QZMID_GetHighwayManeuverInfo, tagQHIGHWAYMANEUVERINFO**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteCityInfo, int, tagQINTLIST**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteInfo, int, tagQGUIDEROUTEINFO*)
GUIDEJNI_NOT_STARTED(QZMID_LoadGuideRoute, const char*, int*)
GUIDEJNI_NOT_STARTED(QZMID_SaveGuideRoute, int, const char*, int)
