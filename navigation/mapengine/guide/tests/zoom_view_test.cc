// Junction views: the car trail of a junction picture and where the car
// stands on it; the picture test of a point; simulated drives over the
// synthetic city off the highway at its exit (picture mode, the writer's
// junction picture set) and through the street corners (drawn close-ups over
// the map module's junction map), each view drawn to a PNG; the views of
// points asked for by number; freeing them twice or before any was made; an
// open view rebuilt for a new view size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../src/picture_trail.h"
#include "comm/geometry.h"
#include "guide/junction_view.h"
#include "guide/route_progress.h"
#include "mapengine/mapengine.h"
#include "mapped_fixture.h"
#include "path_frame.h"

namespace zoom_view_test {

using guideviews::LineThrough;

constexpr int32_t kSectors = 32;
constexpr uint32_t kCarColour = 0xE02020;
// The picture frames show the picture at a quarter of its size.
constexpr double kTrailScale = 0.25;

struct Place {
  double x, y, direction;  // direction: degrees counter-clockwise from the picture's right
};

// The point `share` of the way along a polyline (rows growing downwards),
// walked in doubles, with the direction of the segment it lies on.
Place AlongPolyline(const std::vector<tagMEKCROSSPOINT>& line, double share) {
  double total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  double left = total * share;
  for (size_t i = 1; i < line.size(); ++i) {
    const double dx = line[i].x - line[i - 1].x, dy = line[i].y - line[i - 1].y, length = std::hypot(dx, dy);
    if (left <= length || i + 1 == line.size()) {
      const double t = std::min(left / length, 1.0);
      double direction = std::atan2(-dy, dx) * 180 / M_PI;
      if (direction < 0) direction += 360;
      return {line[i - 1].x + dx * t, line[i - 1].y + dy * t, direction};
    }
    left -= length;
  }
  return {0, 0, 0};
}

// The writer's trail from where it crosses row 800: the crossing worked out
// from the first two points, which lie on either side.
std::vector<tagMEKCROSSPOINT> VisibleTrail() {
  std::vector<tagMEKCROSSPOINT> t = mapwriter::JunctionPictureTrail();
  const tagMEKCROSSPOINT a = t[0], b = t[1];
  const double share = double(a.y - mapwriter::kJunctionPictureEntryRow) / double(a.y - b.y);
  t[0] = {int32_t(std::lround(a.x + (b.x - a.x) * share)), mapwriter::kJunctionPictureEntryRow};
  return t;
}

TEST(PictureTrail, TheCarWalksTheTrailOverTheLast200Metres) {
  const std::vector<tagMEKCROSSPOINT> written = mapwriter::JunctionPictureTrail();
  ASSERT_GT(written[0].y, mapwriter::kJunctionPictureEntryRow);
  ASSERT_LT(written[1].y, mapwriter::kJunctionPictureEntryRow);
  guide::PictureTrail trail;
  ASSERT_TRUE(guide::LoadPictureCarPath(1, written.data(), int32_t(written.size()), &trail));
  const std::vector<tagMEKCROSSPOINT> visible = VisibleTrail();
  ASSERT_EQ(trail.count, int32_t(visible.size()));
  EXPECT_EQ(trail.points[0].x, visible[0].x);
  EXPECT_EQ(trail.points[0].y, mapwriter::kJunctionPictureEntryRow);

  struct Case {
    int32_t distance;
    bool placed;
    double share;  // of the visible trail
  };
  const Case cases[] = {{5000, false, 0}, {201, false, 0}, {200, true, 0.0}, {150, true, 0.25}, {100, true, 0.5},
                        {37, true, 163.0 / 200}, {1, true, 199.0 / 200}, {0, true, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    guide::CarOnPicture car;
    ASSERT_EQ(guide::PlaceCarOnPicture(trail, c.distance, kSectors, &car), c.placed);
    if (!c.placed) {
      EXPECT_EQ(car.x, -1);
      EXPECT_EQ(car.y, -1);
      continue;
    }
    const Place want = AlongPolyline(visible, c.share);
    EXPECT_NEAR(car.x, want.x, 1.0);
    EXPECT_NEAR(car.y, want.y, 1.0);
    EXPECT_NEAR(car.angle, want.direction, 1.0);
    EXPECT_EQ(car.sector, COMM_GetAngleSector(car.angle, kSectors));
  }

  // Only nine points are taken; fewer than two make no trail.
  std::vector<tagMEKCROSSPOINT> longTrail;
  for (int32_t i = 0; i < 15; ++i) longTrail.push_back({100 + 10 * i, 700 - 20 * i});
  ASSERT_TRUE(guide::LoadPictureCarPath(1, longTrail.data(), int32_t(longTrail.size()), &trail));
  EXPECT_EQ(trail.count, guide::kTrailPoints);
  guide::CarOnPicture end;
  ASSERT_TRUE(guide::PlaceCarOnPicture(trail, 0, kSectors, &end));
  EXPECT_EQ(end.x, longTrail[8].x);
  EXPECT_EQ(end.y, longTrail[8].y);
  EXPECT_FALSE(guide::LoadPictureCarPath(1, longTrail.data(), 1, &trail));
  EXPECT_FALSE(guide::PlaceCarOnPicture(trail, 100, kSectors, &end));
  EXPECT_FALSE(guide::LoadPictureCarPath(1, nullptr, 5, &trail));
}

// Trails from one end of int to the other cross the entry row where the
// line's own equation puts them: x = 0 on the upright line, x + y = -1 on
// the slanted one, so x = -801 at row 800. The car at the trail's end stands
// on the picture's 16-bit grid, at its nearest end.
TEST(PictureTrail, ATrailFromIntsEndToIntsEndEntersWhereItsLineCrosses) {
  ASSERT_EQ(mapwriter::kJunctionPictureEntryRow, 800);
  const struct {
    tagMEKCROSSPOINT a, b;
    int32_t entryX, carX, carY;
  } cases[] = {
      {{0, INT32_MAX}, {0, INT32_MIN}, 0, 0, -32768},
      {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, -801, 32767, -32768},
  };
  for (const auto& c : cases) {
    const tagMEKCROSSPOINT points[] = {c.a, c.b};
    guide::PictureTrail trail;
    ASSERT_TRUE(guide::LoadPictureCarPath(1, points, 2, &trail));
    ASSERT_EQ(trail.count, 2);
    EXPECT_EQ(trail.points[0].x, c.entryX);
    EXPECT_EQ(trail.points[0].y, 800);
    guide::CarOnPicture car;
    ASSERT_TRUE(guide::PlaceCarOnPicture(trail, 0, kSectors, &car));
    EXPECT_EQ(car.x, c.carX);
    EXPECT_EQ(car.y, c.carY);
  }
}

class ZoomDrive : public guideviews::MappedDrive {};

// A point's pictures are checked once against the picture module: a first
// picture it lacks clears all three, a missing second or third clears that
// one and, when neither is left, the first; without a second picture the
// first alone must be there.
TEST_F(ZoomDrive, APointsPicturesAreCheckedOnce) {
  struct Case {
    int32_t ids[3];
    int32_t after[3];
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}},                   {{1, 9, 3}, {1, 0, 3}},
      {{1, 2, 9}, {1, 2, 0}},                   {{1, 8, 9}, {0, 0, 0}},
      {{7, 2, 3}, {0, 0, 0}},                   {{1, 1000000, 1000000}, {1, 1000000, 1000000}},
      {{6001, 1000000, 1000000}, {0, 1000000, 1000000}}, {{1000000, 1000000, 0}, {0, 1000000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ids[0] << " " << c.ids[1] << " " << c.ids[2]);
    tagMEKGUIDEPOINT p{};
    std::copy(c.ids, c.ids + 3, p.junctionPictures);
    EXPECT_EQ(guide::HasJunctionPicture(&p), c.after[0] > 0);
    EXPECT_EQ(std::vector<int32_t>(p.junctionPictures, p.junctionPictures + 3),
              std::vector<int32_t>(c.after, c.after + 3));
    // Checked once: ids set afterwards are taken as they are.
    p.junctionPictures[0] = 7;
    EXPECT_TRUE(guide::HasJunctionPicture(&p));
  }
}

// Leaving the highway: the view opens within 510 m of the exit (class 10),
// shows the writer's picture set (not the user's: kind 2), and the car walks
// the picture's trail over the last 200 m, where the trail says; it closes
// 5 m onto the ramp.
TEST_F(ZoomDrive, PictureModeOffTheHighway) {
  guidetest::RoutePtr r = OffTheHighway();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const int32_t exitPoint = 0;
  ASSERT_EQ(r->points[exitPoint].maneuver, 70);
  const int32_t junctionAt = guide::PointEnd(r->points[exitPoint]);
  const std::vector<tagMEKCROSSPOINT> visible = VisibleTrail();

  // The guided route's path objects carry the open junction's arrow.
  int32_t jx = 0, jy = 0;
  guideviews::JunctionOf(r->points[exitPoint], &jx, &jy);
  const std::array<int32_t, 4> around = Around(jx, jy, 3000);
  tagMEKMAPOBJECT* o = MEK_CreateMapObject(1, 320, 240, 0, around.data());
  ASSERT_NE(o, nullptr);
  std::map<bool, int> arrows;  // by whether a view is open: path objects with an arrow
  auto countArrow = [&](bool open) {
    tagMEKPATHOBJECT path;
    MEK_GetPathObject(nullptr, &path, o);
    arrows[open] += path.arrow.partCount > 0 ? 1 : 0;
    MEK_FreePathObject(&path);
  };

  int32_t firstOpen = -1, lastClosed = -1, closedAfter = -1;
  std::map<std::string, int> bands;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
    const int32_t ahead = junctionAt - g.Progress().driven;
    tagMEKZOOMOBJECT z;
    const bool open = MEK_GetZoomObject(&z) == 1;
    if (ahead < 1000) countArrow(open);
    if (!open) {
      EXPECT_EQ(z.pointIndex, 0);  // cleared
      if (firstOpen < 0) lastClosed = ahead;
      else if (closedAfter < 0) closedAfter = -ahead;
      return closedAfter < 0;
    }
    if (firstOpen < 0) firstOpen = ahead;
    EXPECT_EQ(z.kind, kMekZoomOtherPicture);
    EXPECT_EQ(z.pointIndex, exitPoint);
    EXPECT_EQ(z.maneuver, 70);
    EXPECT_EQ(z.roadClass, 10);
    EXPECT_EQ(z.roadKey, guide::PictureRoadKey(r->points[exitPoint]));
    EXPECT_EQ(std::vector<int32_t>(z.pictures, z.pictures + 3),
              (std::vector<int32_t>{int32_t(mapwriter::kJunctionPictureFirst), int32_t(mapwriter::kJunctionPictureSecond),
                                    int32_t(mapwriter::kJunctionPictureThird)}));
    EXPECT_EQ(z.distance, std::max(ahead, 0));
    EXPECT_GT(z.path.arrow.partCount, 0) << "the junction's arrow";
    EXPECT_LE(z.path.arrow.partCount, 32);
    if (z.distance > 200) {
      EXPECT_EQ(z.screenX, -1);
      EXPECT_EQ(z.screenY, -1);
      ++bands["over 200 m"];
      return true;
    }
    const Place want = AlongPolyline(visible, z.distance < 1 ? 1.0 : (200.0 - z.distance) / 200.0);
    EXPECT_NEAR(z.screenX, want.x, 1.0) << z.distance << " m";
    EXPECT_NEAR(z.screenY, want.y, 1.0) << z.distance << " m";
    EXPECT_NEAR(z.carAngle, want.direction, 1.0) << z.distance << " m";
    const std::string band = z.distance < 1 ? "under 1 m" : z.distance <= 100 ? "100 m and less" : "200 m and less";
    if (bands[band]++ == 0) {
      const int32_t cx = int32_t(std::lround(z.screenX * kTrailScale)), cy = int32_t(std::lround(z.screenY * kTrailScale));
      const std::string file = guideframe::SaveTrailFrame("zoom_picture_" + std::to_string(z.distance) + "m", 200, 250,
                                                          kTrailScale, mapwriter::JunctionPictureTrail(),
                                                          {{cx, cy, kCarColour}});
      EXPECT_EQ(guideframe::FramePixel(file, cx, cy), kCarColour);
      const tagMEKCROSSPOINT mid = visible[1];
      EXPECT_EQ(guideframe::FramePixel(file, int32_t(mid.x * kTrailScale), int32_t(mid.y * kTrailScale)),
                guideframe::kMapLineColour);
    }
    return true;
  });
  EXPECT_GT(firstOpen, 400) << "opened early on a class-10 road";
  EXPECT_LT(firstOpen, 510);
  EXPECT_GE(lastClosed, firstOpen);
  EXPECT_GE(closedAfter, 0);
  EXPECT_LE(closedAfter, 5 + 10) << "closed 5 m onto the next road (one fix later)";
  for (const char* band : {"over 200 m", "200 m and less", "100 m and less", "under 1 m"}) {
    EXPECT_GT(bands[band], 0) << band;
  }
  EXPECT_GT(arrows[true], 0) << "the open junction's arrow on path objects";
  EXPECT_EQ(arrows[false], 0) << "no arrow while no view is open";
  MEK_DestroyMapObject(o);
}

