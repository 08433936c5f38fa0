// The partition list scan and the misc block's field readers on arbitrary
// bytes. The input is both the partition list text and the start of a misc
// block (the rest of the block zero), so one case drives both parsers.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "emmc_partitions.h"
#include "misc_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto device = miscprov::FindMiscDevice(text)) {
    if (device->empty() || device->size() > miscprov::kMaxDeviceNameLength ||
        device->find('/') != std::string::npos || *device == "." || *device == "..")
      std::abort();
  }
  miscprov::MiscBlock block(data, data + std::min(size, miscprov::kMiscBlockSize));
  block.resize(miscprov::kMiscBlockSize, 0);
  if (const auto name = miscprov::MagicUsername(block)) {
    if (name->size() > miscprov::kUsernameSize - miscprov::kUsernameMagicSize) std::abort();
  }
  if (miscprov::FieldText(block, miscprov::kZipInfoOffset, miscprov::kZipInfoSize).size() > miscprov::kZipInfoSize)
    std::abort();
  return 0;
}
