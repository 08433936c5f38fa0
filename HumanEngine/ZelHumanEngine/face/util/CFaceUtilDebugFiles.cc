// Frame and face dumps for debugging. They are written only while the face
// debug property is set, always into "/data/preview/" under the handset root,
// with file names built here (a caller's name contributes its last path
// component only), owner-only permissions and no symbolic links followed.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <debugfile/debugfile.h>

#include "face/util/CFaceUtil.h"
#include "face/util/FaceInfoFile.h"
#include "face/util/FaceUtilLog.h"

using faceutil::kFaceLog;

namespace {

// Dumps NV21 frames and the first face record to disk and reads them back. The public methods
// check their arguments and the debug flag first, then settle a file number, build the path and go
// through WriteFile or ReadFile. Loads fill local storage and reach the caller's memory only after
// the read has succeeded. The counters are shared by all CFaceUtil objects in the process, and
// saves and loads count separately, so the first automatic load asks for the same number as the
// first automatic save.
std::atomic<int> g_imageSaveCount{0};
std::atomic<int> g_imageLoadCount{0};
std::atomic<int> g_faceSaveCount{0};
std::atomic<int> g_faceLoadCount{0};

constexpr const char* kPreviewDir = "/data/preview/";

// A negative index takes the counter's value before the increment; an explicit index leaves the
// counter alone. From a fresh counter, the indices -1, -1, 5, -1 give 0, 1, 5, 2.
int NumberOrNext(int index, std::atomic<int>& counter) {
  return index >= 0 ? index : counter.fetch_add(1);
}

std::string NumberedName(int number, const char* suffix) {
  return kPreviewDir + std::to_string(number) + suffix;
}

// Failures are only logged, so callers can't tell whether the file was written. The descriptor is
// closed whether or not the write succeeded.
void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = debugfile::OpenForWrite(path);
  if (fd < 0) {
    ZLOGI(kFaceLog, "Cannot open file");
    return;
  }
  if (!debugfile::WriteAll(fd, data, size)) ZLOGI(kFaceLog, "Error in data write");
  close(fd);
}

bool ReadFile(const std::string& path, size_t size, std::vector<uint8_t>* out, const char* error) {
  const int fd = debugfile::OpenForRead(path);
  if (fd < 0) {
    ZLOGI(kFaceLog, "Cannot open file");
    return false;
  }
  const bool ok = debugfile::ReadExactly(fd, size, out);
  close(fd);
  if (!ok) ZLOGI(kFaceLog, "%s", error);
  return ok;
}

// Luma plane plus height/2 interleaved chroma rows.
size_t FrameBytes(int width, int height) {
  // The cast comes first so that the product is computed in size_t. 640 × 480 gives 307200 +
  // 153600 = 460800; an odd height of 5 counts two chroma rows.
  return static_cast<size_t>(width) * height + static_cast<size_t>(height / 2) * width;
}

}  // namespace

// The number is drawn after the checks, so a refused call uses up no number.
void CFaceUtil::SaveImage(const unsigned char* frame, int enable, int index) const {
  if (enable != 1 || !m_bDebugFace || frame == nullptr || m_nSize <= 0) return;
  if (!FrameLayoutSupported("SaveImage")) return;
  const int number = NumberOrNext(index, g_imageSaveCount);
  ZLOGI(kFaceLog, "Dumping preview frame %d", number);
  WriteFile(NumberedName(number, "_buffer.yuv"), frame, FrameBytes(m_nWidth, m_nHeight));
}

// frame must have room for FrameBytes bytes at the current image size; a failed read leaves it
// unchanged.
void CFaceUtil::LoadImage(unsigned char* frame, int enable, int index) const {
  if (enable != 1 || !m_bDebugFace || frame == nullptr || m_nSize <= 0) return;
  if (!FrameLayoutSupported("LoadImage")) return;
  const int number = NumberOrNext(index, g_imageLoadCount);
  ZLOGI(kFaceLog, "Loading preview frame %d", number);
  std::vector<uint8_t> data;
  const size_t size = FrameBytes(m_nWidth, m_nHeight);
  if (ReadFile(NumberedName(number, "_buffer.yuv"), size, &data, "Error in data Read"))
    std::copy(data.begin(), data.end(), frame);
}

// Type 1 names the file by number, type 2 by the caller's name, and other types write nothing.
// faces[0] is encoded whatever the count is, so the array needs at least one record.
void CFaceUtil::SaveFaceInfo(const face_frame_metadata_t* faces, int type, int index,
                             const char* /*dir*/, const char* name) const {
  if (!m_bDebugFace || faces == nullptr || faces->faces == nullptr) return;
  std::string path;
  if (type == 1) {
    const int number = NumberOrNext(index, g_faceSaveCount);
    ZLOGI(kFaceLog, "Saving preview face Info %d", number);
    path = NumberedName(number, "_FaceInfo.fb");
  } else if (type == 2) {
    const std::string base = debugfile::BaseName(name);
    if (base.empty()) {
      ZLOGE(kFaceLog, "SaveFaceInfo: no usable file name");
      return;
    }
    path = kPreviewDir + base + "_FaceInfo.fb";
    ZLOGI(kFaceLog, "dump face info : %s", path.c_str());
  } else {
    return;
  }
  const std::vector<uint8_t> data = faceinfofile::Encode(faces->number_of_faces, faces->faces[0]);
  WriteFile(path, data.data(), data.size());
}

// Restores the count and record 0 only; later records keep their old contents.
void CFaceUtil::LoadFaceInfo(face_frame_metadata_t* faces, int enable, int index) const {
  if (enable != 1 || !m_bDebugFace || faces == nullptr || faces->faces == nullptr) return;
  const int number = NumberOrNext(index, g_faceLoadCount);
  ZLOGI(kFaceLog, "Loading LoadFaceInfo %d", number);
  std::vector<uint8_t> data;
  if (!ReadFile(NumberedName(number, "_FaceInfo.fb"), faceinfofile::kFileBytes, &data,
                "Error in data Load"))
    return;
  // Both are uninitialised until Decode fills them, so its result has to be tested before count
  // is.
  int32_t count;
  FACE_INFO_t first;
  // The container holds at most the engine's ten records.
  if (!faceinfofile::Decode(data.data(), data.size(), &count, &first) || count < 0 ||
      count > MAX_FACE_NUM) {
    ZLOGI(kFaceLog, "Error in data Load");
    return;
  }
  faces->number_of_faces = count;
  faces->faces[0] = first;
}
