// The natives' user files on arbitrary bytes: usernum.cfg's count, a user
// record (user/<name>) and a speaker model's header (spkmodel/*.irf). A
// count or record taken reads back from the text written for it; a model
// header taken places every sub-model inside the bytes given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "user_files.h"
#include "voxprint/speaker_model.h"

namespace {

// Longer inputs say nothing new to these parsers: each reads one line or one header.
constexpr size_t kMaxCase = 8192;

void CheckCount(const std::string& text) {
  const int32_t count = voxfiles::ParseCount(text);
  if (count < -1 || count == INT32_MAX) std::abort();
  if (count >= 0 && voxfiles::ParseCount(voxfiles::FormatCount(count)) != count) std::abort();
}

void CheckUserRecord(const std::string& text) {
  voxfiles::UserRecord record;
  if (!voxfiles::ParseUserRecord(text, &record)) return;
  if (!voxfiles::ValidUserName(record.name) || !voxfiles::ValidPassPhrase(record.passPhrase)) std::abort();
  voxfiles::UserRecord again;
  if (!voxfiles::ParseUserRecord(voxfiles::FormatUserRecord(record), &again) ||
      again.modelPath != record.modelPath || again.name != record.name || again.passPhrase != record.passPhrase)
    std::abort();
}

void CheckModelHeader(const uint8_t* data, size_t size) {
  EvpModelHeader header{};
  if (EvpReadModelHeader(data, size, &header) != kVxOk) return;
  if (header.modelSize > size || header.subModels < 0 ||
      header.subModels > static_cast<int32_t>(kEvpResourceMaxStreams))
    std::abort();
  for (int32_t i = 0; i < header.subModels; ++i)
    if (header.subModelOffset[i] > size || header.subModelSize > size - header.subModelOffset[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxCase) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckCount(text);
  CheckUserRecord(text);
  CheckModelHeader(data, size);
  return 0;
}
