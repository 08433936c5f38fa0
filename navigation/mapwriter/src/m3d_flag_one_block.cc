/*
 * Builds one fixed sample block by hand: four lines of different classes and one two-storey square
 * area, with all coordinates given as literals.
 */
#include "mapwriter/m3d_flag_one_block.h"

namespace mapwriter {

M3dBlock FlagOneM3dBlock() {
  M3dBlock block;
  block.number = 2;
  block.flag = 1;
  auto line = [&](uint8_t mapClass, std::vector<M3dPoint> points) {
    M3dLine l;
    l.mapClass = mapClass;
    l.points = std::move(points);
    block.lines.push_back(l);
  };
  line(105, {{1200, 1100}, {1800, 1100}, {1800, 1400}});
  line(50, {{1200, 2200}, {1800, 2200}});
  line(3, {{1200, 2600}, {1800, 2600}});
  line(100, {{1200, 3000}, {1800, 3000}, {1800, 3200}});
  M3dArea ground;
  ground.mapClass = 130;
  ground.points = {{3100, 1100}, {3400, 1100}, {3400, 1400}, {3100, 1400}};
  ground.storeys = 2;
  // Corner indices into points: both triangles use the diagonal from corner 0 to corner 2, so
  // together they cover the square.
  ground.triangles = {{0, 1, 2}, {0, 2, 3}};
  ground.style = 3;
  block.areas.push_back(ground);
  return block;
}

}  // namespace mapwriter
