// Version records of the POI data and the user POI folder.
#include "exportguard/export_guard.h"
#include "guidemid/midarea.h"

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "search_results.h"

using namespace midsearch;

// Reads version records from the map engine and sets the folder of the user POIs, with the
// engine's answers turned into result codes.
int QZMID_GetPoiIndexVersion(const char* path, tagMEKVERSION* version) try {
  if (path == nullptr || version == nullptr) return kBadArgument;
  return MEK_POI_GetIndexVersion(path, version) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetDataVerByAdaCode(int code, tagMEKVERSION* version) try {
  if (version == nullptr) return kBadArgument;
  // Read into a local record first, so the caller's record keeps its content when the engine has
  // nothing for the code.
  tagMEKVERSION read{};
  if (MEK_GetDataVerByAdaCode(code, &read) != 1) return kNothing;
  *version = read;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetUserPOIVersion(tagMEKVERSION* version) try {
  if (version == nullptr) return kBadArgument;
  tagMEKVERSION read{};
  // Without user data the caller's record stays as it was and the answer is still kOk, so a caller
  // that must tell the two apart clears the record first.
  if (MEK_GetUserDataVersion(&read) > 0) *version = read;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetUserPOIPath(const char* path) try {
  if (path == nullptr) return kBadArgument;
  return MEK_ResetUserPoiPath(path, 0, 0, 0) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)
