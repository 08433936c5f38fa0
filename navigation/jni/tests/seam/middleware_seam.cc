// Preloaded into a JVM test (never shipped): a seam between the bridge and
// libguidemid/libguidenet. The exports below take the place of the
// middleware's own for every caller in the process; each forwards to the
// real function, found in the library already loaded (the JVM loads the
// bridge and its libraries privately, so RTLD_NEXT would not see them).
// - The records a native hands the middleware and the middleware keeps
//   nowhere readable (sensor samples, a location sample, the accuracy
//   words, the model demo, a favourite's edit and the POIs added or shown,
//   a fix set from Java, a detour road added, the user safety points added or edited (the middleware stamps its own
//   date and time over the ones given),
//   the admin code request) are copied as they arrive, with the scalar
//   arguments after them; GuideJniSeam_Passed reads the last copy back.
// - A failure the real middleware cannot be brought to give on the writer's
//   city is armed with GuideJniSeam_AnswerNext: the next call of the named
//   function answers that value without asking the middleware, its outputs
//   untouched.
// - GuideJniSeam_NextImageSize gives the next car picture the middleware
//   delivers another height and row size (its pixels stay where they are).
// - GuideJniSeam_StatisticNext: the next route statistics the middleware is
//   asked for answer 0 with one record of the 21 words given, so that every
//   word the bridge converts can differ from its neighbours.
// - GuideJniSeam_RecordNext: the next answer of a converter whose record
//   the writer's city only fills with equal neighbours carries the words
//   given (and the text), so that each field the bridge converts differs
//   from those beside it: a route's two information words, an area's status
//   flag and data status (over the middleware's answer), or a candidate list
//   of one entry (answered unasked: kind, total, then the entry's fields).
// - The car position modes the natives set are logged in the order given
//   (GuideJniSeam_Passed of "QZMID_SetCarPosition": every mode so far).
// The JVM fixture's natives find these functions by name.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "guidejni/middleware_calls.h"
#include "guidenet/rt_traffic.h"

namespace {

constexpr const char* kMiddleware = "libguidemid.so";
constexpr const char* kCodec = "libguidenet.so";

struct SeamState {
  std::mutex mutex;
  std::map<std::string, std::vector<uint8_t>> passed;
  std::map<std::string, int> armed;
  bool resizeImage = false;
  int32_t imageHeight = 0;
  int32_t imagePitch = 0;
  bool statisticArmed = false;
  tagQPATHSTATISTICINFO statistic{};
  tagQPATHSTATISTICLIST statistics{};
  std::map<std::string, std::pair<std::vector<int32_t>, std::string>> records;
  tagQCANDIDATELIST candidates{};
  tagQCANDIDATECHAR candidateChar{};
  tagQCANDIDATEWORD candidateWord{};
};

SeamState& State() {
  static SeamState* state = new SeamState;  // never destroyed: callers may run at exit
  return *state;
}

// The real function of the library, which the process has already loaded.
template <typename Function>
Function Real(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  void* symbol = handle != nullptr ? dlsym(handle, name) : nullptr;
  if (handle != nullptr) dlclose(handle);
  if (symbol == nullptr) std::abort();  // a seam without its middleware tests nothing
  return reinterpret_cast<Function>(symbol);
}

// The record followed by the scalar arguments, as the call passed them.
template <typename Record, typename... Scalars>
void Keep(const char* function, const Record* record, Scalars... scalars) {
  if (record == nullptr) return;
  std::vector<uint8_t> bytes(sizeof(Record));
  std::memcpy(bytes.data(), record, sizeof(Record));
  for (int32_t scalar : std::initializer_list<int32_t>{static_cast<int32_t>(scalars)...}) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&scalar);
    bytes.insert(bytes.end(), raw, raw + sizeof scalar);
  }
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.passed[function] = std::move(bytes);
}

void KeepWords(const char* function, std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes(words.size() * sizeof(int32_t));
  std::memcpy(bytes.data(), words.begin(), bytes.size());
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.passed[function] = std::move(bytes);
}

// The armed answer of the function, taken; false when none is armed.
bool Armed(const char* function, int* answer) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.armed.find(function);
  if (found == state.armed.end()) return false;
  *answer = found->second;
  state.armed.erase(found);
  return true;
}

