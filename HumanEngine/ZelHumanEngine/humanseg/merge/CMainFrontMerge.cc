/*
 * Turns two JPEGs into one fused photo: the public call checks its arguments, decodes both photos
 * in parallel and passes the frames to Merge, which runs the face stages, the fusion and the
 * output. mSnapshotSegMode steers that path: 0 means a usable front face, and once a stage sets
 * kNoSegmentation the remaining face stages are skipped while the fusion still runs. The fusion's
 * input is stored on the object so that ImageFusion can replay it. g_mergeLock covers both entry
 * points, because they share those members and the decode records.
 */
#include "humanseg/merge/CMainFrontMerge.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/LogGates.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/detector/FaceDetector.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/align/CImageAlign.h"
#include "humanseg/imagecodec/JpegMemCodec.h"
#include "humanseg/merge/DecodeJob.h"
#include "humanseg/merge/MergeFaces.h"
#include "humanseg/merge/MergeLog.h"
#include "humanseg/merge/MergePlacement.h"
#include "humanseg/merge/MergeResultBlob.h"

namespace merge {
zellog::Gate& kLog = hplog::HumanProcess();
}  // namespace merge

using merge::kLog;

namespace {

// Divides the photo's sides to get the working frame. A 4000 x 3000 main photo gives 1600 x 1200;
// the same photo as front is first capped to 2560 x 1920 for the re-encode and gives 1024 x 768.
constexpr float kDecodeScale = 2.5f;
constexpr int kNoSegmentation = 2;

// One merge at a time: threadInfo and the blending workers are process-wide.
std::mutex g_mergeLock;

// False when the JPEG's header announces a photo whose working frame would be
// too thin for the chain. Data whose size the header does not tell is left to
// the decode job, which refuses such a photo too.
bool WorkingSizeUsable(const void* jpeg, unsigned length, bool reencode, const char* which) {
  int width = 0, height = 0;
  if (!humanseg::ReadJpegSize(static_cast<const unsigned char*>(jpeg), length, &width, &height)) return true;
  // The decode job calls the same function with the same scale and flag, so this early test and
  // the job agree on the size.
  const merge::WorkingSize size = merge::ComputeWorkingSize(width, height, kDecodeScale, reencode);
  if (size.usable()) return true;
  ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: the %s photo (%d x %d) gives a %d x %d working frame", which, width,
        height, size.width, size.height);
  return false;
}

}  // namespace

// The images and frames of one merge, released when the merge ends.
struct CMainFrontMerge::Decoded {
  IplImage* mainDecoded = nullptr;
  // Stays null when the decoded main photo already has the working size; mainWorking then falls
  // back to the decoded image.
  IplImage* mainResized = nullptr;
  IplImage* frontDecoded = nullptr;
  IplImage* frontResized = nullptr;
  unsigned char* mainNV21 = nullptr;
  unsigned char* frontNV21 = nullptr;
  ~Decoded() {
    cvReleaseImage(&mainResized);
    cvReleaseImage(&frontResized);
    cvReleaseImage(&mainDecoded);
    cvReleaseImage(&frontDecoded);
    // The decode job allocates the NV21 frames with malloc, so they are released with free and not
    // delete.
    free(mainNV21);
    free(frontNV21);
  }
  IplImage* mainWorking() const { return mainResized ? mainResized : mainDecoded; }
  IplImage* frontWorking() const { return frontResized ? frontResized : frontDecoded; }
};

// m_faces points straight into the table's storage, so m_faceTable must keep its size for the life
// of the object.
CMainFrontMerge::CMainFrontMerge() : m_faceTable(MAX_FACE_NUM) {
  for (FACE_INFO_t& f : m_faceTable) CFaceUtil::InitFaceInfo(&f);
  m_faces = {0, m_faceTable.data(), -1};
}

CMainFrontMerge::~CMainFrontMerge() { free(mLz4outFilled); }

