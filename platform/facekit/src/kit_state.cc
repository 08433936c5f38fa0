// Process-wide state of the face kit: the recorded memory areas, the shape
// model and the failures that tests ask for.
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "facekit/facekit_testing.h"
#include "kit_internal.h"

namespace {

// Where Debian's libdlib-data installs the 68-point shape model.
constexpr const char* kDefaultModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
constexpr const char* kModelEnv = "HANDSET_FACEKIT_MODEL";

// One armed failure: skip is the number of matching calls that still go through before status is
// handed out, after which the record is erased.
struct PendingFailure {
  int status;
  int skip;
};

// Guards every variable below. It is not recursive, so an entry point must finish its
// InjectedFailure call, which locks it too, before taking the lock itself.
std::mutex g_mutex;
std::multimap<std::string, PendingFailure> g_failures;
void* g_backupArea = nullptr;
void* g_workArea = nullptr;
std::string g_modelPath;
std::shared_ptr<const dlib::shape_predictor> g_predictor;

std::string ConfiguredModelPath() {
  const char* env = std::getenv(kModelEnv);
  return (env && *env) ? env : kDefaultModel;
}

}  // namespace

namespace facekit {

// Every record for this function that is passed over loses one skip, until one fires. With records
// of skip 1 and then skip 0, the first call lowers the first to 0 and fires the second; the next
// call fires the first. When nothing fires, status is left unwritten.
bool InjectedFailure(const char* function, int* status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto range = g_failures.equal_range(function);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.skip > 0) {
      --it->second.skip;
      continue;
    }
    *status = it->second.status;
    // Erasing invalidates the iterator, so the loop must end here.
    g_failures.erase(it);
    return true;
  }
  return false;
}

bool ValidImage(const unsigned char* grey, int width, int height) {
  return grey && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// The path is read from the environment on each call, so a changed variable takes effect at the
// next handle. The lock is held while loading, so callers at the same time wait and share one
// model. A failed load leaves the earlier model and its path cached.
std::shared_ptr<const dlib::shape_predictor> ShapePredictor() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path = ConfiguredModelPath();
  if (g_predictor && path == g_modelPath) return g_predictor;
  try {
    auto model = std::make_shared<dlib::shape_predictor>();
    dlib::deserialize(path) >> *model;
    // Checked before the model is cached, because parts detection counts on 68 points.
    if (model->num_parts() != 68) return nullptr;
    g_predictor = model;
    g_modelPath = path;
    return g_predictor;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace facekit

extern "C" {

void facekit_fail_call(const char* function, int status, int skip) {
  if (!function) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failures.emplace(function, PendingFailure{status, skip < 0 ? 0 : skip});
}

void facekit_clear_failures(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failures.clear();
}

int OKAO_GetDtRequiredMovieMemSize(int width, int height, int minFaceSize, int maxFaces,
                                   OKAO_RECT searchRect1, int step1, OKAO_RECT searchRect2,
                                   int step2, unsigned int* backupSize, unsigned int* workSize,
                                   unsigned int* extraSize) {
  int status;
  if (facekit::InjectedFailure("OKAO_GetDtRequiredMovieMemSize", &status)) return status;
  // Corners are inclusive: in a 1280 x 720 image the largest rectangle that passes ends at 1279,
  // 719.
  auto validRect = [&](const OKAO_RECT& r) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right < width &&
           r.bottom < height;
  };
  if (width <= 0 || height <= 0 || width > facekit::kMaxImageSide ||
      height > facekit::kMaxImageSide || minFaceSize < 12 || maxFaces < 1 ||
      maxFaces > OKAO_MAX_RESULT_FACES || step1 < 1 || step2 < 1 || !validRect(searchRect1) ||
      !validRect(searchRect2) || !backupSize || !workSize || !extraSize) {
    return OKAO_ERR_PARAM;
  }
  // Room for the face records, and a grey copy plus feature planes of the image.
  *backupSize = static_cast<unsigned int>(maxFaces) * 256u;
  *workSize = static_cast<unsigned int>(width) * static_cast<unsigned int>(height) * 2u;
  *extraSize = 0;
  // For 1280 x 720 and 10 faces this reports 2560 backup bytes and 1843200 work bytes.
  return OKAO_NORMAL;
}

// Records the address alone; the size is only checked for zero.
int OKAO_SetBMemoryArea(void* area, unsigned int size) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetBMemoryArea", &status)) return status;
  if (!area || size == 0) return OKAO_ERR_PARAM;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_backupArea = area;
  return OKAO_NORMAL;
}

int OKAO_SetWMemoryArea(void* area, unsigned int size) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetWMemoryArea", &status)) return status;
  if (!area || size == 0) return OKAO_ERR_PARAM;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_workArea = area;
  return OKAO_NORMAL;
}

// Forgets the address without releasing the memory, which stays the caller's. Repeating the call
// is harmless.
int OKAO_FreeBMemoryArea(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_backupArea = nullptr;
  return OKAO_NORMAL;
}

int OKAO_FreeWMemoryArea(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_workArea = nullptr;
  return OKAO_NORMAL;
}

}  // extern "C"
