// Base of the camera stack's face engines: KPI timing over nine slots and
// the virtual operations the camera stack calls. Not reference counted.
#pragma once

#include <sys/time.h>

#include "base/Export.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

struct face_config_type;
struct faceBeauty_config_type;

namespace android {

class CameraParameters;

struct android_native_rect_t {
  int left;
  int top;
  int right;
  int bottom;
};

// A camera buffer of the camera stack; the engine only passes pointers on.
struct camera_buf;

enum {
  KPI_FD_PREVIEW = 0,
  KPI_PT_PREVIEW,
  KPI_SD_PREVIEW,
  KPI_BD_PREVIEW,
  KPI_BF_PREVIEW,
  KPI_FD_SNAPSHOT,
  KPI_BF_SNAPSHOT,
  KPI_FACE_PREVIEW_TOTAL,
  KPI_FACE_SNAPSHOT_TOTAL,
  KPI_SLOT_NUM,
};

class FaceEngine {
 public:
  // Reads "persist.camera.face.kpi": a positive value turns timing on.
  FaceEngine();
  virtual ~FaceEngine();

  virtual void setAuxValue1(int value) = 0;
  virtual void setAuxValue2(int value) = 0;
  virtual int initialize(face_config_type* config) = 0;
  virtual int processImage(unsigned char* frame, int width, int height,
                           camera_frame_metadata* meta, faceBeauty_config_type* config) = 0;
  virtual int setParameters(const CameraParameters& params) = 0;
  virtual int getParameters(CameraParameters& params) = 0;
  virtual int setZoomRatio(float ratio) = 0;
  virtual void onZoomChanged(android_native_rect_t crop, bool smooth) = 0;
  virtual int setDTthreshold(bool on) = 0;
  virtual int processPreview(unsigned char* frame, camera_frame_metadata* meta,
                             faceBeauty_config_type* config) = 0;

  // Slots 0..8; anything else is ignored.
  void KPI_start(int slot);
  void KPI_done(int slot);
  void KPI_total(int slot);

  bool KPIEnabled() const { return m_nKPIEnable > 0; }
  int KPITotal(int slot) const;

 private:
  timeval m_KPIStart[KPI_SLOT_NUM] = {};
  timeval m_KPIEnd[KPI_SLOT_NUM] = {};
  int m_nKPIEnable = 0;
  int m_nKPITotal[KPI_SLOT_NUM] = {};
};

}  // namespace android

extern "C" {
extern const char KPI_name[android::KPI_SLOT_NUM][20];
extern int skip_count[android::KPI_SLOT_NUM];
}

HP_API_END