// Replays the fusion on fresh copies of the mask, the front frame and both placements, so that a
// run which changes them leaves the stored input fit for another call. The stored record still
// holds the addresses of Merge's local rectangles, which are gone by now; the four pointers must
// be replaced before the record is used.
bool CMainFrontMerge::ImageFusion() {
  std::lock_guard<std::mutex> lock(g_mergeLock);
  if (!m_lastDecoded) {
    ZLOGE(kLog, "[HumanSeg] ImageFusion: no merge has reached its fusion");
    return false;
  }
  CvRect placed = m_alignPlaced, full = m_alignFull;
  std::vector<unsigned char> mask = m_fusionMask, frontNV21 = m_fusionFrontNV21;
  IMAGE_ALIGN_INPUT_t input = m_alignInput;
  input.pMergeCoord = &placed;
  input.pMergeOriCoord = &full;
  input.pFrontMask = mask.data();
  input.pFrontNV21 = frontNV21.data();
  try {
    if (!m_imageAlign) m_imageAlign = std::make_unique<CImageAlign>();
    return m_imageAlign->ProcessImgFusion(&input) == 0;
  } catch (const std::exception& e) {
    ZLOGE(kLog, "[HumanSeg] ImageFusion: %s", e.what());
    return false;
  }
}

// The image stays owned by this object and is released when the next merge starts decoding, so a
// caller must not hold the pointer across a merge.
IplImage* CMainFrontMerge::fusedMainPhoto() const { return m_lastDecoded ? m_lastDecoded->mainDecoded : nullptr; }

// A null name is stored as an empty string, and a name longer than 255 characters is cut to fit
// the buffer.
void CMainFrontMerge::SetFrontImageName(const char* name) {
  snprintf(m_debugFrontName, sizeof(m_debugFrontName), "%s", name ? name : "");
  ZLOGI(kLog, "(vq) m_debugFrontName = %s", m_debugFrontName);
}

// Runs the detector on the front working frame and converts its camera records into m_faces.
// Finding no face is not an error: it sets the mode that makes the merge go on without
// segmentation.
void CMainFrontMerge::DetectFrontFaces(unsigned char* nv21, int width, int height) {
  std::vector<camera_face_t> room(MAX_FACE_NUM);
  memset(room.data(), 0, room.size() * sizeof(camera_face_t));
  camera_frame_metadata record = {0, 0, room.data()};
  {
    FaceDetector detector;
    detector.SetDtAngle(1);
    detector.faceDetection(nv21, width, height, &record);
  }
  // The slots are reset first so that a face of an earlier merge cannot linger in a slot this
  // detection does not fill.
  for (FACE_INFO_t& f : m_faceTable) CFaceUtil::InitFaceInfo(&f);
  merge::FacesFromCamera(&record, &m_faces, width, height);
  if (m_faces.number_of_faces == 0) {
    ZLOGI(kLog, "[CHumanSegment]No face, skip segment process");
    mSnapshotSegMode = kNoSegmentation;
  }
}

// Stores the chosen index in m_faces.reserved, where Merge reads it back, and drops to
// kNoSegmentation if that face is unsuitable. Index 0 is the fallback in a batch test, without a
// hint, or with a hint that lies off the photo. The hint is four ints in pixels of the decoded
// photo, hence both sizes. Call it only while the mode is 0, which guarantees at least one face in
// the table.
void CMainFrontMerge::ChooseFrontFace(const int* hint, int decodedW, int decodedH, int workW, int workH) {
  int index = 0;
  if (!m_bBatchTest && hint) {
    fpf_rect r;
    if (merge::HintInWorkingPixels(hint, decodedW, decodedH, workW, workH, &r))
      index = merge::SelectFace(&m_faces, r, workW, workH);
    else
      ZLOGE(kLog, "<HumanMerge>face hint (%d,%d,%d,%d) lies off the photo", hint[0], hint[1], hint[2], hint[3]);
  }
  m_faces.reserved = index;
  const FACE_INFO_t& face = m_faceTable[index];
  // A batch test asks only that none of the first 40 landmarks has a coordinate of -1; otherwise
  // FaceFitsStillChain decides.
  if (m_bBatchTest) {
    for (int k = 0; k < 40; ++k)
      if (face.landmarks[k].x == -1 || face.landmarks[k].y == -1) mSnapshotSegMode = kNoSegmentation;
  } else if (!merge::FaceFitsStillChain(face)) {
    mSnapshotSegMode = kNoSegmentation;
  }
}

