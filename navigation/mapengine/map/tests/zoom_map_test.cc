// Junction zoom maps of the synthetic city: a street crossing, the
// roundabout's east entry and the highway exit, with their road names and
// numbered exits, the route's exit marked. Each is drawn to a PNG.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "view_objects_fixture.h"

namespace {

constexpr int32_t kUnitsPerPixel = 60;

struct Zoom : tagMEKZOOMMAP {
  Zoom() : tagMEKZOOMMAP{} {}
  ~Zoom() { MAP_FreeZoomObjectData(this); }
};

class ZoomMapTest : public ViewObjectsTest {
 protected:
  int Build(const mapwriter::CityJunction& j, Zoom* zoom) {
    return MAP_GetZoomMapData(j.at.x, j.at.y, kUnitsPerPixel, 0, 0, j.at.x, j.at.y, j.next.x, j.next.y, zoom);
  }
  void Draw(const Zoom& zoom, const std::string& name) {
    Drawing picture(180, 120);
    const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
    for (int i = 0; i < zoom.lineCount; ++i) picture.Polyline(lines[i].points, lines[i].pointCount, 0x606060);
    for (int i = 0; i < zoom.labelCount; ++i) {
      const tagMEKLABELOBJECT& l = zoom.labels[i];
      picture.Box(l.anchorX - 8.f, l.anchorY - 8.f, l.anchorX + 8.f, l.anchorY + 8.f, 0x1e40ff);
    }
    for (int i = 0; i < zoom.exitCount; ++i) {
      const tagMEKLABELOBJECT& e = zoom.exits[i];
      picture.Box(e.anchorX - 3.f, e.anchorY - 3.f, e.anchorX + 3.f, e.anchorY + 3.f, e.display == 15 ? 0xd02020 : 0x208020);
    }
    picture.Save("zoom_map_" + name);
  }
};

struct Expected {
  int exits;
  int routeExit;  // its number
  bool names;
};

TEST_F(ZoomMapTest, JunctionsWithNamesAndNumberedExits) {
  const std::vector<mapwriter::CityJunction> junctions = mapwriter::CityJunctions();
  // Crossing: four streets, clockwise from the nearest; roundabout: the
  // north and west spokes in travel order; highway exit: two highway parts
  // and the ramp.
  const Expected expected[] = {{4, 0, true}, {2, 1, true}, {3, 0, false}};
  for (size_t k = 0; k < junctions.size(); ++k) {
    SCOPED_TRACE(junctions[k].what);
    Zoom zoom;
    ASSERT_EQ(Build(junctions[k], &zoom), 1);
    EXPECT_EQ(zoom.junctionScreenX, 90);
    EXPECT_EQ(zoom.junctionScreenY, 60);
    ASSERT_GT(zoom.lineCount, 0);
    const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
    for (int i = 0; i < zoom.lineCount; ++i) {
      ASSERT_GE(lines[i].pointCount, 2);
      const uint8_t* p = reinterpret_cast<const uint8_t*>(lines[i].points);
      EXPECT_GE(p, zoom.buffer + 1920);
      EXPECT_LE(p + 8 * lines[i].pointCount, zoom.buffer + mapdata::kZoomBufferBytes);
    }
    ASSERT_EQ(zoom.exitCount, expected[k].exits);
    int marked = 0;
    for (int i = 0; i < zoom.exitCount; ++i) {
      EXPECT_EQ(zoom.exits[i].type, 30);
      EXPECT_EQ(std::string(zoom.exits[i].text), std::to_string(i + 1));
      if (zoom.exits[i].display == 15) {
        ++marked;
        // The marked exit lies on the way to the route's next point.
        int32_t next[2];
        tagMEKMAPOBJECT o{};
        VIEW_BuildMapObject(junctions[k].at.x, junctions[k].at.y, 0, 0, 180, 120, kUnitsPerPixel, kUnitsPerPixel, -1, -1,
                            0, 0, 0, &o);
        VIEW_WorldToScreen(junctions[k].next.x, junctions[k].next.y, next, &o, 0);
        const double toNext = std::hypot(next[0] - 90.0, next[1] - 60.0);
        const double along = ((zoom.exits[i].anchorX - 90.0) * (next[0] - 90.0) + (zoom.exits[i].anchorY - 60.0) * (next[1] - 60.0)) / toNext;
        EXPECT_GT(along, 10.0);
      }
    }
    EXPECT_EQ(marked, 1);
    if (expected[k].routeExit > 0) {
      for (int i = 0; i < zoom.exitCount; ++i) {
        EXPECT_EQ(zoom.exits[i].display == 15, i + 1 == expected[k].routeExit);
      }
    }
    if (expected[k].names) {
      EXPECT_GT(zoom.labelCount, 0);
    }
    for (int i = 0; i < zoom.labelCount; ++i) {
      EXPECT_EQ(zoom.labels[i].text[2], 0);  // one GBK character each
      EXPECT_NE(zoom.labels[i].text[0], 0);
    }
    std::string name = junctions[k].what;
    std::replace(name.begin(), name.end(), ' ', '_');
    Draw(zoom, name);
  }
}

// A road of one point lying on each junction (line records may hold one)
// leaves it by no heading: the exits are the city's own, as the writer laid
// them out (four streets at the crossing, two spokes at the roundabout, the
// highway's two parts and its ramp).
TEST_F(ZoomMapTest, AOnePointRoadAtAJunctionIsNoExit) {
  mapwriter::CityMaps maps = maps_;
  mapwriter::AddOnePointRoadsAtJunctions(maps);
  for (mapwriter::CityMeshBlock& m : maps.meshes) {
    m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  MAP_Release();
  mapwriter::WriteCityRoot(root_, city_, maps);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  const int exits[] = {4, 2, 3};
  const std::vector<mapwriter::CityJunction> junctions = mapwriter::CityJunctions();
  for (size_t k = 0; k < junctions.size(); ++k) {
    SCOPED_TRACE(junctions[k].what);
    Zoom zoom;
    ASSERT_EQ(Build(junctions[k], &zoom), 1);
    ASSERT_EQ(zoom.exitCount, exits[k]);
    int marked = 0;
    for (int i = 0; i < zoom.exitCount; ++i) marked += zoom.exits[i].display == 15;
    EXPECT_EQ(marked, 1);
  }
}

TEST_F(ZoomMapTest, NoRoadEndNoExitsAndTheBufferIsFreedOnRebuild) {
  // Halfway along a street: no road ends there.
  const mapwriter::CityJunction nowhere{"mid-street", {116350000, 39910000}, {116370000, 39910000}};
  Zoom zoom;
  ASSERT_EQ(Build(nowhere, &zoom), 1);
  EXPECT_EQ(zoom.exitCount, 0);
  EXPECT_EQ(zoom.exits, nullptr);
  ASSERT_EQ(Build(mapwriter::CityJunctions()[0], &zoom), 1);
  EXPECT_EQ(zoom.exitCount, 4);
  const mapwriter::CityJunction far{"far", {100000000, 30000000}, {100000000, 30000000}};
  EXPECT_EQ(Build(far, &zoom), 0);
  EXPECT_EQ(zoom.lineCount, 0);
  EXPECT_EQ(zoom.exits, nullptr);
  EXPECT_EQ(zoom.junctionScreenX, 90);
}

// A zoom view crowded past its buffer ends the build with the lines written
// so far: more clipped parts than line entries (roads zigzagging across the
// top edge, 20 parts each) or more points than the buffer holds (long wiggly
// roads inside the view). No entry overruns the first point block, and no
// point block the buffer.
TEST_F(ZoomMapTest, ACrowdedViewStopsAtAFullBuffer) {
  const mapwriter::CityMeshBlock& mesh = maps_.meshes[0];
  const mapwriter::Point centre{mesh.originX + 62500, mesh.originY - 41667};
  // The view spans 180 x 120 pixels of 60 units: 3,600 units to its top edge.
  auto zigzag = [&](int r) {
    std::vector<mapwriter::Point> points;
    for (int i = 0; i < 45; ++i) {
      points.push_back({centre.x - 4400 + 200 * i, centre.y + (i % 2 == 0 ? 3300 - 30 * r : 3900 + 30 * r)});
    }
    return points;
  };
  auto wiggle = [&](int r) {
    std::vector<mapwriter::Point> points;
    for (int i = 0; i < 2900; ++i) {
      points.push_back({centre.x - 5200 + 4 * i, centre.y - 3000 + 600 * r + (i % 2 == 0 ? 0 : 240)});
    }
    return points;
  };
  struct Case {
    const char* what;
    bool zigzags;
    size_t roads;
  } cases[] = {{"more parts than entries", true, 10}, {"more points than the buffer", false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::CityMaps maps = maps_;
    for (size_t r = 0; r < c.roads; ++r) {
      mapwriter::CityRoad road;
      road.countryId = 950000 + int32_t(r);
      road.points = c.zigzags ? zigzag(int(r)) : wiggle(int(r));
      mapwriter::AddCityRoad(maps, road, false, mapwriter::PoiDictionary());
    }
    for (mapwriter::CityMeshBlock& m : maps.meshes) {
      m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
    }
    MAP_Release();
    mapwriter::WriteCityRoot(root_, city_, maps);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    Zoom zoom;
    ASSERT_EQ(Build({"crowded", centre, centre}, &zoom), 1);
    const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
    size_t points = 0;
    const uint8_t* firstBlock = zoom.buffer + mapdata::kZoomBufferBytes;
    for (int i = 0; i < zoom.lineCount; ++i) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(lines[i].points);
      firstBlock = std::min(firstBlock, p);
      EXPECT_LE(p + 8 * lines[i].pointCount, zoom.buffer + mapdata::kZoomBufferBytes) << i;
      points += size_t(lines[i].pointCount);
    }
    EXPECT_GE(firstBlock, zoom.buffer + sizeof(tagMEKZOOMLINE) * size_t(zoom.lineCount));
    if (c.zigzags) {
      // Fewer lines than the 200 parts clipped: the entries (1,920 bytes
      // spare beside one per selected road) ran out.
      EXPECT_LT(zoom.lineCount, 200);
      EXPECT_GE(size_t(zoom.lineCount), 1920 / sizeof(tagMEKZOOMLINE));
    } else {
      // Some 27,000 points in view; the buffer holds under 25,000.
      EXPECT_GT(points, 20000u);
      EXPECT_LT(points, mapdata::kZoomBufferBytes / 8);
    }
  }
}

TEST_F(ZoomMapTest, PointAlongLine) {
  const int32_t line[6] = {0, 0, 10, 0, 10, 10};
  int32_t p[2];
  ASSERT_EQ(mapdata::MAP_PointAlongLine(line, 3, 0, 15, p), 1);
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 5);
  ASSERT_EQ(mapdata::MAP_PointAlongLine(line, 3, 1, 5, p), 1);
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 5);
  ASSERT_EQ(mapdata::MAP_PointAlongLine(line, 3, 0, 99, p), 1);  // shorter line: its last point
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 10);
}

