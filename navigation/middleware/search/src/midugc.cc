// User-contributed POIs over the engine's user POI module.
#include "exportguard/export_guard.h"
#include "guidemid/midugc.h"

#include "mapengine/mapengine_ugc.h"
#include "search_results.h"

using namespace midsearch;

// Passes the version text of the user POI data to and from the engine; an engine answer other than
// 1 is kEngineFailed, and a version read back empty is kNothing.
int QZMID_GetUgcDataVerion(char* text, int, int, int) try {
  if (text == nullptr) return kBadArgument;
  if (MEK_UGC_GetDataVersion(text) != 1) return kEngineFailed;
  return text[0] == '\0' ? kNothing : kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetUgcDataVerion(const char* text, int, int) try {
  if (text == nullptr) return kBadArgument;
  return MEK_UGC_SetDataVersion(text) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)