// A first picture in the user's set makes kind 1, without a trail there.
TEST_F(ZoomDrive, TheUsersPictureSetGivesKindOne) {
  guidetest::RoutePtr r = OffTheHighway();
  ASSERT_NE(r, nullptr);
  mapwriter::WriteUserJunctionPicture(root_, guide::PictureRoadKey(r->points[0]));
  ICON_Release();
  ASSERT_EQ(ICON_Init(root_.path().c_str(), guideviews::kIconSet), 1);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  int views = 0;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
    tagMEKZOOMOBJECT z;
    if (MEK_GetZoomObject(&z) != 1) return views == 0;
    ++views;
    EXPECT_EQ(z.kind, kMekZoomUserPicture);
    EXPECT_EQ(z.screenX, -1);
    EXPECT_EQ(z.screenY, -1);
    return true;
  });
  EXPECT_GT(views, 0);
}

// With parameter 90 set, and at corners without pictures, the view is a
// close-up over the map module's junction map: the route's path object in
// the same projection (the junction's screen point on the route, ahead of the
// car), the junction's arrow, the exits numbered with the route's one marked.
TEST_F(ZoomDrive, DrawnCloseUps) {
  struct Drive_ {
    const char* name;
    bool stored90;
  };
  for (const Drive_& d : {Drive_{"corners", false}, Drive_{"exit", true}}) {
    SCOPED_TRACE(d.name);
    guidetest::RoutePtr r = d.stored90 ? OffTheHighway() : ThreeLegs();
    ASSERT_NE(r, nullptr);
    guide::Guidance& g = *guide::State();
    g.SetParam(guide::kParamStored90, d.stored90 ? 1 : 0);
    ASSERT_EQ(g.StartGuide(r.get()), 1);
    const intptr_t screen = MAP_GetParam(1);
    const int32_t width = int32_t(screen & 0xFFFF), height = int32_t(screen >> 16 & 0xFFFF);
    std::map<int32_t, int> seen;
    Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
      tagMEKZOOMOBJECT z;
      if (MEK_GetZoomObject(&z) != 1) return true;
      EXPECT_EQ(z.kind, kMekZoomDrawn);
      EXPECT_GT(z.lineCount, 0);
      EXPECT_LE(z.lineCount, (200000 - 1920) / 16) << "entries within the map's buffer";
      EXPECT_LE(z.labelCount, 40) << "exits numbered";
      EXPECT_LE(z.path.arrow.partCount, 32);
      EXPECT_NE(z.buffer, nullptr);
      int32_t jx = 0, jy = 0;
      guideviews::JunctionOf(r->points[z.pointIndex], &jx, &jy);
      EXPECT_EQ(z.junctionX, jx);
      EXPECT_EQ(z.junctionY, jy);
      EXPECT_TRUE(z.screenX >= 0 && z.screenX < width && z.screenY >= 0 && z.screenY < height)
          << z.screenX << ", " << z.screenY;
      const tagMEKPATHLINE* at = LineThrough(z.path, z.screenX, z.screenY);
      EXPECT_NE(at, nullptr) << "the junction on the route";
      // Within a pixel or so of the junction the car's driven piece ends there too.
      if (at != nullptr && z.distance > 10) {
        EXPECT_NE(at->flags & kMekPathAhead, 0) << "the junction ahead at " << z.distance << " m";
      }
      EXPECT_GT(z.path.arrow.partCount, 0);
      int marked = 0;
      for (int32_t i = 0; i < z.labelCount; ++i) marked += z.labels[i].display == 15 ? 1 : 0;
      EXPECT_EQ(marked, 1) << "the route's exit among " << z.labelCount;
      if (seen[z.pointIndex]++ == 0) {
        const std::string file = guideframe::SaveZoomFrame(
            std::string("zoom_drawn_") + d.name + "_point" + std::to_string(z.pointIndex), width, height, z,
            {{z.screenX, z.screenY, kCarColour}});
        EXPECT_EQ(guideframe::FramePixel(file, z.screenX, z.screenY), kCarColour);
        // Away from the junction marker the arrow is drawn over the map.
        const int32_t* tail = z.path.arrow.parts[0].points;
        if (std::hypot(tail[0] - z.screenX, tail[1] - z.screenY) > 6 && tail[0] >= 0 && tail[1] >= 0 && tail[0] < width &&
            tail[1] < height) {
          EXPECT_EQ(guideframe::FramePixel(file, tail[0], tail[1]), guideframe::kAheadColour);
        }
        // The map's own lines are drawn where the route does not cover them.
        const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(z.buffer);
        bool mapSeen = false;
        for (int32_t i = 0; i < z.lineCount && !mapSeen; ++i) {
          for (int32_t k = 1; k < lines[i].pointCount && !mapSeen; ++k) {
            const int32_t* a = lines[i].points + 2 * k - 2;
            const int32_t x = (a[0] + a[2]) / 2, y = (a[1] + a[3]) / 2;
            if (x < 0 || y < 0 || x >= width || y >= height || std::hypot(x - z.screenX, y - z.screenY) < 8) continue;
            mapSeen = guideframe::FramePixel(file, x, y) == guideframe::kMapLineColour;
          }
        }
        EXPECT_TRUE(mapSeen) << "a map line off the route";
      }
      return true;
    });
    EXPECT_EQ(seen.count(d.stored90 ? 0 : Maneuvers(*r)[0]), 1u);
    EXPECT_EQ(seen.size(), 2u) << "each junction";
    g.StopGuide();
  }
}

