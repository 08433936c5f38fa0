// Frame and face dumps for debugging. They are written only while the face
// debug property is set, always into "/data/preview/" under the handset root,
// with file names built here (a caller's name contributes its last path
// component only), owner-only permissions and no symbolic links followed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <platform/root_path.h>

#include "face/util/CFaceUtil.h"
#include "face/util/FaceInfoFile.h"
#include "face/util/FaceUtilLog.h"

using faceutil::kFaceLog;

namespace {

std::atomic<int> g_imageSaveCount{0};
std::atomic<int> g_imageLoadCount{0};
std::atomic<int> g_faceSaveCount{0};
std::atomic<int> g_faceLoadCount{0};

constexpr const char* kPreviewDir = "/data/preview";

std::string PreviewDir() { return platform::RootPath(kPreviewDir); }

int NumberOrNext(int index, std::atomic<int>& counter) {
  return index >= 0 ? index : counter.fetch_add(1);
}

std::string NumberedName(int number, const char* suffix) {
  return PreviewDir() + "/" + std::to_string(number) + suffix;
}

int OpenForWrite(const std::string& path) {
  mkdir(PreviewDir().c_str(), 0755);
  return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads the whole file when it holds exactly `size` bytes.
bool ReadExactly(int fd, size_t size, std::vector<uint8_t>* out) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != size)
    return false;
  out->resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, out->data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The last path component of a caller's name, or "" when nothing usable is left.
std::string BaseName(const char* name) {
  if (name == nullptr) return "";
  std::string s(name);
  const size_t slash = s.find_last_of('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  if (s == "." || s == "..") return "";
  return s;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = OpenForWrite(path);
  if (fd < 0) {
    ZLOGI(kFaceLog, "Cannot open file");
    return;
  }
  if (!WriteAll(fd, data, size)) ZLOGI(kFaceLog, "Error in data write");
  close(fd);
}

bool ReadFile(const std::string& path, size_t size, std::vector<uint8_t>* out, const char* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    ZLOGI(kFaceLog, "Cannot open file");
    return false;
  }
  const bool ok = ReadExactly(fd, size, out);
  close(fd);
  if (!ok) ZLOGI(kFaceLog, "%s", error);
  return ok;
}

// Luma plane plus height/2 interleaved chroma rows.
size_t FrameBytes(int width, int height) {
  return static_cast<size_t>(width) * height + static_cast<size_t>(height / 2) * width;
}

}  // namespace

void CFaceUtil::SaveImage(const unsigned char* frame, int enable, int index) const {
  if (enable != 1 || !m_bDebugFace || frame == nullptr || m_nSize <= 0) return;
  if (!FrameLayoutSupported("SaveImage")) return;
  const int number = NumberOrNext(index, g_imageSaveCount);
  ZLOGI(kFaceLog, "Dumping preview frame %d", number);
  WriteFile(NumberedName(number, "_buffer.yuv"), frame, FrameBytes(m_nWidth, m_nHeight));
}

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

void CFaceUtil::SaveFaceInfo(const face_frame_metadata_t* faces, int type, int index,
                             const char* /*dir*/, const char* name) const {
  if (!m_bDebugFace || faces == nullptr || faces->faces == nullptr) return;
  std::string path;
  if (type == 1) {
    const int number = NumberOrNext(index, g_faceSaveCount);
    ZLOGI(kFaceLog, "Saving preview face Info %d", number);
    path = NumberedName(number, "_FaceInfo.fb");
  } else if (type == 2) {
    const std::string base = BaseName(name);
    if (base.empty()) {
      ZLOGE(kFaceLog, "SaveFaceInfo: no usable file name");
      return;
    }
    path = PreviewDir() + "/" + base + "_FaceInfo.fb";
    ZLOGI(kFaceLog, "dump face info : %s", path.c_str());
  } else {
    return;
  }
  const std::vector<uint8_t> data = faceinfofile::Encode(faces->number_of_faces, faces->faces[0]);
  WriteFile(path, data.data(), data.size());
}

void CFaceUtil::LoadFaceInfo(face_frame_metadata_t* faces, int enable, int index) const {
  if (enable != 1 || !m_bDebugFace || faces == nullptr || faces->faces == nullptr) return;
  const int number = NumberOrNext(index, g_faceLoadCount);
  ZLOGI(kFaceLog, "Loading LoadFaceInfo %d", number);
  std::vector<uint8_t> data;
  if (!ReadFile(NumberedName(number, "_FaceInfo.fb"), faceinfofile::kFileBytes, &data,
                "Error in data Load"))
    return;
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
