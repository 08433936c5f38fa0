// Arbitrary bytes as a resource file, served both as a host file and as a
// memory image, opened with every storage kind and loaded whole. Whatever a
// read answers must be the file's own payload bytes. The heap is one bounded
// area, so sizes that a header invents fail as out of memory instead of being
// allocated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "test_host.h"
#include "voxprint/resource.h"

namespace {

constexpr int32_t kArea = 4 << 20;
alignas(16) uint8_t g_area[kArea];

void CheckReads(VxResourceStream* s, const uint8_t* data, size_t size) {
  std::vector<uint8_t> buffer(8192);
  uint32_t state = static_cast<uint32_t>(size) * 2654435761u + 1;
  for (int i = 0; i < 8; ++i) {
    state = state * 1103515245u + 12345u;
    const int32_t count = static_cast<int32_t>(state % 4096);
    const int32_t offset = i == 0 ? kVxCurrentPosition : static_cast<int32_t>((state >> 12) % (s->size + 2));
    const uint32_t at = offset == kVxCurrentPosition ? s->position : static_cast<uint32_t>(offset);
    const auto* got = static_cast<const uint8_t*>(vxStreamRead(s, buffer.data(), offset, count));
    if (!got) continue;
    if (size_t{at} + count > size - kVxResourceHeaderSize) std::abort();
    if (std::memcmp(got, data + kVxResourceHeaderSize + at, static_cast<size_t>(count)) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  voxtest::TestHost host;
  host.files["f"].assign(data, data + size);
  host.images["f"].assign(data, data + size);
  for (bool mapping : {false, true}) {
    host.set_mapping(mapping);
    VxInitRecord record = host.Record();
    record.alloc = nullptr;
    record.free = nullptr;
    record.firstArea = g_area;
    record.firstAreaSize = kArea;
    record.checksumSwitch = size & 1 ? -1 : 0;
    VxCommonObject* object = nullptr;
    if (vxCreateCommon(&object, &record, 0, 0, 0) != kVxOk) std::abort();
    for (int32_t hint : {0, 1, 2, 3}) {
      VxResourceStream* s = nullptr;
      if (vxStreamOpen(object, "f", kVxStreamRead, 0, hint, &s) != kVxOk) continue;
      CheckReads(s, mapping ? host.images["f"].data() : data, size);
      vxStreamClose(s);
    }
    void* payload = nullptr;
    int32_t length = 0;
    if (vxLoadResource(object, "f", 1, &length, &payload) == kVxOk) {
      if (size_t(length) + kVxResourceHeaderSize > size ||
          std::memcmp(payload, data + kVxResourceHeaderSize, static_cast<size_t>(length)) != 0)
        std::abort();
      vxFree(object, payload);
    }
    if (object->streamCount != 0 || host.open_handles != 0) std::abort();
    vxDestroyCommon(object);
  }
  return 0;
}
