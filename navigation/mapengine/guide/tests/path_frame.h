// Pictures of what guidance projects into a map view object, written as PNGs
// under <build>/frames/mapengine_guide/ for a person to look at: the driven
// pieces grey, the pieces ahead blue, connectors green, icons and markers as
// dots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_guide_objects.h"
#include "navi/mek_icon_records.h"

namespace guideframe {

struct Marker {
  int32_t x, y;
  uint32_t rgb;
};

// Writes the frame and returns its path.
std::string SavePathFrame(const std::string& name, int32_t width, int32_t height, const tagMEKPATHOBJECT& path,
                          const std::vector<Marker>& markers = {});
// A junction view: a drawn close-up's map lines (dark grey) under its path
// object, or a junction picture's trail (scaled by `scale`, dark grey) under
// the markers.
std::string SaveZoomFrame(const std::string& name, int32_t width, int32_t height, const tagMEKZOOMOBJECT& zoom,
                          const std::vector<Marker>& markers = {});
std::string SaveTrailFrame(const std::string& name, int32_t width, int32_t height, double scale,
                           const std::vector<tagMEKCROSSPOINT>& trail, const std::vector<Marker>& markers);
// The colour (0x00RRGGBB) of a pixel of a written frame.
uint32_t FramePixel(const std::string& file, int32_t x, int32_t y);

// Colours of the frames.
constexpr uint32_t kAheadColour = 0x2060E0, kMapLineColour = 0x505050;

}  // namespace guideframe
