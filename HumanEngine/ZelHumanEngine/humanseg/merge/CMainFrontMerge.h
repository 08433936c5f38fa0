// The main/front merge: both JPEGs decoded on two threads, the front face
// found and chosen, the still chain run on the front frame, the person
// fused into the main photo, the result blob written and the merged photo
// returned as RGBA.
//
// One object holds the merge state that outlives a merge (the encoded mask
// stream, the re-encoded front JPEG, the working faces, the image aligner,
// the g-sensor vector). The fusion input is not kept: it points at the
// merge's own images, which end with the merge. Merges are serialised by a process-wide mutex: the
// decode records and the blending workers' storage are process-wide.
//
// The caller's outputs (RGBA photo, rectangles, blob and its lengths) are
// written only when the whole merge succeeded; every failure leaves them as
// they were and returns its MergeStatus.
#pragma once

#include <opencv2/core/core_c.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "face/records/FaceRecords.h"
#include "humanseg/align/ImageAlignTypes.h"
#include "humanseg/merge/MergeRecords.h"

class CImageAlign;

namespace merge {
// The rule of CompensateSkinByColor: `skin` (Y, U, V; all 0 means none
// sampled) gives bounds of a tenth either side, exclusive; from the higher
// brow (landmarks 25, 29) down, matte pixels under a 255 mask whose colour
// lies within all three bounds become 255. Then the matte takes the mask's
// rows from the chin (landmark 33) down.
void CompensateSkin(const unsigned char* nv21, unsigned char* matte, const unsigned char* mask, int width, int height,
                    const FACE_INFO_t& face, yuv_point skin);
}  // namespace merge

enum MergeStatus {
  MERGE_OK = 0,
  MERGE_ERROR_ARGUMENT = -1,     // a null pointer, an empty JPEG, no rectangle entry
  MERGE_ERROR_DECODE = -2,       // a JPEG that does not decode (or no memory for its frames, or a decode stage failed)
  MERGE_ERROR_RGBA_ROOM = -3,    // rgbaLength below main width x height x 4
  MERGE_ERROR_PLACEMENT = -4,    // an empty placement, one too large for an image, or the fusion stopped
  MERGE_ERROR_BLOB = -5,         // the blob does not fit pResult, or its payload cannot be encrypted
  MERGE_ERROR_MEMORY = -6,       // no memory, or an OpenCV error inside a stage
  MERGE_ERROR_SIZE = -7,         // a photo so thin that its working frame would be narrower than the chain takes
};

class CMainFrontMerge {
 public:
  CMainFrontMerge();
  virtual ~CMainFrontMerge();
  CMainFrontMerge(const CMainFrontMerge&) = delete;
  CMainFrontMerge& operator=(const CMainFrontMerge&) = delete;

  // The merge. Arguments 3, 4, 7 and 8 are accepted and never read.
  // `data->resultLen` carries the capacity of `data->pResult` in; the blob
  // needs at most 8 + the front JPEG rounded up to 16 + front working
  // width x height bytes. Returns a MergeStatus.
  int MergeMainFrontImage(void* mainJpeg, unsigned mainLength, void*, unsigned, void* frontJpeg,
                          unsigned frontLength, void*, unsigned, void* pResultRgba, unsigned rgbaLength,
                          front_coordi* coordinates, unsigned coordinateNum, human_merge_input_data_t* data);

  // The still chain of the front frame (template, mask transform, contour
  // mask, boundary matting with side hair, alpha matting, skin compensation,
  // mask improver, smoother): the person's matte into the snapshot mask.
  void FrontSnapshotHumanSegment(unsigned char* nv21, int width, int height, face_frame_metadata_t* faces,
                                 IplImage* front);
  // merge::CompensateSkin against the snapshot mask and the selected face.
  void CompensateSkinByColor(unsigned char* nv21, unsigned char* matte, int width, int height,
                             face_frame_metadata_t* faces, yuv_point skin);

  // Runs the fusion of the last merge again on what it was given: the
  // decoded photos, frames and placement, kept until the next merge. The
  // person is drawn again into the kept main photo. False when no merge
  // reached its fusion, or the fusion stopped.
  bool ImageFusion();
  // The main photo at full size that the last fusion drew into, or null.
  IplImage* fusedMainPhoto() const;

  void setBatchTest(bool on) { m_bBatchTest = on; }
  void SetFrontImageName(const char* name);

  // What outlives a merge.
  const unsigned char* snapshotMask() const { return m_snapshot_Mask.data(); }
  unsigned char snapshotSegMode() const { return mSnapshotSegMode; }
  const face_frame_metadata_t& workingFaces() const { return m_faces; }
  const float* gSensor() const { return m_gSensor; }
  int frontWorkingWidth() const { return m_frontSnap_Image_W; }
  int frontWorkingHeight() const { return m_frontSnap_Image_H; }

 private:
  struct Decoded;
  int Merge(std::unique_ptr<Decoded>& kept, unsigned char* rgba, unsigned rgbaLength, front_coordi* coordinates, unsigned coordinateNum,
            human_merge_input_data_t* data);
  void DetectFrontFaces(unsigned char* nv21, int width, int height);
  void ChooseFrontFace(const int* hint, int decodedW, int decodedH, int workW, int workH);

  int m_frontSnap_Image_W = 0;
  int m_frontSnap_Image_H = 0;
  int m_mainSnap_Image_W = 0;
  int m_mainSnap_Image_H = 0;
  std::vector<FACE_INFO_t> m_faceTable;
  face_frame_metadata_t m_faces{};
  std::vector<unsigned char> m_snapshot_Mask;
  std::unique_ptr<CImageAlign> m_imageAlign;
  // The fusion input of the last merge with the buffers it points into. The
  // mask and the front frame are kept as the merge handed them over: the
  // blob encodes the mask in place and the fusion's lighting match rewrites
  // the frame. The placements likewise (the fusion may move its copy).
  std::unique_ptr<Decoded> m_lastDecoded;
  std::vector<unsigned char> m_fusionMask;
  std::vector<unsigned char> m_fusionFrontNV21;
  IMAGE_ALIGN_INPUT_t m_alignInput{};
  CvRect m_alignPlaced{};
  CvRect m_alignFull{};
  float m_gSensor[3] = {0, 0, 0};
  unsigned char mSnapshotSegMode = 0;
  bool m_bBatchTest = false;
  unsigned char* mLz4outFilled = nullptr;
  int mLz4outFilledLength = -1;
  char m_debugFrontName[256] = {};
};
