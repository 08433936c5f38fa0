// See frametest/engine_pictures.h.
#include "frametest/engine_pictures.h"

namespace frametest {

// Tests and the wrapped call share this one map, and its pictures stay from test to test until
// removed.
std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>>& EnginePictures() {
  static std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> pictures;
  return pictures;
}

}  // namespace frametest

// The bytes handed out still belong to the map, so changing or erasing an entry invalidates them.
extern "C" int __wrap_MEK_GetBMPBuf(int32_t kind, int32_t index, int32_t, int32_t, uint32_t* size,
                                    const uint8_t** data) {
  const auto& pictures = frametest::EnginePictures();
  const auto found = pictures.find({kind, index});
  if (found == pictures.end()) {
    *size = 0;
    *data = nullptr;
    return 0;
  }
  *size = uint32_t(found->second.size());
  *data = found->second.data();
  return 1;
}
