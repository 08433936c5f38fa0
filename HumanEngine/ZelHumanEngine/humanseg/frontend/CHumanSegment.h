// Front end of the human segmentation: the preview road (template mask of
// the preview segmentation, optionally rendered with the frame to RGBA on the
// GPU), the buffer sets, the conversions of face records and colours, and
// the entry points of the main/front merge.
//
// Frames are NV21 of even width and height; odd sizes are refused with a log.
// ExecHumanSegment holds the object's mutex for the whole call; no other
// operation takes it.
#pragma once

#include <opencv2/core/core_c.h>
#include <pthread.h>

#include <memory>
#include <string>

#include "base/Export.h"
#include "base/HumanSegAlloc.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/glconvert/YUV2RGB.h"
#include "humanseg/merge/MergeRecords.h"

HP_API_BEGIN

class CMainFrontMerge;
class CPreviewHumanSegment;

typedef enum {
  HUMANSEG_MODE_PREVIEW = 0,
  HUMANSEG_MODE_FRONT_SNAPSHOT = 1,
  HUMANSEG_MODE_MAIN_SNAPSHOT = 2,
} HUMANSEG_MODE_t;

class CHumanSegment {
 public:
  // The merge's records (humanseg/merge/MergeRecords.h).
  using front_coordi = ::front_coordi;
  using human_merge_input_data_t = ::human_merge_input_data_t;

  CHumanSegment(int width, int height);
  virtual ~CHumanSegment();
  CHumanSegment(const CHumanSegment&) = delete;
  CHumanSegment& operator=(const CHumanSegment&) = delete;

  // The preview road. Effect 15: preview mask; 16: also the frame rendered
  // to RGBA with a 4:3 alpha window, copied over `frame` only when
  // `frameCapacity` holds width x height x 4 bytes (the 7-argument form
  // declares an NV21 frame, width x height x 3 / 2, so the RGBA then stays
  // in getRGBAResult()); any other effect: nothing. False when the frame was
  // refused (no frame, a non-positive or odd size, no memory) or, for effect
  // 16, the GPU converter could not render it: `frame` is then untouched and
  // getRGBAResult() is null.
  bool ExecHumanSegment(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                        BEAUTYSHOT_EFFECT_t effect, int cameraSelector, int orientation);
  bool ExecHumanSegment(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                        BEAUTYSHOT_EFFECT_t effect, int cameraSelector, int orientation,
                        size_t frameCapacity);

  // The main/front merge, run by CMainFrontMerge with this object's batch
  // flag and front image name; returns its MergeStatus (0 on success).
  int MergeMainFrontImage(void* mainJpeg, unsigned mainLength, void* unused1, unsigned unused2, void* frontJpeg,
                          unsigned frontLength, void* unused3, unsigned unused4, void* pResultRgba,
                          unsigned rgbaLength, front_coordi* coordinates, unsigned coordinateNum,
                          human_merge_input_data_t* data);

  // Draws the person of the last merge into its main photo again, from the
  // photos, frames and placement that merge kept; logs and does nothing when
  // no merge reached its fusion.
  void ImageFusion();
  // The main photo at full size (BGR) of the last merge's fusion, or null.
  IplImage* fusedMainPhoto() const;

  // The preview segmenter's stable face; null before the preview road made one.
  const fpf_rect* getStableArea() const;
  unsigned char* getHumanMask();
  // The RGBA pixels of the last effect-16 frame (owned by the converter), or null.
  unsigned char* getRGBAResult() const { return m_pRGBAResult; }
  CPreviewHumanSegment* getPreviewSegmenter() const { return m_pPreviewSegment.get(); }

  void CheckResource(int width, int height, HUMANSEG_MODE_t mode);
  void ReleaseResource(HUMANSEG_MODE_t mode);

  void getFaceInfo(camera_frame_metadata* camera, face_frame_metadata_t* faces, int width,
                   int height, unsigned char skipWhenNoFace);
  void ConvertFaceInfo(camera_face* face, FACE_INFO_t* info, int width, int height,
                       bool normalized);
  void resizeFaceinfo(camera_face* face, int srcWidth, int srcHeight, int dstWidth,
                      int dstHeight);
  void TuneFaceRectangle(face_frame_metadata_t* faces, int width, int height);
  void runFaceDetection(unsigned char* nv21, int width, int height, face_frame_metadata_t* faces,
                        unsigned char skipWhenNoFace);

  // JPEG into `out` (capacity: the image's imageSize); the length up to the
  // first end-of-image marker, or -1.
  static int EncodeJpgByCv(IplImage* image, unsigned char* out);
  static void copyFromIplImgToRGBA(IplImage* image, unsigned char* rgba);
  void ConvertYUV2RGB2IplImage(unsigned char* nv21, int width, int height, IplImage* image);
  static void ConvertIplImage2YUV(IplImage* image, unsigned char* nv21);
  static void* M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label);

  std::string getVersion() const { return m_strVersion; }
  void setBatchTest(bool on) { m_bBatchTest = on; }
  void setDebugPath(const char* path);
  void SetFrontImageName(const char* name);
  void SaveDebugImage(IplImage*, unsigned char*, bool, bool);

  int PreviewWidth() const { return m_frontPreview_Image[0]; }
  int PreviewHeight() const { return m_frontPreview_Image[1]; }
  const char* DebugPath() const { return m_szDebugPath; }
  const char* DebugFrontName() const { return m_debugFrontName; }
  unsigned char SnapshotSegMode() const { return mSnapshotSegMode; }

 private:
  int m_frontPreview_Image[2] = {0, 0};
  int m_frontSnap_Image_W = 0;
  int m_frontSnap_Image_H = 0;
  int m_mainSnap_Image_W = 0;
  int m_mainSnap_Image_H = 0;
  face_frame_metadata_t m_Faces{};
  CFaceUtil m_FaceUtil;
  std::unique_ptr<CPreviewHumanSegment> m_pPreviewSegment;
  pthread_mutex_t m_PreviewLock;
  unsigned char* m_front_rawYUVBuffer = nullptr;
  unsigned char* m_pRGBAResult = nullptr;
  unsigned char* m_preview_Mask = nullptr;
  unsigned char* m_snapshot_Mask = nullptr;
  IplImage* m_pFrontImage = nullptr;
  IplImage* m_pMainImage = nullptr;
  char m_szDebugPath[256] = {};
  char m_debugFrontName[256] = {};
  std::unique_ptr<YUV2RGB> colorConverter;
  std::unique_ptr<CMainFrontMerge> m_merge;
  unsigned char mSnapshotSegMode = 0;
  bool m_bBatchTest = false;
  unsigned char* mLz4outFilled = nullptr;
  std::string m_strVersion = "HumanSeg -ver 0.24 \n";
};

extern "C" {
extern CHumanSegment* m_humanSegment;
int MergeMainFrontImageWrapper_create();
// The merge's MergeStatus; -1 without an object from _create.
int MergeMainFrontImageWrapper_start(void* mainJpeg, unsigned mainLength, void*, unsigned,
                                     void* frontJpeg, unsigned frontLength, void*, unsigned,
                                     void* pResultRgba, unsigned rgbaLength,
                                     CHumanSegment::front_coordi* coordinates,
                                     unsigned coordinateNum,
                                     CHumanSegment::human_merge_input_data_t* data);
int MergeMainFrontImageWrapper_destroy();
}

HP_API_END
