// Safety files from outside: the readers must refuse damage without reading
// past the bytes. The first byte chooses the file: 0 a stored mesh (scrambled
// header and records), 1 a dspoi.pat, 2 a safedata.pat read mesh by mesh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wrn/safety_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  if (mode == 0) {
    std::vector<wrn::SafetyRecord> records;
    if (wrn::DecodeMesh(body, bodySize, &records) && records.size() * wrn::kSafetyRecordBytes > bodySize)
      __builtin_trap();
  } else if (mode == 1) {
    std::vector<tagMEKUSERSAFEPOINT> points;
    if (wrn::ParseUserPoints(body, bodySize, &points)) {
      if (points.size() > wrn::kMaxUserPoints) __builtin_trap();
      const std::vector<uint8_t> again = wrn::SerializeUserPoints(points);
      std::vector<tagMEKUSERSAFEPOINT> back;
      if (!wrn::ParseUserPoints(again.data(), again.size(), &back) || back.size() != points.size()) __builtin_trap();
    }
  } else if (mode == 2) {
    auto file = comm::DataFile::FromBytes(std::vector<uint8_t>(body, body + bodySize));
    tagMEKVERSION version{};
    wrn::ReadDataVersion(*file, &version);
    std::vector<wrn::SafetyRecord> records;
    for (int32_t mesh = 0; mesh < 8; ++mesh) wrn::ReadMesh(*file, mesh, &records);
  }
  return 0;
}