// The words (at least `count`) and text armed for the function, taken;
// false when none are armed.
bool ArmedRecord(const char* function, size_t count, std::vector<int32_t>* words, std::string* text) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.records.find(function);
  if (found == state.records.end()) return false;
  *words = std::move(found->second.first);
  *text = std::move(found->second.second);
  state.records.erase(found);
  words->resize(std::max(words->size(), count), 0);
  return true;
}

// Lays the two words armed for `function` over two fields of the record the
// middleware answered, when it answered 0; the arming is spent either way.
template <typename Record>
void OverlayArmedPair(const char* function, int result, Record* record, int32_t Record::*first,
                      int32_t Record::*second) {
  std::vector<int32_t> words;
  std::string text;
  if (ArmedRecord(function, 2, &words, &text) && result == 0 && record != nullptr) {
    record->*first = words[0];
    record->*second = words[1];
  }
}

}  // namespace

#define SEAM_REAL(library, function) Real<decltype(&function)>(library, #function)
#define SEAM_ARMED(function)               \
  do {                                     \
    int armed = 0;                         \
    if (Armed(#function, &armed)) return armed; \
  } while (false)

extern "C" {

// The test API.
__attribute__((visibility("default"))) int GuideJniSeam_Passed(const char* function, void* out, int size) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.passed.find(function);
  if (found == state.passed.end()) return -1;
  int length = static_cast<int>(found->second.size());
  if (out != nullptr && size >= length) std::memcpy(out, found->second.data(), found->second.size());
  return length;
}

__attribute__((visibility("default"))) void GuideJniSeam_AnswerNext(const char* function, int answer) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.armed[function] = answer;
}

__attribute__((visibility("default"))) void GuideJniSeam_NextImageSize(int height, int pitch) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.resizeImage = true;
  state.imageHeight = height;
  state.imagePitch = pitch;
}

__attribute__((visibility("default"))) void GuideJniSeam_StatisticNext(const int32_t* words, int count) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.statistic = tagQPATHSTATISTICINFO{};
  std::memcpy(state.statistic.values, words,
              sizeof(int32_t) * static_cast<size_t>(std::clamp(count, 0, static_cast<int>(std::size(state.statistic.values)))));
  state.statisticArmed = true;
}

__attribute__((visibility("default"))) void GuideJniSeam_RecordNext(const char* function, const int32_t* words,
                                                                    int count, const char* text) {
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.records[function] = {std::vector<int32_t>(words, words + std::max(count, 0)), text != nullptr ? text : ""};
}

// Inputs copied as they arrive.
int QZMID_SetECompassData(const tagQECOMPASSDATA* compass) {
  Keep(__func__, compass);
  return SEAM_REAL(kMiddleware, QZMID_SetECompassData)(compass);
}

int QZMID_SetPulseData(const tagQPULSEDATA* pulse, int tick) {
  Keep(__func__, pulse, tick);
  return SEAM_REAL(kMiddleware, QZMID_SetPulseData)(pulse, tick);
}

int QZMID_SetGyroData(const tagQGYRODATA* gyro, int tick) {
  Keep(__func__, gyro, tick);
  return SEAM_REAL(kMiddleware, QZMID_SetGyroData)(gyro, tick);
}

int QZMID_SetPositioningAccuracy(uint32_t first, uint32_t second, int value) {
  KeepWords(__func__, {static_cast<int32_t>(first), static_cast<int32_t>(second), value});
  return SEAM_REAL(kMiddleware, QZMID_SetPositioningAccuracy)(first, second, value);
}

int QZMID_StartModelDemo(const tagQMODELDEMO* model) {
  Keep(__func__, model);
  return SEAM_REAL(kMiddleware, QZMID_StartModelDemo)(model);
}

int QZMID_EditFavorite(const tagQFAVORITEPOI* favorite) {
  Keep(__func__, favorite);
  return SEAM_REAL(kMiddleware, QZMID_EditFavorite)(favorite);
}

int QZMID_AddFavorite(int group, int kind, const tagQPOI* poi) {
  Keep(__func__, poi, group, kind);
  return SEAM_REAL(kMiddleware, QZMID_AddFavorite)(group, kind, poi);
}

int QZMID_AddDetourRoad(const tagQDETOURROAD* road) {
  Keep(__func__, road);
  return SEAM_REAL(kMiddleware, QZMID_AddDetourRoad)(road);
}

