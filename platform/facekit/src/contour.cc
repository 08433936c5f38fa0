// Contour detection: the contour points placed from the facial parts.
#include <algorithm>
#include <new>

#include "kit_internal.h"

extern "C" {

// Null covers both an injected failure, whose status is dropped, and a failed allocation, since
// the nothrow form returns null instead of throwing.
HCONTOUR OKAO_CT_CreateHandle(void) {
  int status;
  if (facekit::InjectedFailure("OKAO_CT_CreateHandle", &status)) return nullptr;
  return new (std::nothrow) OkaoCtHandle;
}

int OKAO_CT_DeleteHandle(HCONTOUR handle) {
  if (!handle) return OKAO_ERR_PARAM;
  delete handle;
  return OKAO_NORMAL;
}

HCTRESULT OKAO_CT_CreateResultHandle(void) {
  int status;
  if (facekit::InjectedFailure("OKAO_CT_CreateResultHandle", &status)) return nullptr;
  return new (std::nothrow) OkaoCtResult;
}

int OKAO_CT_DeleteResultHandle(HCTRESULT result) {
  if (!result) return OKAO_ERR_PARAM;
  delete result;
  return OKAO_NORMAL;
}

// A refused call leaves an earlier seed in place; a successful one replaces it.
int OKAO_CT_SetPointFromHandle(HCONTOUR handle, HPTRESULT parts) {
  int status;
  if (facekit::InjectedFailure("OKAO_CT_SetPointFromHandle", &status)) return status;
  if (!handle || !parts) return OKAO_ERR_PARAM;
  if (!parts->valid) return OKAO_ERR_STATE;
  // The points are copied, so the parts result may be deleted before detection runs.
  handle->parts = parts->parts;
  handle->seeded = true;
  return OKAO_NORMAL;
}

int OKAO_CT_DetectContour(HCONTOUR handle, const unsigned char* grey, int width, int height,
                          HCTRESULT result) {
  int status;
  if (facekit::InjectedFailure("OKAO_CT_DetectContour", &status)) return status;
  if (!handle || !result || !facekit::ValidImage(grey, width, height)) return OKAO_ERR_PARAM;
  // Cleared before the seed check, so an unseeded call cannot leave an older contour readable; the
  // earlier returns leave the result untouched.
  result->valid = false;
  // ContourFromParts indexes the parts up to 66 without a bounds check, so an empty, unseeded
  // vector must not reach it.
  if (!handle->seeded) return OKAO_ERR_STATE;
  // The pixels are only validated: the contour depends on the seeded parts alone.
  result->points = facekit::ContourFromParts(handle->parts);
  result->valid = true;
  return OKAO_NORMAL;
}

int OKAO_CT_GetResult(HCTRESULT result, int count, OKAO_POINT* points) {
  int status;
  if (facekit::InjectedFailure("OKAO_CT_GetResult", &status)) return status;
  if (!result || !points || count < 1 || count > OKAO_CONTOUR_POINTS) return OKAO_ERR_PARAM;
  if (!result->valid) return OKAO_ERR_STATE;
  // A count of 5 copies points 0 to 4, the left eye.
  std::copy(result->points.begin(), result->points.begin() + count, points);
  return OKAO_NORMAL;
}

}  // extern "C"
