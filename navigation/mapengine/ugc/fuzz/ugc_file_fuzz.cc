// ugcpoi.dat from outside: the reader must refuse damage without reading
// past the bytes or holding more than 512 records, and what it reads must
// come back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ugc/ugc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ugc::UgcFile file;
  if (!ugc::ParseUgcFile(data, size, &file)) return 0;
  if (file.records.size() > ugc::kMaxRecords || file.version.size() >= ugc::kVersionBytes) __builtin_trap();
  const std::vector<uint8_t> again = ugc::BuildUgcFile(file.version, file.records);
  ugc::UgcFile back;
  if (!ugc::ParseUgcFile(again.data(), again.size(), &back) || back.records.size() != file.records.size())
    __builtin_trap();
  for (size_t i = 0; i < back.records.size(); ++i)
    if (std::memcmp(&back.records[i], &file.records[i], sizeof back.records[i]) != 0) __builtin_trap();
  return 0;
}
