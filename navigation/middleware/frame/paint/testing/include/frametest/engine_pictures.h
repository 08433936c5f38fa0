// The engine's picture call as a link seam for the painters' tests: a test
// linked with --wrap=MEK_GetBMPBuf and this set-up hands the painters the
// pictures it put in the map, by (kind, index); a picture not in the map is
// answered with 0 and no bytes.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace frametest {

std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>>& EnginePictures();

}  // namespace frametest