int QZMID_SetGpsInfo(const tagQGPSDATA* gps) {
  Keep(__func__, gps);
  return SEAM_REAL(kMiddleware, QZMID_SetGpsInfo)(gps);
}

int QZMID_AddUserSafeInfo(const tagQUSERSAFEINFO* info) {
  Keep(__func__, info);
  return SEAM_REAL(kMiddleware, QZMID_AddUserSafeInfo)(info);
}

int QZMID_EditUserSafeInfo(const tagQUSERSAFEINFO* info) {
  Keep(__func__, info);
  return SEAM_REAL(kMiddleware, QZMID_EditUserSafeInfo)(info);
}

int QZMID_ViewPOI(const tagQPOI* poi, int show) {
  Keep(__func__, poi, show);
  return SEAM_REAL(kMiddleware, QZMID_ViewPOI)(poi, show);
}

int QZMID_MapViewPOI(const tagQPOI* poi, int show) {
  Keep(__func__, poi, show);
  return SEAM_REAL(kMiddleware, QZMID_MapViewPOI)(poi, show);
}

// The type and size, then the sample's bytes (the first 256 at most).
int QZMID_SetLocData(int type, const void* data, int size) {
  constexpr int kMaxKept = 256;
  std::vector<uint8_t> bytes(2 * sizeof(int32_t));
  std::memcpy(bytes.data(), &type, sizeof type);
  std::memcpy(bytes.data() + sizeof type, &size, sizeof size);
  if (data != nullptr && size > 0) {
    const auto* sample = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), sample, sample + std::min(size, kMaxKept));
  }
  {
    SeamState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.passed[__func__] = std::move(bytes);
  }
  return SEAM_REAL(kMiddleware, QZMID_SetLocData)(type, data, size);
}

int QZMID_GetAdminCode(const tagQADMINCODEREQUEST* request, int* code) {
  Keep(__func__, request);
  return SEAM_REAL(kMiddleware, QZMID_GetAdminCode)(request, code);
}

int QZMID_SetCarPosition(int mode) {
  {
    SeamState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<uint8_t>& log = state.passed[__func__];
    const auto* raw = reinterpret_cast<const uint8_t*>(&mode);
    log.insert(log.end(), raw, raw + sizeof mode);
  }
  return SEAM_REAL(kMiddleware, QZMID_SetCarPosition)(mode);
}

// Answers that can be armed.
int QZMID_GetPathStatisticInfo(int route, int update, int multiple, tagQPATHSTATISTICLIST** list) {
  {
    SeamState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.statisticArmed && list != nullptr) {
      state.statisticArmed = false;
      state.statistics = {1, &state.statistic};
      *list = &state.statistics;
      return 0;
    }
  }
  return SEAM_REAL(kMiddleware, QZMID_GetPathStatisticInfo)(route, update, multiple, list);
}

int QZMID_GetGuideRouteInfo(int route, tagQGUIDEROUTEINFO* info) {
  const int result = SEAM_REAL(kMiddleware, QZMID_GetGuideRouteInfo)(route, info);
  OverlayArmedPair(__func__, result, info, &tagQGUIDEROUTEINFO::value1, &tagQGUIDEROUTEINFO::value2);
  return result;
}

int QZMID_GetAdareaInfoEx(int code, tagQADAREAINFOEX* info) {
  const int result = SEAM_REAL(kMiddleware, QZMID_GetAdareaInfoEx)(code, info);
  OverlayArmedPair(__func__, result, info, &tagQADAREAINFOEX::statusPresent, &tagQADAREAINFOEX::dataStatus);
  return result;
}

