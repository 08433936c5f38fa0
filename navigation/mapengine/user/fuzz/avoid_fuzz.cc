// "AvoidInfo.ai" from outside: the reader must refuse damage without reading
// past the bytes, and what it accepts must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/bytes.h"
#include "user/avoid_file.h"

namespace {

std::vector<uint8_t> RecordBytes(const std::vector<tagMEKAVOIDINFO>& entries) {
  bytes::Writer out;
  for (const tagMEKAVOIDINFO& r : entries) user::PutAvoidRecord(out, r);
  return out.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::vector<tagMEKAVOIDINFO> entries;
  const user::AvoidFileState state = user::ParseAvoidFile(file, &entries);
  if (state != user::AvoidFileState::kGood && state != user::AvoidFileState::kOldLayout) return 0;
  if (entries.size() > user::kMaxSavedAvoid) __builtin_trap();
  std::vector<tagMEKAVOIDINFO> again;
  if (user::ParseAvoidFile(user::BuildAvoidFile(entries), &again) != user::AvoidFileState::kGood) __builtin_trap();
  if (RecordBytes(again) != RecordBytes(entries)) __builtin_trap();
  return 0;
}
