// The POI module started alone, without the middleware's start-up.
#include "exportguard/export_guard.h"
#include "guidemid/midarea.h"
#include "guidemid/midcategory.h"
#include "guidemid/midpoi_net.h"
#include "guidemid/midpoi_search.h"
#include "mapengine/mapengine.h"
#include "poi_results.h"
#include "search_results.h"

using namespace midsearch;

namespace {
// Read by the start-up and the search on the host's thread only.
int32_t g_standAlone = 0;
}  // namespace

int32_t MidPoi_IsStandAlone(void) { return g_standAlone; }

int QZMID_InitPOI(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) try {
  if (mapDataRoot == nullptr || poiDataRoot == nullptr || userFolder == nullptr) return kBadArgument;
  ClearPoiResults();
  MEK_POI_Init(mapDataRoot, poiDataRoot, userFolder);
  g_standAlone = 1;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_UninitPOI() try {
  MidPoi_Cleanup();
  MidPoiNet_Cleanup();
  MidArea_Cleanup();
  MidCategory_Cleanup();
  MEK_POI_Uninit();
  g_standAlone = 0;
  return kOk;
} EXPORT_GUARD(kNoMemory)
