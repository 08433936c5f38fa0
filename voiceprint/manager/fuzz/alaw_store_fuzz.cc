// Arbitrary bytes as an A-law store (as read back from a speaker model). A
// store that passes the check must stay valid through an added and a removed
// utterance; one that fails must be left as it was by every call.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "voxprint/alaw_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<uint8_t> store(data, data + size);
  store.resize(size + 64);  // room for an added utterance
  const std::vector<uint8_t> before = store;
  const uint8_t chunk[48] = {0xD5};
  int32_t count = 0;
  if (EvpAlawStoreCheck(store.data(), size, &count) != kVxOk) {
    EvpAlawStoreAdd(store.data(), size, 0, chunk, sizeof chunk);
    EvpAlawStoreRemove(store.data(), size, 0);
    if (store != before) std::abort();
    return 0;
  }
  for (int32_t e = 0; e < count; ++e) {
    EvpAlawEntry entry{};
    if (EvpAlawStoreEntry(store.data(), size, e, &entry) != kVxOk) std::abort();
    if (entry.index >= 0 && static_cast<size_t>(entry.offset) + static_cast<size_t>(entry.length) > size) std::abort();
  }
  const size_t grown = size + 64;
  if (EvpAlawStoreCheck(store.data(), grown, nullptr) == kVxOk &&
      EvpAlawStoreAdd(store.data(), grown, 1000, chunk, sizeof chunk) == kVxOk &&
      EvpAlawStoreCheck(store.data(), grown, nullptr) != kVxOk)
    std::abort();
  if (EvpAlawStoreRemove(store.data(), grown, 1000) == kVxOk && EvpAlawStoreCheck(store.data(), grown, nullptr) != kVxOk)
    std::abort();
  return 0;
}
