// Resources for frames the tests check by colour: the writer's theme with
// every road class, the guided route and the traffic states given colours of
// their own (the same at every level, day and night, fully opaque, values
// RGB565 keeps exactly) and line widths a street can hold; an icon pack with
// the view's required pictures and the flat car marks in one colour.
#pragma once

#include <cstdint>
#include <string>

namespace guidejnitest {

inline constexpr uint32_t kFrameRouteRgb = 0x2060F8;    // the guided route's inner line
inline constexpr uint32_t kFrameJammedRgb = 0xE02020;   // a jammed road
inline constexpr uint32_t kFrameRoadGreen = 0xC0;       // every road class shares it
inline constexpr uint32_t kFrameCarRgb = 0xF800F8;      // the car mark, whatever the fix

// The inner colour of a road class (0-31): red from the class.
inline constexpr uint32_t FrameRoadRgb(int32_t roadClass) {
  return uint32_t(8 * ((roadClass & 31) % 24 + 8)) << 16 | kFrameRoadGreen << 8 | 0x40;
}

// Writes "Theme50.dat", "Theme50_3d.dat" and "QResource.dat" into the
// resource folder, replacing what is there.
void WriteFrameResources(const std::string& resFolder);

}  // namespace guidejnitest
