// Facial part detection: the 68-point shape model run inside a detected face.
#include <new>

#include "kit_internal.h"

namespace {

// Parts detection fails when fewer than this many of the 68 points land
// inside the image: the face box did not hold a face the model could place.
constexpr int kMinPointsInside = 34;

}  // namespace

extern "C" {

// A handle or null is all this can return, so the injected status is dropped. The handle shares
// ownership of the model and keeps it even if ShapePredictor later switches to another path.
HPOINTER OKAO_PT_CreateHandle(void) {
  int status;
  if (facekit::InjectedFailure("OKAO_PT_CreateHandle", &status)) return nullptr;
  auto predictor = facekit::ShapePredictor();
  if (!predictor) return nullptr;
  auto* handle = new (std::nothrow) OkaoPtHandle;
  if (handle) handle->predictor = std::move(predictor);
  return handle;
}

int OKAO_PT_DeleteHandle(HPOINTER handle) {
  if (!handle) return OKAO_ERR_PARAM;
  delete handle;
  return OKAO_NORMAL;
}

HPTRESULT OKAO_PT_CreateResultHandle(void) {
  int status;
  if (facekit::InjectedFailure("OKAO_PT_CreateResultHandle", &status)) return nullptr;
  return new (std::nothrow) OkaoPtResult;
}

int OKAO_PT_DeleteResultHandle(HPTRESULT result) {
  if (!result) return OKAO_ERR_PARAM;
  delete result;
  return OKAO_NORMAL;
}

// Copies the box into the handle, so DetectPoint does not need the detection result any more. It
// must succeed once before DetectPoint; a later failure leaves the earlier box in place.
int OKAO_PT_SetPositionFromHandle(HPOINTER handle, HDTRESULT detection, int index) {
  int status;
  if (facekit::InjectedFailure("OKAO_PT_SetPositionFromHandle", &status)) return status;
  if (!handle || !detection || index < 0 ||
      index >= static_cast<int>(detection->faces.size())) {
    return OKAO_ERR_PARAM;
  }
  const OKAO_FACE_INFO& f = detection->faces[index];
  handle->face = dlib::rectangle(f.ptLeftTop.x, f.ptLeftTop.y, f.ptRightBottom.x, f.ptRightBottom.y);
  handle->positioned = true;
  return OKAO_NORMAL;
}

int OKAO_PT_DetectPoint(HPOINTER handle, const unsigned char* grey, int width, int height,
                        HPTRESULT result) {
  int status;
  if (facekit::InjectedFailure("OKAO_PT_DetectPoint", &status)) return status;
  if (!handle || !result || !facekit::ValidImage(grey, width, height)) return OKAO_ERR_PARAM;
  // Reset before the state check, so each failure from here on leaves the result marked not valid.
  // A call refused for its arguments leaves the old result alone.
  result->valid = false;
  result->parts.clear();
  if (!handle->positioned) return OKAO_ERR_STATE;
  try {
    facekit::GreyView view{grey, width, height, width};
    dlib::full_object_detection shape = (*handle->predictor)(view, handle->face);
    int inside = 0;
    for (unsigned long i = 0; i < shape.num_parts(); ++i) {
      const dlib::point& p = shape.part(i);
      // Points outside the image are stored but not counted: at width 640, x = 639 is inside and
      // 640 is not. A valid result can therefore hold up to 34 points beyond the edges.
      if (p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height) ++inside;
      result->parts.push_back(p);
    }
    // 33 points inside fail and 34 pass.
    if (inside < kMinPointsInside) {
      result->parts.clear();
      return OKAO_ERR_PROCESS;
    }
    result->valid = true;
    return OKAO_NORMAL;
  } catch (const std::bad_alloc&) {
    // Exceptions become status codes because callers come in through a C interface. bad_alloc must
    // be caught first, as it is itself a std::exception.
    return OKAO_ERR_MEMORY;
  } catch (const std::exception&) {
    return OKAO_ERR_PROCESS;
  }
}

}  // extern "C"
