// Sees the engine calls the middleware makes while the real engine answers
// them: the tests link with --wrap for these names, so calls reach the
// functions here, which record them and hand them on; the font sizes last
// set are kept (midtest::FontSizes()).
#include <cstdint>

#include "calls.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_wrn.h"
#include "midtest/doubles.h"

namespace midtest {
namespace {

struct EngineAnswers {
  std::vector<int32_t> fontSizes;
};

EngineAnswers& Answers() {
  static EngineAnswers answers;
  return answers;
}

}  // namespace

const std::vector<int32_t>& FontSizes() { return Answers().fontSizes; }
void ResetEngines() { Answers() = EngineAnswers{}; }

}  // namespace midtest

extern "C" {

int __real_MEK_SetParam(uint32_t id, intptr_t value);
int __real_MEK_LOC_Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage);
int __real_MEK_SetFontSize(const int32_t* sizes, int32_t count);
int __real_MEK_LOC_SetMode(int32_t mode);
int __real_MEK_WRN_SetSystemParam(int32_t id, int32_t value);
int __real_MEK_WRN_SetUserDataPath(const char* path, int32_t value1, int32_t value2, int32_t flag);
int __real_MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t value1, int32_t value2);

int __wrap_MEK_SetParam(uint32_t id, intptr_t value) {
  midtest::RecordCall("MEK_SetParam", id, value);
  return __real_MEK_SetParam(id, value);
}

int __wrap_MEK_LOC_Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage) {
  // A start without a configuration or a stored position records zeros.
  const tagMEKLOCCONFIG c = config != nullptr ? *config : tagMEKLOCCONFIG{};
  const tagMEKLOCSTORAGE s = storage != nullptr ? *storage : tagMEKLOCSTORAGE{};
  midtest::RecordCall("MEK_LOC_Init", c.mode, c.outputRate, s.x, s.y, s.heading, int(s.sign));
  return __real_MEK_LOC_Init(config, storage);
}

int __wrap_MEK_SetFontSize(const int32_t* sizes, int32_t count) {
  midtest::RecordCall("MEK_SetFontSize", count);
  if (sizes != nullptr && count > 0) midtest::Answers().fontSizes.assign(sizes, sizes + count);
  return __real_MEK_SetFontSize(sizes, count);
}

int __wrap_MEK_LOC_SetMode(int32_t mode) {
  midtest::RecordCall("MEK_LOC_SetMode", mode);
  return __real_MEK_LOC_SetMode(mode);
}

int __wrap_MEK_WRN_SetSystemParam(int32_t id, int32_t value) {
  midtest::RecordCall("MEK_WRN_SetSystemParam", id, value);
  return __real_MEK_WRN_SetSystemParam(id, value);
}

int __wrap_MEK_WRN_SetUserDataPath(const char* path, int32_t value1, int32_t value2, int32_t flag) {
  midtest::RecordCall("MEK_WRN_SetUserDataPath", path == nullptr ? "(null)" : path, value1, value2, flag);
  return __real_MEK_WRN_SetUserDataPath(path, value1, value2, flag);
}

int __wrap_MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t value1, int32_t value2) {
  midtest::RecordCall("MEK_TUR_SetDataPath", path == nullptr ? "(null)" : path, resolution, value1, value2);
  return __real_MEK_TUR_SetDataPath(path, resolution, value1, value2);
}

}  // extern "C"