int CMainFrontMerge::MergeMainFrontImage(void* mainJpeg, unsigned mainLength, void*, unsigned, void* frontJpeg,
                                         unsigned frontLength, void*, unsigned, void* pResultRgba,
                                         unsigned rgbaLength, front_coordi* coordinates, unsigned coordinateNum,
                                         human_merge_input_data_t* data) {
  ZLOGI(kLog, "(vq) <HumanMerge>MergeMainFrontImage +");
  // The lengths are limited to 0x7FFFFFFF because the decode records carry them as int. This and
  // the next two checks come before the lock and the reset, so a call refused here leaves the last
  // merge available to ImageFusion.
  if (!mainJpeg || !frontJpeg || mainLength == 0 || frontLength == 0 || mainLength > 0x7FFFFFFFu ||
      frontLength > 0x7FFFFFFFu || !pResultRgba || !coordinates || coordinateNum == 0 || !data || !data->pResult) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: missing JPEG, output, rectangle or data record");
    return MERGE_ERROR_ARGUMENT;
  }
  if (!WorkingSizeUsable(mainJpeg, mainLength, false, "main") || !WorkingSizeUsable(frontJpeg, frontLength, true, "front"))
    return MERGE_ERROR_SIZE;
  // Only the first rectangle is an input; a second entry is overwritten with the face rectangle
  // later.
  if (!merge::PlacementFits(coordinates[0])) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: empty or oversized placement (%d,%d,%d,%d)", coordinates[0].left,
          coordinates[0].top, coordinates[0].right, coordinates[0].bottom);
    return MERGE_ERROR_PLACEMENT;
  }
  std::lock_guard<std::mutex> lock(g_mergeLock);
  try {
    // The last merge's photos go before this one's are decoded.
    m_lastDecoded.reset();
    m_fusionMask.clear();
    m_fusionFrontNV21.clear();
    auto kept = std::make_unique<Decoded>();
    Decoded& d = *kept;
    // Must start as null: the decode job frees whatever this slot holds before it allocates the
    // new JPEG.
    unsigned char* front_jpeg = nullptr;
    int front_jpeg_length = -1;
    // Both records point into d and into locals of this call, so neither thread may outlive it.
    // Only the front record asks for a re-encode, since the front JPEG is the one that goes into
    // the result blob.
    threadInfo[0] = {static_cast<int>(mainLength), static_cast<unsigned char*>(mainJpeg), &d.mainDecoded,
                     &d.mainResized, &d.mainNV21, kDecodeScale, false, nullptr, nullptr};
    threadInfo[1] = {static_cast<int>(frontLength), static_cast<unsigned char*>(frontJpeg), &d.frontDecoded,
                     &d.frontResized, &d.frontNV21, kDecodeScale, true, &front_jpeg, &front_jpeg_length};
    pthread_t threads[2];
    bool started[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
      started[i] = pthread_create(&threads[i], nullptr, thread_func_decode, &threadInfo[i]) == 0;
      // If no thread can be started, the job runs here instead; started[] keeps the loop below
      // from joining a thread that was never created.
      if (!started[i]) thread_func_decode(&threadInfo[i]);
    }
    for (int i = 0; i < 2; ++i)
      if (started[i]) pthread_join(threads[i], nullptr);
    // The re-encoded front JPEG of this merge replaces the last one.
    free(mLz4outFilled);
    mLz4outFilled = front_jpeg;
    mLz4outFilledLength = front_jpeg_length;
    return Merge(kept, static_cast<unsigned char*>(pResultRgba), rgbaLength, coordinates, coordinateNum, data);
  } catch (const cv::Exception& e) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: %s", e.what());
    return MERGE_ERROR_MEMORY;
  } catch (const std::bad_alloc&) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: out of memory");
    return MERGE_ERROR_MEMORY;
  } catch (const std::exception& e) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: %s", e.what());
    return MERGE_ERROR_MEMORY;
  }
}