// A close-up the map module cannot draw (it is not started) is dropped: no
// view opens at either corner, parameter 36 stays 0 and no zoom object is
// handed out.
TEST_F(ZoomDrive, AViewThatCannotBeDrawnIsDropped) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  MAP_Release();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  int fixes = 0, opened = 0, handed = 0;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
    ++fixes;
    opened += g.OpenView().point >= 0 || g.GetParam(guide::kParamJunctionOpen) != 0 ? 1 : 0;
    tagMEKZOOMOBJECT z;
    handed += MEK_GetZoomObject(&z);
    return true;
  });
  EXPECT_GT(fixes, 100);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(handed, 0);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);  // the same view opens with the map
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) { return g.OpenView().point < 0; });
  EXPECT_GE(g.OpenView().point, 0);
}

// Arriving with a junction view open drops the view: parameter 36 reads 0,
// no view point is kept, and a language change afterwards opens none again
// (the view distances are cut to 1 m so that no junction qualifies anew).
TEST_F(ZoomDrive, ArrivingDropsTheOpenView) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  bool opened = false;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
    if (!opened && g.OpenView().point >= 0) {
      opened = true;  // the arrival distance now covers the whole route
      EXPECT_EQ(g.SetParam(guide::kParamArrival, 1000000), 1);
      for (uint32_t id : {guide::kParamJunctionHighway, guide::kParamJunctionClass11, guide::kParamJunctionDistance}) {
        EXPECT_EQ(g.SetParam(id, 1), 1);
      }
    }
    return true;
  });
  ASSERT_TRUE(opened);
  ASSERT_EQ(g.Info().maneuver, guide::kCodeArrived);
  EXPECT_LT(g.OpenView().point, 0);
  EXPECT_EQ(g.GetParam(guide::kParamJunctionOpen), 0);
  EXPECT_EQ(g.SetParam(guide::kParamLanguage, 0), 1);
  EXPECT_LT(g.OpenView().point, 0);
  EXPECT_EQ(g.GetParam(guide::kParamJunctionOpen), 0);
  g.StopGuide();
}

