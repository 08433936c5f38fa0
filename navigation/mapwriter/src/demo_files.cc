// The demo file texts.
#include "mapwriter/demo_files.h"

namespace mapwriter {

std::string RouteDemoText(const std::vector<DemoJourneyText>& journeys) {
  // The order is that of pointNames and pointCodes: 0 is the start, 1 to 5 the waypoints and 6 the
  // destination.
  static const char* const kKeys[7] = {"Start",     "Waypoint1", "Waypoint2",  "Waypoint3",
                                       "Waypoint4", "Waypoint5", "Destination"};
  std::string text = "# demo journeys\r\n";
  for (const DemoJourneyText& j : journeys) {
    text += "[" + j.name + "]\r\n";
    text += "Options=scalelevel=" + std::to_string(j.scaleLevel) + ",elevation=" + std::to_string(j.elevation) +
            ",mapmode=" + std::to_string(j.mapMode) + ",calcoption=" + std::to_string(j.calcOption) + ";\r\n";
    // Writes all seven lines for every journey, so an unused waypoint still appears, with empty
    // values. Texts go in unchanged, and a comma or semicolon inside one would look like a
    // separator.
    for (int i = 0; i < 7; ++i)
      text += std::string(kKeys[i]) + "=" + j.pointNames[i] + ",sp=" + j.pointCodes[i] + ";\r\n";
  }
  return text;
}

// Each category is a section with one Name line per model, the key being repeated. A category
// without models leaves only its heading.
std::string ModelDemoText(const std::vector<DemoCategoryText>& categories) {
  std::string text = "# demo models\r\n";
  for (const DemoCategoryText& c : categories) {
    text += "[" + c.name + "]\r\n";
    for (const DemoModelText& m : c.models) {
      text += "Name=" + m.name + ",sp=" + m.code + ",scalelevel=" + std::to_string(m.scaleLevel) +
              ",elevation=" + std::to_string(m.elevation) + ",radius=" + std::to_string(m.radius) + ";\r\n";
    }
  }
  return text;
}

}  // namespace mapwriter