// Takes the owner by reference: on a return before the fusion the photos stay with the caller and
// are released there, and from the fusion on they belong to m_lastDecoded.
int CMainFrontMerge::Merge(std::unique_ptr<Decoded>& kept, unsigned char* rgba, unsigned rgbaLength, front_coordi* coordinates,
                           unsigned coordinateNum, human_merge_input_data_t* data) {
  Decoded& d = *kept;
  // Compares sizes and does not test for a separate working image, because the re-encoded front
  // photo has one even when its size did not change.
  const auto resized = [](const IplImage* decoded, const IplImage* working) {
    return decoded && (working->width != decoded->width || working->height != decoded->height);
  };
  ZLOGI(kLog, "HumanMerge beResize F %d M %d", resized(d.frontDecoded, d.frontWorking()) ? 1 : 0,
        resized(d.mainDecoded, d.mainWorking()) ? 1 : 0);
  if (!d.mainNV21 || !d.frontNV21) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: %s JPEG does not decode", d.mainNV21 ? "front" : "main");
    return MERGE_ERROR_DECODE;
  }
  IplImage* front = d.frontWorking();
  IplImage* main = d.mainWorking();
  const int mainW = d.mainDecoded->width, mainH = d.mainDecoded->height;
  // The product is widened before multiplying, so large sides cannot wrap around and pass the
  // test. A 4000 x 3000 photo needs 48,000,000 bytes.
  if (static_cast<unsigned long long>(mainW) * mainH * 4 > rgbaLength) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: %u RGBA bytes for a %d x %d photo", rgbaLength, mainW, mainH);
    return MERGE_ERROR_RGBA_ROOM;
  }
  const int width = front->width, height = front->height;
  m_frontSnap_Image_W = width;
  m_frontSnap_Image_H = height;
  mSnapshotSegMode = 0;
  m_snapshot_Mask.assign(static_cast<size_t>(width) * height, 0);
  // This window shape is the mask the fusion gets when no usable face is found.
  merge::DrawWindowMask(m_snapshot_Mask.data(), width, height);

  DetectFrontFaces(d.frontNV21, width, height);
  m_mainSnap_Image_W = main->width;
  m_mainSnap_Image_H = main->height;
  if (mSnapshotSegMode == 0) {
    merge::TuneFaceRectangles(&m_faces, width, height);
    if (m_faces.number_of_faces == 0) mSnapshotSegMode = kNoSegmentation;  // every face was too small
  }
  // Tested again because the tuning above may have dropped the last face, and ChooseFrontFace
  // needs one.
  if (mSnapshotSegMode == 0)
    ChooseFrontFace(data->pFrontFaceRect, d.frontDecoded->width, d.frontDecoded->height, width, height);
  ZLOGI(kLog, "[HumanSegment] mSnapshotSegMode %d", mSnapshotSegMode);

  if (mSnapshotSegMode == 0) {
    if (!m_bBatchTest) {
      ZLOGI(kLog, "[HumanSegment] rotation =%d", data->rotation);
      if (data->pGSensor) merge::RotateGSensor(data->rotation, data->pGSensor, m_gSensor);
    }
    if (m_faces.number_of_faces > 0) FrontSnapshotHumanSegment(d.frontNV21, width, height, &m_faces, front);
    // Smoothing rewrites the front frame, so it follows the segmentation, which then sees the
    // unsmoothed pixels, and precedes the fusion, which takes the smoothed ones.
    CFaceBeauty beauty(width, height);
    beauty.DoFaceSmoothing(d.frontNV21, width, height, &m_faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 30, 15,
                           FACE_SMOOTH_MODE_BILATERAL, 1, BEAUTYSHOT_EXEC_MODE_QC);
  }

  // Work goes on in a copy, so a failure further down leaves the caller's rectangles alone. The
  // reference to the first entry requires that the vector does not grow.
  std::vector<front_coordi> rects(coordinates, coordinates + coordinateNum);
  front_coordi& entry = rects[0];
  if (mSnapshotSegMode == 0) merge::ApplyDefaultSizeRule(&entry, mainW, mainH, width > height);
  ZLOGI(kLog, "[HumanSeg] front coordinate (%d,%d,%d,%d)", entry.left, entry.top, entry.right, entry.bottom);
  // Right and bottom are exclusive: (100,200,500,800) becomes a 400 x 600 rectangle at (100,200).
  CvRect full = cvRect(entry.left, entry.top, entry.right - entry.left, entry.bottom - entry.top);
  ZLOGI(kLog, "[HumanSeg] cropInfo crop (%d,%d,%d,%d)", full.x, full.y, full.width, full.height);
  // Holds only for a landscape main photo with a segmented person whose placement ends exactly on
  // the bottom edge. It is judged after the size rule, which may have changed that edge.
  const bool stretch = mainW > mainH && entry.bottom == mainH && mSnapshotSegMode == 0;
  CvRect placed = merge::WorkingPlacement(full, mainW, mainH, main->width, main->height, stretch);
  ZLOGI(kLog, "[HumanSeg] resize cropInfo crop (%d,%d,%d,%d)", placed.x, placed.y, placed.width, placed.height);
  const FACE_INFO_t* face = mSnapshotSegMode == 0 ? &m_faceTable[m_faces.reserved] : nullptr;
  // The second entry reports the chosen face as left, top, right, bottom in front working pixels,
  // or four times -1 without a usable face.
  if (rects.size() > 1) {
    if (face)
      rects[1] = {face->faceRect.x, face->faceRect.y, face->faceRect.x + face->faceRect.width,
                  face->faceRect.y + face->faceRect.height};
    else
      rects[1] = {-1, -1, -1, -1};
  }
  // The check at the entry saw only the caller's rectangle; the size rule and the change to
  // working pixels came after it, so both results are tested here.
  if (placed.width <= 0 || placed.height <= 0 || full.width <= 0 || full.height <= 0) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: empty placement (%d,%d,%d,%d)", full.x, full.y, full.width,
          full.height);
    return MERGE_ERROR_PLACEMENT;
  }

  // The fusion draws into the decoded main photo; the caller sees it only
  // through the RGBA copy made after every check passed.
  IMAGE_ALIGN_INPUT_t align_input{d.frontNV21, d.mainNV21, const_cast<FACE_INFO_t*>(face), nullptr,
                                  m_snapshot_Mask.data(), front, main, d.mainDecoded, 1, &placed, &full,
                                  mSnapshotSegMode};
  m_fusionMask = m_snapshot_Mask;
  // An NV21 frame holds one brightness byte per pixel plus half as many colour bytes: 1024 x 768
  // takes 1,179,648 bytes.
  m_fusionFrontNV21.assign(d.frontNV21, d.frontNV21 + static_cast<size_t>(width) * height * 3 / 2);
  m_alignInput = align_input;
  m_alignPlaced = placed;
  m_alignFull = full;
  m_lastDecoded = std::move(kept);  // d stays valid: the object only changes owner
  if (!m_imageAlign) m_imageAlign = std::make_unique<CImageAlign>();
  if (m_imageAlign->Fuse(&align_input) != 0) return MERGE_ERROR_PLACEMENT;
  // The fusion received full by pointer and may have moved it vertically, so top and bottom are
  // read back; left and right stay as placed.
  entry.top = full.y;
  entry.bottom = full.y + full.height;
  // The body cut moves the placement down so that the cut lands on the old
  // bottom edge, often the photo's own: the rows it pushes past the photo
  // were cleared and nothing was drawn there. The caller gets the part of
  // the placement that lies in the photo.
  if (!merge::ClipToPhoto(&entry, mainW, mainH)) {
    ZLOGE(kLog, "<HumanMerge>MergeMainFrontImage: placement (%d,%d,%d,%d) lies outside the %d x %d photo",
          entry.left, entry.top, entry.right, entry.bottom, mainW, mainH);
    return MERGE_ERROR_PLACEMENT;
  }
  ZLOGI(kLog, "[HumanSeg] Final crop (%d,%d,%d,%d)", entry.left, entry.top, entry.right, entry.bottom);

  int result_len = 0, mask_len = 0;
  // On entry resultLen is the room in pResult; zero or a negative value counts as no room. The
  // same field returns the blob's length at the end.
  const size_t capacity = data->resultLen > 0 ? static_cast<size_t>(data->resultLen) : 0;
  // This is the last step that can fail, which is why the photo, the rectangles and the lengths
  // are handed over only after it.
  if (merge::WriteMergeResultBlob(mLz4outFilled, mLz4outFilledLength, m_snapshot_Mask.data(), width, height,
                                  data->pResult, capacity, &result_len, &mask_len) != merge::BlobStatus::kOk)
    return MERGE_ERROR_BLOB;

  ZLOGI(kLog, "[HumanSeg] frontCoordinateNum %u", coordinateNum);
  for (const front_coordi& r : rects)
    ZLOGI(kLog, "[HumanSeg] frontCoordinate (%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  ZLOGI(kLog, "set pResultRgba");
  // Sets the alpha of each pixel to 255, as the loop below writes just three of the four bytes.
  // Bytes beyond the photo also become 0xFF.
  memset(rgba, 0xFF, rgbaLength);
  for (int y = 0; y < mainH; ++y) {
    // Source rows are stepped by widthStep since they may be padded, while the output rows are
    // packed at four bytes per pixel.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(d.mainDecoded->imageData) +
                             static_cast<size_t>(y) * d.mainDecoded->widthStep;
    unsigned char* out = rgba + static_cast<size_t>(y) * mainW * 4;
    for (int x = 0; x < mainW; ++x, p += 3, out += 4) {
      // The decoded image stores blue first, so the outer two channels are swapped.
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
    }
  }
  std::copy(rects.begin(), rects.end(), coordinates);
  data->resultLen = result_len;
  data->maskLen = mask_len;
  ZLOGI(kLog, "<HumanMerge>MergeMainFrontImage -");
  return MERGE_OK;
}
