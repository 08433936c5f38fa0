// The saved guide route file: a byte sum, the common 112-byte header (form
// word, "V 6.0.01"), the route object's 6,724-byte image (or the older
// 6,696-byte one) and then, in the full form, every guidance point with its
// shape, texts and extra data, in the compact form one word per point from
// which the points are rebuilt over the guidance data. Layout in
// saved_route.cc.
#pragma once

#include <cstdint>
#include <string>

#include "comm/last_error.h"
#include "guide/route_object.h"
#include "navi/mek_route_records.h"

namespace guide {

constexpr uint32_t kErrNothingToSave = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1A);

enum class SavedForm { kCompact = 0, kFull = 1 };

// Writes the route in the given form. The file is written under a temporary
// name and renamed over path only once complete, so a failed save leaves the
// previous file as it was. 1, or 0 with the last error: kErrNothingToSave (no
// route, or a point without road number), kGuideSaveFile (the file cannot be
// written).
int SaveGuideRoute(const tagMEKROUTE* route, const std::string& path, SavedForm form = SavedForm::kFull);
// A new route object (the caller's) from a saved file in either form and
// either image layout, its journey records without coordinates given those
// of their journey POIs; null for a file whose sum does not hold, that is
// short, of another version or form, whose counts and lengths run past its
// bytes, or (compact form) whose roads cannot be rebuilt from the guidance
// data under source.root.
tagMEKROUTE* LoadGuideRoute(const std::string& path, const RouteSource& source = {});

}  // namespace guide