// While a junction view is open and shown, parameter 36 reads 1, and the
// zoom object is handed out, only on a road of class 20 or below; setting 36,
// or setting 20 to a non-zero value, changes nothing.
TEST_F(ZoomDrive, TheOpenViewIsHiddenAboveRoadClassTwenty) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) { return g.OpenView().point < 0; });
  ASSERT_GE(g.OpenView().point, 0);
  const int32_t current = g.Progress().currentPoint;
  ASSERT_GE(current, 0);
  tagMEKGUIDEPOINT& here = r->points[current];
  const int32_t ownClass = here.roadClass;
  ASSERT_LE(ownClass, 20);
  EXPECT_EQ(g.SetParam(guide::kParamJunctionOpen, 0), 1);
  EXPECT_EQ(g.SetParam(guide::kParamGuiding, 1), 1);
  EXPECT_TRUE(g.Guiding());
  EXPECT_GE(g.OpenView().point, 0);
  const struct {
    int32_t roadClass;
    intptr_t open;
  } cases[] = {{20, 1}, {21, 0}, {ownClass, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("road class " + std::to_string(c.roadClass));
    here.roadClass = c.roadClass;
    EXPECT_EQ(g.GetParam(guide::kParamJunctionOpen), c.open);
    tagMEKZOOMOBJECT z;
    EXPECT_EQ(MEK_GetZoomObject(&z), c.open);
  }
}

