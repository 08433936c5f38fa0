// The eight ways a route can leave a junction on the screen, and where an
// arrow head's pixels lie against the way it should point: the turn arrow
// and stretch line tests of both frames judge the head from the route's own
// points with these.
#pragma once

#include <cmath>
#include <cstdint>

namespace painttest {

struct TurnWay {
  const char* name;
  int32_t dx, dy;  // rows grow downward
};
inline constexpr TurnWay kTurnWays[] = {{"east", 1, 0},  {"northeast", 1, -1}, {"north", 0, -1}, {"northwest", -1, -1},
                                        {"west", -1, 0}, {"southwest", -1, 1}, {"south", 0, 1},  {"southeast", 1, 1}};

// The engine's arrow angle of a screen way: degrees counter-clockwise from
// east on the screen, north 90.
inline int16_t EngineAngle(int32_t dx, int32_t dy) {
  const double degrees = std::atan2(-double(dy), double(dx)) * 57.29577951308232;
  return int16_t((std::lround(degrees) + 360) % 360);
}

// The arrow's pixels ahead of the tip along the way (ux, uy), and those
// behind the tip farther to either side than `halfShaft`, where only a head
// turned backwards reaches; `isArrow`(x, y) tells an arrow pixel, over the
// 121 x 121 square around the tip.
struct HeadSides {
  int32_t ahead = 0;
  int32_t behindBeside = 0;
};
template <typename IsArrow>
HeadSides SidesOfHead(IsArrow isArrow, int32_t tipX, int32_t tipY, double ux, double uy, double halfShaft) {
  HeadSides sides;
  for (int32_t y = tipY - 60; y <= tipY + 60; ++y) {
    for (int32_t x = tipX - 60; x <= tipX + 60; ++x) {
      if (!isArrow(x, y)) continue;
      const double along = (x - tipX) * ux + (y - tipY) * uy;
      const double across = std::fabs((x - tipX) * uy - (y - tipY) * ux);
      sides.ahead += along >= 6;
      sides.behindBeside += along <= -4 && along >= -40 && across > halfShaft;
    }
  }
  return sides;
}

}  // namespace painttest
