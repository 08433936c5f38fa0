// The safety alert files: wrndata/safedata.pat (common header, the mesh
// offset table written sparse, then per mesh a scrambled header and scrambled
// 12-byte records) and the user's dspoi.pat (count, scrambled 76-byte
// points). Records are scrambled by the safety module's own scrambler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "navi/mek_wrn_records.h"

namespace mapwriter {

// One safety record; its position is origin x + dx x 4, origin y - dy x 3.
struct SafetyPoint {
  uint8_t type = 0;
  uint8_t speedLimit = 0;
  int16_t direction = 360;  // compass degrees of the traffic it applies to
  uint16_t link = 0;
  int16_t dx = 0, dy = 0;
};
struct SafetyMesh {
  int32_t mesh = 0;  // 1..304128
  int32_t originX = 0, originY = 0;
  std::vector<SafetyPoint> points;
};

// Last mesh the offset table covers (its entry and its end entry).
constexpr int32_t kSafetyTableMeshes = 304128;

// A mesh's stored bytes: scrambled header, then each record scrambled.
std::vector<uint8_t> BuildSafetyMeshBlock(const SafetyMesh& mesh);
// Writes <root>wrndata/safedata.pat with the meshes (in rising mesh order).
void WriteSafetyData(const DataRoot& root, const std::vector<SafetyMesh>& meshes,
                     const std::string& versionText = "V 2.1.0003.0044");

// dspoi.pat's bytes: i32 count, then each point scrambled (state written 0).
std::vector<uint8_t> BuildUserSafetyFile(const std::vector<tagMEKUSERSAFEPOINT>& points, int32_t count);
inline std::vector<uint8_t> BuildUserSafetyFile(const std::vector<tagMEKUSERSAFEPOINT>& points) {
  return BuildUserSafetyFile(points, int32_t(points.size()));
}

}  // namespace mapwriter