// A new junction view size (parameter 1) while a view is open rebuilds the
// view at once, without waiting for the next fix: the drawn close-up then
// frames its junction, on the route's path, within the smaller screen.
TEST_F(ZoomDrive, ANewViewSizeRebuildsTheOpenView) {
  constexpr uint32_t kViewSizeParam = 1;
  constexpr int32_t kWide = 320, kHigh = 240, kNarrow = 160, kLow = 120;
  ASSERT_EQ(MEK_SetParam(kViewSizeParam, kWide | kHigh << 16), 1);
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(MEK_StartGuide(r.get()), 1);
  tagMEKZOOMOBJECT z;
  bool open = false;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) {
    open = MEK_GetZoomObject(&z) == 1;
    return !open;
  });
  ASSERT_TRUE(open);
  const int32_t junction = z.pointIndex;
  ASSERT_TRUE(z.screenX >= kNarrow || z.screenY >= kLow) << "the junction outside the smaller screen before";

  ASSERT_EQ(MEK_SetParam(kViewSizeParam, kNarrow | kLow << 16), 1);
  EXPECT_EQ(MEK_GetParam(kViewSizeParam), kNarrow | kLow << 16);
  ASSERT_EQ(MEK_GetZoomObject(&z), 1);
  EXPECT_EQ(z.pointIndex, junction);
  EXPECT_EQ(z.kind, kMekZoomDrawn);
  EXPECT_TRUE(z.screenX >= 0 && z.screenX < kNarrow && z.screenY >= 0 && z.screenY < kLow)
      << z.screenX << ", " << z.screenY;
  EXPECT_NE(LineThrough(z.path, z.screenX, z.screenY), nullptr) << "the junction on the route";
}