// Kind, total, then the character (code, second value) or the word
// (length, first value, second value, the text).
int QZMID_GetCandidateList(const tagQCANDIDATECONDITION* condition, tagQCANDIDATELIST** list) {
  std::vector<int32_t> words;
  std::string text;
  if (!ArmedRecord(__func__, 5, &words, &text) || list == nullptr) {
    return SEAM_REAL(kMiddleware, QZMID_GetCandidateList)(condition, list);
  }
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  const auto kind = static_cast<uint8_t>(words[0]);
  state.candidateChar = {static_cast<uint16_t>(words[2]), static_cast<uint16_t>(words[3]), nullptr};
  state.candidateWord = tagQCANDIDATEWORD{};
  state.candidateWord.length = static_cast<uint8_t>(words[2]);
  state.candidateWord.firstValue = static_cast<uint8_t>(words[3]);
  state.candidateWord.secondValue = static_cast<int16_t>(words[4]);
  text.copy(state.candidateWord.text, sizeof state.candidateWord.text - 1);
  void* entry = kind == 0 ? static_cast<void*>(&state.candidateChar) : static_cast<void*>(&state.candidateWord);
  state.candidates = {1, static_cast<int16_t>(words[1]), entry, kind};
  *list = &state.candidates;
  return 0;
}

int QZMID_GetMapView(tagQMAPVIEW* view) {
  SEAM_ARMED(QZMID_GetMapView);
  return SEAM_REAL(kMiddleware, QZMID_GetMapView)(view);
}

int QZMID_GetCarInfo(tagQCARINFO* info) {
  SEAM_ARMED(QZMID_GetCarInfo);
  return SEAM_REAL(kMiddleware, QZMID_GetCarInfo)(info);
}

int QZMID_GetRoadInfo(tagQPOI* poi, int x, int y, int value) {
  SEAM_ARMED(QZMID_GetRoadInfo);
  return SEAM_REAL(kMiddleware, QZMID_GetRoadInfo)(poi, x, y, value);
}

int QZMID_GetGuideRouteList(int* routes, int capacity, int* count) {
  SEAM_ARMED(QZMID_GetGuideRouteList);
  return SEAM_REAL(kMiddleware, QZMID_GetGuideRouteList)(routes, capacity, count);
}

int QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list) {
  SEAM_ARMED(QZMID_GetGuideRoadNodeList);
  return SEAM_REAL(kMiddleware, QZMID_GetGuideRoadNodeList)(route, list);
}

int QZMID_GetAdareaDataFlag(const char* name, int value, int* flag) {
  SEAM_ARMED(QZMID_GetAdareaDataFlag);
  return SEAM_REAL(kMiddleware, QZMID_GetAdareaDataFlag)(name, value, flag);
}

int QZMID_IsGlobalDataAvailable(const char* name, int* flag) {
  SEAM_ARMED(QZMID_IsGlobalDataAvailable);
  return SEAM_REAL(kMiddleware, QZMID_IsGlobalDataAvailable)(name, flag);
}

int QZMID_GetCountryAreaCode(int x, int y, int* code) {
  SEAM_ARMED(QZMID_GetCountryAreaCode);
  return SEAM_REAL(kMiddleware, QZMID_GetCountryAreaCode)(x, y, code);
}

int QZMID_SetLocInfo(int tick) {
  SEAM_ARMED(QZMID_SetLocInfo);
  return SEAM_REAL(kMiddleware, QZMID_SetLocInfo)(tick);
}

int QZMID_DispatchGps(int tick) {
  SEAM_ARMED(QZMID_DispatchGps);
  return SEAM_REAL(kMiddleware, QZMID_DispatchGps)(tick);
}

int QZMID_LOC_IsNeedUpdateMap(void) {
  SEAM_ARMED(QZMID_LOC_IsNeedUpdateMap);
  return SEAM_REAL(kMiddleware, QZMID_LOC_IsNeedUpdateMap)();
}

int RT_HttpLogon_CombURL(RTLogonInfo info, char* output) {
  SEAM_ARMED(RT_HttpLogon_CombURL);
  return SEAM_REAL(kCodec, RT_HttpLogon_CombURL)(info, output);
}

int RT_HttpGetRTData_CombURL(int city, int keep, char* output) {
  SEAM_ARMED(RT_HttpGetRTData_CombURL);
  return SEAM_REAL(kCodec, RT_HttpGetRTData_CombURL)(city, keep, output);
}

int QZMID_GetCarImage(int kind, tagQBITMAP* first, tagQBITMAP* second) {
  int result = SEAM_REAL(kMiddleware, QZMID_GetCarImage)(kind, first, second);
  SeamState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (result == 0 && first != nullptr && state.resizeImage) {
    first->cyHeight = state.imageHeight;
    first->cbyPicth = state.imagePitch;
  }
  state.resizeImage = false;
  return result;
}

}  // extern "C"