// A distance far before a line's start, on a line from one end of int to the
// other: the point is held at int's end on each axis, never wrapped to the
// other side of the map.
TEST_F(ZoomMapTest, PointAlongLineFarBeforeItsStartHoldsAtIntsEnd) {
  const struct {
    int32_t line[4];
    double distance;
    int32_t x, y;
  } cases[] = {
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, -1e12, INT32_MIN, INT32_MIN},
      {{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, -1e12, INT32_MAX, INT32_MAX},
      {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}, -1e12, INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) {
    int32_t p[2] = {0, 0};
    ASSERT_EQ(mapdata::MAP_PointAlongLine(c.line, 2, 0, c.distance, p), 1);
    EXPECT_EQ(p[0], c.x) << c.line[0];
    EXPECT_EQ(p[1], c.y) << c.line[0];
  }
}

// A name placed along a zoom line: without map parameter 41 bit 0x01 the
// characters stand upright and the line is read backwards when it heads 40 to
// 220 degrees; with it they turn with the line (360 less its heading), the
// line is read backwards when it heads 90 to 270 degrees, and a turn of more
// than 35 degrees between two characters leaves the name out.
TEST_F(ZoomMapTest, TurnedCharactersFollowTheLine) {
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(116350000, 39910000, 0, 0, 180, 120, 100, 100, -1, -1, 0, 0, 0, &view);
  const std::string name = "\xb1\xb1\xbe\xa9";  // two GBK characters
  struct Case {
    const char* what;
    int32_t flags;
    std::vector<int32_t> line;
    int placed;
    bool firstLeftOrLower;  // the first character lies west of (or below) the second
    int angle;              // of the first character
  };
  const Case cases[] = {
      {"east, upright", 0, {0, 100, 200, 100}, 2, true, 0},
      {"west, upright", 0, {200, 100, 0, 100}, 2, true, 0},
      {"east, turned", 1, {0, 100, 200, 100}, 2, true, 0},
      {"west, turned", 1, {200, 100, 0, 100}, 2, true, 0},
      {"north-east 60, upright", 0, {0, 200, 100, 27}, 2, false, 0},
      {"north-east 60, turned", 1, {0, 200, 100, 27}, 2, true, 300},
      {"south-west 240, turned", 1, {100, 27, 0, 200}, 2, true, 300},
      {"north 90, turned", 1, {100, 200, 100, 0}, 2, false, 90},
      {"bend of 90 degrees, upright", 0, {0, 100, 100, 100, 100, 0}, 2, false, 0},
      {"bend of 90 degrees, turned", 1, {0, 100, 100, 100, 100, 0}, 0, true, 0},
      {"bend of 20 degrees, turned", 1, {0, 100, 100, 100, 194, 66}, 2, true, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(MAP_SetParam(41, c.flags), 1);
    mapdata::MAP_ClearLabels();
    mapdata::ViewObjectState()->names3D.clear();
    mapdata::MAP_PlaceRoadNameAlongLine(c.line.data(), int(c.line.size() / 2), name, 8, &view);
    const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
    ASSERT_EQ(v.labelCount, c.placed) << c.what;
    if (c.placed == 0) continue;
    const mapdata::Label &first = v.labels[0], &second = v.labels[1];
    EXPECT_EQ(std::string(first.object.text), "\xb1\xb1") << c.what;
    const bool firstLeftOrLower =
        first.anchorX < second.anchorX || (first.anchorX == second.anchorX && first.anchorY > second.anchorY);
    EXPECT_EQ(firstLeftOrLower, c.firstLeftOrLower) << c.what;
    int32_t angle = -1;
    std::memcpy(&angle, reinterpret_cast<const uint8_t*>(&first.object) + offsetof(tagMEKLABELOBJECT, value), sizeof angle);
    EXPECT_EQ(angle, c.angle) << c.what;
  }
  MAP_SetParam(41, 0);
}

// A character whose box meets an accepted label drops the whole name; a
// label off the line leaves it whole.
TEST_F(ZoomMapTest, ANameMeetingAnAcceptedLabelIsDroppedWhole) {
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(116350000, 39910000, 0, 0, 180, 120, 100, 100, -1, -1, 0, 0, 0, &view);
  const std::string name = "\xb1\xb1\xbe\xa9";  // two GBK characters
  const std::vector<int32_t> line = {0, 100, 200, 100};
  auto place = [&](const mapdata::Label* accepted) {
    mapdata::MAP_ClearLabels();
    mapdata::ViewObjectState()->names3D.clear();
    if (accepted != nullptr) mapdata::AppendLabel(*accepted);
    mapdata::MAP_PlaceRoadNameAlongLine(line.data(), int(line.size() / 2), name, 8, &view);
    return mapdata::ViewObjectState()->labelCount - (accepted != nullptr ? 1 : 0);
  };
  ASSERT_EQ(place(nullptr), 2);
  mapdata::Label onSecond;
  const float* box = mapdata::ViewObjectState()->labels[1].box;
  std::copy(box, box + 4, onSecond.box);
  EXPECT_EQ(place(&onSecond), 0);
  mapdata::Label aside;
  const float off[4] = {0, 0, 10, 10};
  std::copy(off, off + 4, aside.box);
  EXPECT_EQ(place(&aside), 2);
}

}  // namespace
