/*
 * Copies detected faces from the camera's metadata into the caller's face records, turning each
 * corner rectangle into origin and size, in pixels if asked. The count is settled first: a
 * negative one becomes 0 and one above capacity is cut, so the loop stays within the records the
 * caller declared. The result is the number of faces written, or -1 when a needed container or
 * array is null.
 */
#include "face/records/FaceInfoConversion.h"

#include <cstdint>
#include <cstdlib>

#include <zellog/zellog.h>

#include "base/LogGates.h"

namespace {

zellog::Gate& kLog = hplog::CameraFace();

// Framework coordinate (-1000..1000) to pixels. Held in 64 bits so that a
// coordinate far outside the framework range cannot overflow.
int32_t ToPixels(int32_t v, int32_t extent) {
  // With an extent of 1280, -1000 gives 0, 0 gives 640 and 500 gives 1500 * 1280 / 2000 = 960.
  return static_cast<int32_t>((static_cast<int64_t>(v) + 1000) * extent / 2000);
}

int32_t AbsDiff(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::llabs(static_cast<int64_t>(a) - b));
}

}  // namespace

int ConvertFaceInfo(const camera_frame_metadata* in, face_frame_metadata_t* out, int width,
                    int height, bool scaleToPixels, int capacity) {
  if (out == nullptr) {
    ZLOGE(kLog, "ConvertFaceInfo: no output container");
    return -1;
  }
  int count = in ? in->number_of_faces : 0;
  if (count > 0 && in->faces == nullptr) {
    ZLOGE(kLog, "ConvertFaceInfo: %d faces without a face array", count);
    out->number_of_faces = 0;
    return -1;
  }
  if (count < 0) {
    ZLOGE(kLog, "ConvertFaceInfo: bad faceNum = %d", count);
    count = 0;
  }
  if (capacity < 0) capacity = 0;
  if (count > capacity) {
    ZLOGE(kLog, "ConvertFaceInfo: faceNum = %d, keeping the first %d", count, capacity);
    count = capacity;
  }
  // Tested after the cut to capacity, so a capacity of 0 needs no record array and returns 0, not
  // -1.
  if (count > 0 && out->faces == nullptr) {
    ZLOGE(kLog, "ConvertFaceInfo: no face records in the output container");
    out->number_of_faces = 0;
    return -1;
  }
  out->number_of_faces = count;
  if (count == 0) {
    ZLOGI(kLog, "(1) faceNum = 0");
    return 0;
  }

  ZLOGI(kLog, "ConvertFaceInfo +: faceNum = %d", count);
  for (int i = 0; i < count; ++i) {
    const camera_face& src = in->faces[i];
    FACE_INFO_t& dst = out->faces[i];
    const int32_t left = src.rect[0], top = src.rect[1], right = src.rect[2], bottom = src.rect[3];
    ZLOGI(kLog, "meta1[%d] = (%d, %d, %d, %d) %d*%d", i, left, top, right, bottom, width, height);
    if (scaleToPixels) {
      const int32_t x0 = ToPixels(left, width), y0 = ToPixels(top, height);
      const int32_t x1 = ToPixels(right, width), y1 = ToPixels(bottom, height);
      dst.faceRect.x = x0;
      dst.faceRect.y = y0;
      // The size comes from the converted corners, so it agrees with their rounding; swapped
      // corners still give a non-negative size, but the origin stays at left and top.
      dst.faceRect.width = AbsDiff(x0, x1);
      dst.faceRect.height = AbsDiff(y0, y1);
    } else {
      dst.faceRect.x = left;
      dst.faceRect.y = top;
      dst.faceRect.width = AbsDiff(left, right);
      dst.faceRect.height = AbsDiff(top, bottom);
    }
    // Landmarks are copied unscaled in both modes; scaleToPixels affects the rectangle only.
    for (int k = 0; k < FACE_LANDMARK_NUM; ++k) {
      dst.landmarks[k].x = src.landmarks[k][0];
      dst.landmarks[k].y = src.landmarks[k][1];
    }
    ZLOGI(kLog, "face1[%d] = (%d, %d, %d, %d)", i, dst.faceRect.x, dst.faceRect.y,
          dst.faceRect.width, dst.faceRect.height);
  }
  return count;
}