// Views of points by number: the caller's n from 1 to the point count, a
// junction's point only; the road taken after it; each freed by the caller,
// twice or never made harmlessly.
TEST_F(ZoomDrive, ViewsOfPointsByNumber) {
  tagMEKZOOMOBJECT never{};
  MEK_FreeZoomObjectEx(&never);
  MEK_FreeZoomObjectEx(nullptr);
  int32_t road = -7;
  EXPECT_EQ(MEK_GetZoomObjectEx(&never, 1, &road), 0) << "no route guided";
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  for (int32_t n : {0, -1, r->pointCount + 1, INT32_MAX, INT32_MIN}) {
    tagMEKZOOMOBJECT z;
    EXPECT_EQ(MEK_GetZoomObjectEx(&z, n, &road), 0) << n;
    EXPECT_EQ(z.pointIndex, -1);
    EXPECT_EQ(z.buffer, nullptr);
  }
  EXPECT_EQ(road, -7);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers.size(), 2u);
  int built = 0;
  for (int32_t n = 1; n <= r->pointCount; ++n) {
    tagMEKZOOMOBJECT z;
    const bool junction = std::count(maneuvers.begin(), maneuvers.end(), n - 1) != 0;
    ASSERT_EQ(MEK_GetZoomObjectEx(&z, n, &road), junction ? 1 : 0) << n;
    if (!junction) continue;
    ++built;
    EXPECT_EQ(z.pointIndex, n - 1);
    EXPECT_EQ(z.kind, kMekZoomDrawn);
    EXPECT_GT(z.lineCount, 0);
    EXPECT_EQ(road, r->points[n].roadNo);
    EXPECT_GT(z.path.arrow.partCount, 0);
    MEK_FreeZoomObjectEx(&z);
    EXPECT_EQ(z.buffer, nullptr);
    EXPECT_EQ(z.labels, nullptr);
    EXPECT_EQ(z.path.lines, nullptr);
    MEK_FreeZoomObjectEx(&z);
  }
  EXPECT_EQ(built, 2);
  tagMEKZOOMOBJECT none;
  EXPECT_EQ(MEK_GetZoomObject(&none), 0) << "no view open before the drive";
  // With the view objects stopped the map module makes no junction map: no
  // close-up, and the record is left empty.
  VIEW_Release();
  tagMEKZOOMOBJECT z;
  road = -7;
  EXPECT_EQ(MEK_GetZoomObjectEx(&z, maneuvers.front() + 1, &road), 0);
  EXPECT_EQ(z.pointIndex, -1);
  EXPECT_EQ(z.buffer, nullptr);
  EXPECT_EQ(z.lineCount, 0);
  EXPECT_EQ(road, -7);
  ASSERT_EQ(VIEW_Init(), 1);
  EXPECT_EQ(MEK_GetZoomObjectEx(&z, maneuvers.front() + 1, &road), 1) << "and again with them";
  MEK_FreeZoomObjectEx(&z);
}

