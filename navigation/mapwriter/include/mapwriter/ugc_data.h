// The user POI store ugcpoi.dat: the 112-byte header (lead word 1, version
// text, file size), the record count and 556-byte records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_ugc_records.h"

namespace mapwriter {

// A user POI with the fields the searches read; name as GBK bytes.
tagMEKUGCPOI UgcPoi(int32_t id, int32_t areaCode, uint8_t syncStatus, uint32_t category, int32_t x, int32_t y,
                    const std::string& gbkName);
// Three records: statuses 0, 2 and 3 in the areas 110101, 110200, 120000.
std::vector<tagMEKUGCPOI> SampleUgcPois();
// The file; count overrides the stored record count (for lying files).
std::vector<uint8_t> BuildUgcPoiFile(const std::string& version, const std::vector<tagMEKUGCPOI>& records,
                                     int64_t count = -1);

}  // namespace mapwriter
