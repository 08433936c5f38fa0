// The saved guide route file: a byte sum, the common 112-byte header (form
// word, "V 6.0.01"), the route object's 6,724-byte image and, in the full
// form, every guidance point with its shape, texts and extra data. Layout in
// saved_route.cc.
#pragma once

#include <cstdint>
#include <string>

#include "comm/last_error.h"
#include "navi/mek_route_records.h"

namespace guide {

constexpr uint32_t kErrNothingToSave = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1A);

// Writes the route in the full form (every point). The file is written
// under a temporary name and renamed over path only once complete, so a
// failed save leaves the previous file as it was. 1, or 0 with the last
// error: kErrNothingToSave (no route, or a point without road number),
// kGuideSaveFile (the file cannot be written).
int SaveGuideRoute(const tagMEKROUTE* route, const std::string& path);
// A new route object (the caller's) from a saved file, or null for a file
// whose sum does not hold, that is short, of another version or form, or
// whose counts and lengths run past its bytes.
tagMEKROUTE* LoadGuideRoute(const std::string& path);

}  // namespace guide