// A bridge notice (code 12) where the first street runs straight on into the
// second, its point given a junction picture: the first view opens for the
// notice point as the car comes near it, though the next maneuver is the
// second street's crossing 3 km on; without the picture the first view is
// that maneuver's drawn close-up.
TEST_F(ZoomDrive, ANoticePointWithAPictureOpensItsView) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& second = Road(116.29, 39.88, 116.29, 39.91);
  const mapwriter::CityRoad& third = Road(116.29, 39.91, 116.29, 39.916667);
  for (const bool pictured : {true, false}) {
    SCOPED_TRACE(pictured);
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad != static_cast<uint32_t>(first.countryId)) continue;
      for (mapwriter::GuideLinkRecord& l : g.links) {
        if (l.nextRoad == static_cast<uint32_t>(second.countryId)) l.code = 12;
      }
      g.signs.clear();
      if (!pictured) continue;
      for (uint8_t travel : {0, 1}) {
        mapwriter::GuideSignRecord sign;
        sign.travel = travel;
        sign.junctionPicture = 1;  // in the writer's picture set
        g.signs.push_back(sign);
      }
    }
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    guidetest::RoutePtr r = Plan(guideviews::kShortestKind, {On(first, 0, 0.05), On(third, 0, 0.5)});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->points[0].maneuver, 12);
    guide::Guidance& g = *guide::State();
    ASSERT_EQ(g.StartGuide(r.get()), 1);
    int32_t openedAt = -1, maneuverThen = -1;
    Drive(r.get(), [&](const tagMEKGUIDEINFO& info) {
      if (g.OpenView().point < 0) return true;
      openedAt = g.OpenView().point;
      maneuverThen = info.maneuverPoint;
      return false;
    });
    ASSERT_EQ(r->pointCount, 3);
    EXPECT_EQ(openedAt, pictured ? 0 : 1);
    EXPECT_EQ(maneuverThen, 1);
    g.StopGuide();
  }
}

// The road a close-up by number names as taken after its junction skips
// connecting and roundabout roads; when only such roads follow, it is the
// next point's road.
TEST_F(ZoomDrive, TheRoadTakenAfterAJunctionSkipsConnectingRoads) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(r->pointCount, 3);
  const uint8_t kinds[] = {r->points[1].roadKind, r->points[2].roadKind};
  struct Case {
    const char* name;
    uint8_t middleKind, lastKind;
    int32_t junction, taken;  // points
  };
  const Case cases[] = {
      {"the first turn, a connecting road after it", 2, kinds[1], 0, 2},
      {"the first turn, a roundabout road after it", 4, kinds[1], 0, 2},
      {"the second turn, only a connecting road after it", kinds[0], 2, 1, 2},
      {"the first turn, only roundabout roads after it", 4, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r->points[1].roadKind = c.middleKind;
    r->points[2].roadKind = c.lastKind;
    tagMEKZOOMOBJECT z;
    int32_t road = -7;
    ASSERT_EQ(MEK_GetZoomObjectEx(&z, c.junction + 1, &road), 1);
    EXPECT_EQ(road, r->points[c.taken].roadNo);
    MEK_FreeZoomObjectEx(&z);
  }
}

// The start and destination codes (21, 22) make no junction: a junction's
// point carrying either gets no view; back on its turn code, it gets one.
TEST_F(ZoomDrive, StartAndDestinationCodesAreNoJunctions) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_FALSE(maneuvers.empty());
  tagMEKGUIDEPOINT& p = r->points[maneuvers[0]];
  const int8_t turn = p.maneuver;
  for (int8_t code : {int8_t{21}, int8_t{22}, turn}) {
    SCOPED_TRACE(int{code});
    p.maneuver = code;
    tagMEKZOOMOBJECT z;
    EXPECT_EQ(MEK_GetZoomObjectEx(&z, maneuvers[0] + 1, nullptr), code == turn ? 1 : 0);
    MEK_FreeZoomObjectEx(&z);
  }
}

}  // namespace zoom_view_test
