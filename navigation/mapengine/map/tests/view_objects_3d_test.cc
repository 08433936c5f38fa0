// The map module's 3D parts over the synthetic city: the map module's and
// the 3D module's objects share one object buffer (the area getters start it
// afresh, the others append after what is there, nothing overwrites a list
// handed out before); line objects of a tall, low 3D view end nearer than
// the ground the camera sees; road names of the 3D point path take their
// thresholds from the 3D view and lie on the ground by their ground boxes;
// names stand about their anchor by their count and text mode, and not at a
// sharp bend; world areas lie on the ground about the view centre.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "map/roads.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/m3d_data.h"
#include "mapwriter/poi_data.h"
#include "modules/m3d.h"
#include "navi/mek_m3d_records.h"
#include "view/projection_block.h"
#include "view_objects_fixture.h"

namespace {

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

constexpr int32_t kBlockWidth = 15625;
constexpr double kBlockHeight = 10416.667;

class ViewObjects3DTest : public ViewObjectsTest {
 protected:
  void SetUp() override {
    ViewObjectsTest::SetUp();
    // The writer's sample block (records around step 2000, 2000) moved under
    // the city's streets at the view centre.
    const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
    data3d_.mesh = mapwriter::MeshNumber(grid, centreX_, centreY_);
    mapwriter::MeshOrigin(grid, data3d_.mesh, &data3d_.meshX, &data3d_.meshY);
    const int16_t shiftX = int16_t((centreX_ - data3d_.meshX) / 4 - 2000);
    const int16_t shiftY = int16_t((data3d_.meshY - centreY_) / 3 - 2000);
    auto shift = [&](mapwriter::M3dPoint& p) {
      p.dx = int16_t(p.dx + shiftX);
      p.dy = int16_t(p.dy + shiftY);
    };
    for (mapwriter::M3dBlock& block : data3d_.blocks) {
      block.number = (centreX_ - data3d_.meshX) / kBlockWidth + 1 +
                     int32_t((data3d_.meshY - centreY_) / kBlockHeight) * 8;
      for (auto& line : block.lines) {
        for (auto& p : line.points) shift(p);
      }
      for (auto& area : block.areas) {
        for (auto& p : area.points) shift(p);
        shift(area.model.anchor);
      }
    }
    for (auto& object : data3d_.meshObjects) {
      for (auto& p : object.anchorSteps) shift(p);
    }
    mapwriter::WriteM3dData(root_, data3d_);
    ASSERT_EQ(M3D_Init(root_.path().c_str(), 0), 1);
    ASSERT_EQ(M3D_SetParam(7, 1), 1);
    ASSERT_EQ(M3D_SetParam(67, 1), 1);
  }
  void TearDown() override {
    M3D_Release();
    ViewObjectsTest::TearDown();
  }

  // The bytes of the shared buffer in use now.
  static std::vector<uint8_t> InUse() {
    const MapObjectBuffer b = MAP_GetObjectBuffer();
    return std::vector<uint8_t>(b.base, b.base + *b.used);
  }
  static size_t OffsetOf(const void* p) {
    return size_t(static_cast<const uint8_t*>(p) - MAP_GetObjectBuffer().base);
  }

  const int32_t centreX_ = Deg(116.33), centreY_ = Deg(39.91);
  mapwriter::M3dData data3d_ = mapwriter::SampleM3dData();
};

TEST_F(ViewObjects3DTest, MapAnd3DObjectsShareTheObjectBuffer) {
  tagMEKMAPOBJECT o = View(centreX_, centreY_, 10);
  ASSERT_EQ(M3D_HasViewData(&o), 1);
  const MapObjectBuffer buffer = MAP_GetObjectBuffer();
  ASSERT_NE(buffer.base, nullptr);
  EXPECT_EQ(buffer.capacity, 2048000u);

  // 3D areas start the buffer afresh.
  *buffer.used = 5000;
  const void* list = nullptr;
  ASSERT_EQ(MEK_GetAreaObject(&list, &o), 2);
  EXPECT_EQ(list, buffer.base);
  const auto* areas = static_cast<const tagMEK3DOBJECT*>(list);
  const size_t afterAreas = *buffer.used;
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(OffsetOf(areas[i].points) + 8 * size_t(areas[i].pointCount), afterAreas + 1) << i;
  }
  // 3D lines follow them, on a boundary fit for their pointers, even after
  // a fill level that is a multiple of 4 only.
  *buffer.used = afterAreas + (afterAreas % 8 == 0 ? 4 : 0);
  const std::vector<uint8_t> areaBytes = InUse();
  ASSERT_EQ(MEK_GetLineObject(&list, &o), 1);
  const auto* lines3d = static_cast<const tagMEKLINEOBJECT*>(list);
  EXPECT_GE(OffsetOf(lines3d), areaBytes.size());
  EXPECT_EQ(OffsetOf(lines3d) % alignof(tagMEKLINEOBJECT), 0u);
  EXPECT_EQ(lines3d[0].roadClass, 101);
  EXPECT_GT(*buffer.used, OffsetOf(lines3d[0].points));
  // The map module's lines (3D lines off) follow the 3D lines.
  ASSERT_EQ(M3D_SetParam(67, 2), 1);
  if (*buffer.used % 8 == 0) *buffer.used += 4;
  const std::vector<uint8_t> lineBytes = InUse();
  const int lines = MEK_GetLineObject(&list, &o);
  ASSERT_GT(lines, 0);
  EXPECT_GE(OffsetOf(list), lineBytes.size());
  EXPECT_EQ(OffsetOf(list) % alignof(tagMEKLINEOBJECT), 0u);
  const auto* lines2d = static_cast<const tagMEKLINEOBJECT*>(list);
  EXPECT_EQ(*buffer.used, OffsetOf(lines2d[lines - 1].points) + 8 * size_t(lines2d[lines - 1].pointCount));
  // Nothing written before was touched.
  EXPECT_EQ(std::memcmp(buffer.base, lineBytes.data(), lineBytes.size()), 0);
  EXPECT_EQ(areas[1].mapClass, 26);

  // The map module's areas (3D off) start afresh too; 3D lines then follow them.
  ASSERT_EQ(M3D_SetParam(67, 1), 1);
  ASSERT_EQ(M3D_SetParam(7, 0), 1);
  const int areas2d = MEK_GetAreaObject(&list, &o);
  ASSERT_GT(areas2d, 0);
  EXPECT_EQ(list, buffer.base);
  ASSERT_EQ(M3D_SetParam(7, 1), 1);
  const std::vector<uint8_t> areas2dBytes = InUse();
  tagMEKLINEOBJECT* after2d = nullptr;
  ASSERT_EQ(M3D_GetLineObject(&after2d, &o), 1);
  EXPECT_GE(OffsetOf(after2d), areas2dBytes.size());
  EXPECT_EQ(std::memcmp(buffer.base, areas2dBytes.data(), areas2dBytes.size()), 0);

  // A 3D area query with nothing to show leaves the buffer empty.
  tagMEKMAPOBJECT away = View(Deg(116.45), Deg(39.97), 10);
  ASSERT_EQ(M3D_HasViewData(&away), 0);
  tagMEK3DOBJECT* none = nullptr;
  EXPECT_EQ(M3D_GetAreaObject(&none, &away), 0);
  EXPECT_EQ(*buffer.used, 0u);
}

TEST_F(ViewObjects3DTest, LineObjectsNeedRoomAfterTheFillLevel) {
  tagMEKMAPOBJECT o = View(centreX_, centreY_, 10);
  const MapObjectBuffer buffer = MAP_GetObjectBuffer();
  // Room for the headers (hits + 120) but not for the points.
  tagMEKLINEOBJECT* lines = nullptr;
  *buffer.used = buffer.capacity - 121 * sizeof(tagMEKLINEOBJECT);
  EXPECT_EQ(M3D_GetLineObject(&lines, &o), 0);
  EXPECT_EQ(*buffer.used, buffer.capacity - 121 * sizeof(tagMEKLINEOBJECT));
  *buffer.used = buffer.capacity - 120 * sizeof(tagMEKLINEOBJECT);
  EXPECT_EQ(M3D_GetLineObject(&lines, &o), 0);
  *buffer.used = 0;
  EXPECT_EQ(M3D_GetLineObject(&lines, &o), 1);
}

// The 3D module writes only into the buffer the map module offers: once the
// map module has stopped, the getters give nothing.
TEST_F(ViewObjects3DTest, NoObjectsOnceTheMapModuleStopped) {
  tagMEKMAPOBJECT o = View(centreX_, centreY_, 10);
  tagMEK3DOBJECT* objects = nullptr;
  ASSERT_EQ(M3D_GetAreaObject(&objects, &o), 2);
  MAP_Release();
  EXPECT_EQ(MAP_GetObjectBuffer().base, nullptr);
  EXPECT_EQ(M3D_GetAreaObject(&objects, &o), 0);
  tagMEKLINEOBJECT* lines = nullptr;
  EXPECT_EQ(M3D_GetLineObject(&lines, &o), 0);
  tagMEK3DWORLDAREA* world = nullptr;
  EXPECT_EQ(M3D_GetWorldAreaObj(&world, &o), 0);
  EXPECT_EQ(M3D_GetWorldLineObj(&lines, &o), 0);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);  // for the fixture's tear-down
}

// World areas come in the layout parameter 65 names (the main map object's
// 3D data), whatever map object they are asked for: a side view over the 3D
// city while the main view shows none gets the map module's areas, the
// park's corners on the ground as the writer placed them.
TEST_F(ViewObjects3DTest, WorldAreasOfASideViewAreLaidOutAsTheMainViewSays) {
  const mapwriter::CityAreaPlan& park = objects_.areas[0];
  tagMEKMAPOBJECT side = View(Deg(116.35), Deg(39.925), 9, 2);
  ASSERT_EQ(M3D_HasViewData(&side), 1);
  *MEK_GetMainMapObject() = View(Deg(116.45), Deg(39.97), 10, 2);
  ASSERT_EQ(MEK_GetParam(65), 0);

  const void* list = nullptr;
  const int n = MEK_GetWorldAreaObj(&list, &side);
  const auto* areas = static_cast<const tagMEKWORLDAREAOBJ*>(list);
  const tagMEKWORLDAREAOBJ* found = nullptr;
  for (int i = 0; i < n; ++i) {
    if (areas[i].areaClass == park.areaClass && areas[i].pointCount >= int(park.points.size())) found = &areas[i];
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->zero, 0.0f);
  ASSERT_NE(found->points, nullptr);
  std::vector<int32_t> corners;
  for (const mapwriter::Point& p : park.points) corners.insert(corners.end(), {p.x, p.y});
  float* ground = nullptr;
  int32_t count = 0;
  VIEW_ProjectPointsF(corners.data(), int(park.points.size()), &ground, &count, &side);
  ASSERT_EQ(count, int(park.points.size()));
  for (int k = 0; k < count; ++k) {
    EXPECT_FLOAT_EQ(found->points[3 * k], ground[3 * k]) << "point " << k;
    EXPECT_FLOAT_EQ(found->points[3 * k + 1], ground[3 * k + 2]) << "point " << k;
    EXPECT_EQ(found->points[3 * k + 2], 0.0f) << "point " << k;
  }
}

// On a screen taller than wide a 3D camera below 40 degrees sees far along
// the ground: the line objects end a fifth (below 25 degrees a third) of the
// way nearer than the ground's far edge. The caller's map object stays as
// it was.
TEST_F(ViewObjectsTest, TallLowViewsEndTheirLinesNearer) {
  struct Case {
    int width, height, pitch;
    int part;  // 0: the far edge stays
  };
  for (const Case c : {Case{272, 480, 20, 3}, Case{272, 480, 30, 5}, Case{272, 480, 45, 0}, Case{480, 272, 20, 0}}) {
    tagMEKMAPOBJECT o{};
    VIEW_BuildMapObject(Deg(116.33), Deg(39.90), 0, 0, c.width, c.height, 100, 100, -1, -1, 0, 0, 0, &o);
    VIEW_ZoomMap(&o, 11);  // pitches from 15 degrees
    ASSERT_EQ(VIEW_SetMapMovieAngle(&o, 1, c.pitch, 0, 1.0), 1);
    ASSERT_EQ(o.mode, kMekView3D);
    ASSERT_EQ(o.pitch, c.pitch);
    const tagMEKMAPOBJECT before = o;
    const view::WorldRect ground = view::ProjectionOf(o).groundOuter;
    const int32_t far = c.part == 0 ? ground.top
                                    : int32_t(ground.top + (int64_t(ground.bottom) - ground.top) / c.part);
    float farX = 0, farY = 0;
    ASSERT_EQ(VIEW_WorldToScreenF(o.centerX, far - 1, &farX, &farY, &o), 1) << c.pitch;
    const void* list = nullptr;
    const int lines = MAP_GetLineObject(&list, &o);
    ASSERT_GT(lines, 0) << c.pitch;
    EXPECT_EQ(std::memcmp(&before, &o, sizeof o), 0) << c.pitch;
    const auto* line = static_cast<const tagMEKLINEOBJECT*>(list);
    int32_t farthest = INT32_MAX;
    for (int i = 0; i < lines; ++i) {
      for (int k = 0; k < line[i].pointCount; ++k) farthest = std::min(farthest, line[i].points[2 * k + 1]);
    }
    // The streets run on past the far edge: the lines reach it, not beyond.
    EXPECT_GE(farthest, int32_t(farY) - 2) << c.width << "x" << c.height << " pitch " << c.pitch;
    EXPECT_LE(farthest, int32_t(farY) + 2) << c.width << "x" << c.height << " pitch " << c.pitch;
  }
}

// The detail class a road label anchor needs: the line objects by scale
// level; the 3D point path by the view's 3D level (demo camera setting), by
// the triangle setting, by the camera's pitch.
TEST_F(ViewObjectsTest, RoadLabelThresholdsOfThe3DPointPath) {
  struct Case {
    const char* what;
    int mode, step3D, pitch, freeCamera;
    int demoCamera, triangles, english;
    bool pointPath;
    int threshold;
  };
  const Case cases[] = {
      {"flat line form", 0, 0, 0, 0, 0, 0, 0, false, 2},
      {"flat point path", 0, 0, 0, 0, 0, 0, 0, true, 2},
      {"flat English", 0, 0, 0, 0, 0, 0, 1, true, 3},
      {"3D level 0", 2, 0, 50, 0, 1, 0, 0, true, 5},
      {"3D level 1", 2, 1, 50, 0, 1, 0, 0, true, 5},
      {"3D level 2", 2, 2, 50, 0, 1, 0, 0, true, 4},
      {"3D level 5", 2, 5, 50, 0, 1, 0, 0, true, 3},
      {"3D level 6", 2, 6, 50, 0, 1, 0, 0, true, 2},
      {"3D level 9", 2, 9, 50, 0, 1, 1, 0, true, 1},
      {"3D level 10", 2, 10, 50, 0, 1, 0, 0, true, 0},
      {"3D level 9 English", 2, 9, 50, 0, 1, 0, 1, true, 2},
      {"3D without triangles", 2, 3, 50, 0, 0, 0, 0, true, 3},
      {"3D without triangles English", 2, 3, 50, 0, 0, 0, 1, true, 4},
      {"3D triangles, pitch 19", 2, 3, 19, 0, 0, 1, 0, true, 1},
      {"3D triangles, pitch 20", 2, 3, 20, 0, 0, 1, 0, true, 2},
  };
  for (const Case& c : cases) {
    tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10);
    o.mode = static_cast<int8_t>(c.mode);
    o.step3D = static_cast<int8_t>(c.step3D);
    o.pitch = c.pitch;
    o.freeCamera = static_cast<int8_t>(c.freeCamera);
    ASSERT_EQ(VIEW_SetParam(64, c.demoCamera), 1);
    ASSERT_EQ(MAP_SetParam(78, c.triangles), 1);
    COMM_SetParam(34, c.english);
    MAP_SetParam(34, c.english);
    bool straightOnly = true;
    EXPECT_EQ(mapdata::MAP_RoadLabelThreshold(&o, c.pointPath, &straightOnly), c.threshold) << c.what;
    EXPECT_FALSE(straightOnly) << c.what;
  }
  // With triangles and the free camera the point path goes by scale level,
  // as the line objects do.
  tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10, 2);
  o.freeCamera = 1;
  ASSERT_EQ(VIEW_SetParam(64, 0), 1);
  ASSERT_EQ(MAP_SetParam(78, 1), 1);
  COMM_SetParam(34, 0);
  MAP_SetParam(34, 0);
  bool straightOnly = false;
  EXPECT_EQ(mapdata::MAP_RoadLabelThreshold(&o, true, &straightOnly),
            mapdata::MAP_RoadLabelThreshold(&o, false, &straightOnly));
  EXPECT_EQ(mapdata::MAP_RoadLabelThreshold(&o, true, &straightOnly), 2);
}

// The anchor detail class of the line objects' road names by scale level:
// none below level 7; single-byte texts need one more, and their 6 at level 7
// is a 5 with straight labels only.
TEST_F(ViewObjectsTest, RoadLabelThresholdsByScaleLevel) {
  struct Case {
    int scale, english, threshold;
    bool straightOnly;
  };
  const Case cases[] = {
      {5, 0, 0, false}, {6, 0, 0, false}, {6, 1, 0, false}, {7, 0, 5, false}, {7, 1, 5, true},
      {8, 0, 4, false}, {8, 1, 5, false}, {9, 0, 3, false}, {10, 0, 2, false}, {11, 0, 1, false},
      {12, 0, 1, false}, {12, 1, 2, false},
  };
  for (const Case& c : cases) {
    tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), c.scale);
    ASSERT_EQ(VIEW_GetScaleLevel(&o), c.scale);
    COMM_SetParam(34, c.english);
    MAP_SetParam(34, c.english);
    bool straightOnly = !c.straightOnly;
    EXPECT_EQ(mapdata::MAP_RoadLabelThreshold(&o, false, &straightOnly), c.threshold)
        << "level " << c.scale << " English " << c.english;
    EXPECT_EQ(straightOnly, c.straightOnly) << "level " << c.scale << " English " << c.english;
  }
}

// A name along a straight road in a flat view, from one anchor: the
// characters in reading order (west to east), evenly spaced on the road; an
// odd count centres its middle character on the anchor, an even count
// stands its two middle characters either side of it.
TEST_F(ViewObjectsTest, RoadNamesOfEvenLengthStandAboutTheAnchor) {
  const tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10);
  const mapwriter::PoiDictionary dictionary = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  std::vector<int32_t> shape;
  for (int k = -2; k <= 2; ++k) shape.insert(shape.end(), {o.centerX + k * 200 * o.unitsPerPixelX, o.centerY});
  const std::vector<uint16_t> anchors = {2 << 3 | 7};  // the middle point, drawn at every level
  int32_t at[2];
  ASSERT_EQ(VIEW_WorldToScreen(shape[4], shape[5], at, &o, 0), 1);
  for (const char* name : {"南京", "南京路", "人民南京", "人民南京路"}) {
    SCOPED_TRACE(name);
    mapdata::Road road;
    road.name = dictionary.Encode(name);
    ASSERT_FALSE(road.name.empty());
    const int count = int(mapwriter::Utf8Chars(name).size());
    mapdata::MAP_ClearLabels();
    ASSERT_EQ(mapdata::MAP_PlaceRoadNameLabels(shape, anchors, road, 3, &o, false), 1);
    const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
    ASSERT_EQ(v.labelCount, count);
    std::vector<float> xs;
    for (int i = 0; i < count; ++i) {
      const mapdata::Label& l = v.labels[i];
      EXPECT_EQ(std::string(l.object.text, 2), mapwriter::Gbk(mapwriter::Utf8Chars(name)[size_t(i)])) << i;
      EXPECT_NEAR((l.box[1] + l.box[3]) / 2, at[1], 1.0f) << i;
      xs.push_back((l.box[0] + l.box[2]) / 2);
    }
    for (int i = 2; i < count; ++i) EXPECT_NEAR(xs[size_t(i)] - xs[size_t(i - 1)], xs[1] - xs[0], 1.0f) << i;
    EXPECT_GT(xs[1] - xs[0], 0);
    const float middle = count % 2 == 1 ? xs[size_t(count / 2)] : (xs[size_t(count / 2 - 1)] + xs[size_t(count / 2)]) / 2;
    EXPECT_NEAR(middle, at[0], 1.0f);
  }
  // In English every byte of the name is a character and the middle one
  // stands on the anchor, whatever the count.
  COMM_SetParam(34, 1);
  MAP_SetParam(34, 1);
  mapdata::Road road;
  road.name = dictionary.Encode("南京路");
  const std::string bytes = mapwriter::Gbk("南京路");
  mapdata::MAP_ClearLabels();
  EXPECT_EQ(mapdata::MAP_PlaceRoadNameLabels(shape, anchors, road, 3, &o, false), 1);
  const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
  EXPECT_EQ(v.labelCount, int(bytes.size()));
  if (v.labelCount == int(bytes.size())) {
    for (int i = 0; i < v.labelCount; ++i) {
      EXPECT_EQ(v.labels[i].object.text[0], bytes[size_t(i)]) << i;
      EXPECT_EQ(v.labels[i].nameLength, 1) << i;
    }
    const mapdata::Label& middle = v.labels[bytes.size() / 2];
    EXPECT_NEAR((middle.box[0] + middle.box[2]) / 2, at[0], 1.0f);
  }
  COMM_SetParam(34, 0);
  MAP_SetParam(34, 0);
  mapdata::MAP_ClearLabels();
}

// A road that turns at the anchor: a bend of 30 degrees takes the name, 75
// degrees or a right angle either way none, on the line path and on the
// point path (whose Chinese characters are not tested bend by bend).
TEST_F(ViewObjectsTest, NoRoadNameAtASharpBend) {
  const tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10);
  const mapwriter::PoiDictionary dictionary = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  mapdata::Road road;
  road.name = dictionary.Encode("南京路");
  struct Case {
    int bend;  // degrees, to the left at the anchor
    int characters;
  };
  for (const bool pointPath : {false, true})
  for (const Case c : {Case{0, 3}, Case{30, 3}, Case{75, 0}, Case{90, 0}, Case{-90, 0}}) {
    SCOPED_TRACE(testing::Message() << c.bend << (pointPath ? " point path" : ""));
    const double step = 200.0 * o.unitsPerPixelX, turn = c.bend * M_PI / 180;
    std::vector<int32_t> shape;
    for (int k = -2; k <= 0; ++k) shape.insert(shape.end(), {int32_t(o.centerX + k * step), o.centerY});
    for (int k = 1; k <= 2; ++k)
      shape.insert(shape.end(), {int32_t(o.centerX + k * step * std::cos(turn)), int32_t(o.centerY + k * step * std::sin(turn))});
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(mapdata::MAP_PlaceRoadNameLabels(shape, {2 << 3 | 7}, road, 3, &o, pointPath), c.characters > 0 ? 1 : 0);
    EXPECT_EQ(mapdata::ViewObjectState()->labelCount, c.characters);
  }
  mapdata::MAP_ClearLabels();
}

// A road that turns 1.8 character steps after the anchor: the outermost
// character of a five-character name lands just past the turn. The
// characters' own line bends there by a fraction of the road's turn, so the
// name's straightness test would pass it; a sharp turn between two
// characters of one walk still refuses the name, a gentle one takes it.
TEST_F(ViewObjectsTest, NoRoadNameWhoseCharactersTurnSharplyPastTheAnchor) {
  const tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10);
  const mapwriter::PoiDictionary dictionary = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  mapdata::Road road;
  road.name = dictionary.Encode("人民南京路");
  ASSERT_FALSE(road.name.empty());
  const double unit = o.unitsPerPixelX;
  // The character step in world units along x, from the name on a straight
  // road.
  std::vector<int32_t> straight;
  for (int k = -2; k <= 2; ++k) straight.insert(straight.end(), {int32_t(o.centerX + k * 200 * unit), o.centerY});
  int32_t west[2], east[2];
  ASSERT_EQ(VIEW_WorldToScreen(straight[2], straight[3], west, &o, 0), 1);
  ASSERT_EQ(VIEW_WorldToScreen(straight[6], straight[7], east, &o, 0), 1);
  const double unitsPerPixel = double(straight[6] - straight[2]) / (east[0] - west[0]);
  mapdata::MAP_ClearLabels();
  ASSERT_EQ(mapdata::MAP_PlaceRoadNameLabels(straight, {2 << 3 | 7}, road, 3, &o, false), 1);
  const mapdata::Label* l = mapdata::ViewObjectState()->labels;
  ASSERT_EQ(mapdata::ViewObjectState()->labelCount, 5);
  const double stepPixels = (l[1].box[0] + l[1].box[2]) / 2 - (l[0].box[0] + l[0].box[2]) / 2;
  ASSERT_GT(stepPixels, 4);
  const double step = stepPixels * unitsPerPixel;
  struct Case {
    int turn;  // degrees, to the left
    int characters;
  };
  for (const Case c : {Case{30, 5}, Case{90, 0}, Case{-90, 0}, Case{120, 0}}) {
    SCOPED_TRACE(c.turn);
    const double turn = c.turn * M_PI / 180, corner = o.centerX + 1.8 * step;
    std::vector<int32_t> shape = {int32_t(o.centerX - 400 * unit), o.centerY, o.centerX, o.centerY, int32_t(corner),
                                  o.centerY};
    for (int k = 1; k <= 2; ++k) {
      shape.insert(shape.end(), {int32_t(corner + k * 300 * unit * std::cos(turn)),
                                 int32_t(o.centerY + k * 300 * unit * std::sin(turn))});
    }
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(mapdata::MAP_PlaceRoadNameLabels(shape, {1 << 3 | 7}, road, 3, &o, false), c.characters > 0 ? 1 : 0);
    EXPECT_EQ(mapdata::ViewObjectState()->labelCount, c.characters);
  }
  mapdata::MAP_ClearLabels();
}

// A free camera looking down on a 3D view places the names along the roads:
// the characters lie on the ground, tested against each other by their
// ground boxes (the character size in the view's units per pixel about the
// view centre) and against the point labels by their screen boxes.
TEST_F(ViewObjectsTest, RoadNameCharactersOfA3DViewLieOnTheGround) {
  tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 11, 2);
  o.freeCamera = 1;
  ASSERT_EQ(VIEW_SetMapMovieAngle(&o, 1, 85, 0, 1.0), 1);
  ASSERT_EQ(o.mode, kMekView3D);
  ASSERT_EQ(MAP_SetParam(78, 1), 1);  // by scale level: every anchor at 11
  mapdata::MAP_ClearLabels();
  ASSERT_EQ(mapdata::MAP_BuildRoadLabelPoints(&o), 1);
  mapdata::ViewObjects& v = *mapdata::ViewObjectState();
  const int characters = v.labelCount;
  ASSERT_GT(characters, 2);
  for (int i = 0; i < characters; ++i) {
    const mapdata::Label& a = v.labels[i];
    ASSERT_TRUE(a.onGround) << i;
    ASSERT_EQ(a.nameLength, 2) << i;
    // The box stands on a named road: its centre lies on one of them.
    const float size = a.box[2] - a.box[0];
    EXPECT_NEAR(a.groundBox[2] - a.groundBox[0], size * float(o.unitsPerPixelX), 1.0f) << i;
    const double cx = (a.groundBox[0] + a.groundBox[2]) / 2.0 + o.centerX;
    const double cy = (a.groundBox[1] + a.groundBox[3]) / 2.0 + o.centerY;
    double nearest = 1e12;
    for (const mapwriter::CityRoad& road : maps_.roads) {
      if (road.name.empty()) continue;
      for (size_t k = 0; k + 1 < road.points.size(); ++k) {
        const int32_t p[2] = {road.points[k].x, road.points[k].y};
        const int32_t q[2] = {road.points[k + 1].x, road.points[k + 1].y};
        const double dx = q[0] - p[0], dy = q[1] - p[1], len = dx * dx + dy * dy;
        const double t = len == 0 ? 0 : std::clamp(((cx - p[0]) * dx + (cy - p[1]) * dy) / len, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(cx - p[0] - t * dx, cy - p[1] - t * dy));
      }
    }
    EXPECT_LT(nearest, 2.0) << "character " << i;
    for (int j = i + 1; j < characters; ++j) {
      EXPECT_FALSE(mapdata::BoxesMeet(a.groundBox, v.labels[j].groundBox, 0)) << i << " meets " << j;
    }
  }
  // The point labels added after them keep clear of them on the screen.
  const void* list = nullptr;
  MAP_GetPointObjectList3D(&list, &o);
  for (int i = 0; i < v.labelCount; ++i) {
    for (int j = i + 1; j < v.labelCount; ++j) {
      if (v.labels[i].onGround && v.labels[j].onGround) continue;
      EXPECT_FALSE(mapdata::BoxesMeet(v.labels[i].box, v.labels[j].box, 0)) << i << " meets " << j;
    }
  }
}

// The line objects of the same view place the names too: the characters lie
// on the ground, and each keeps more than half its size from the one before
// it in x or in y (measured on the ground) and meets none of the others.
TEST_F(ViewObjectsTest, LineObjectNamesOfA3DViewKeepTheirSpacingOnTheGround) {
  tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 11, 2);
  o.freeCamera = 1;
  ASSERT_EQ(VIEW_SetMapMovieAngle(&o, 1, 85, 0, 1.0), 1);
  ASSERT_EQ(o.mode, kMekView3D);
  const void* list = nullptr;
  ASSERT_GT(MAP_GetLineObject(&list, &o), 0);
  const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
  ASSERT_GT(v.labelCount, 2);
  for (int i = 0; i < v.labelCount; ++i) {
    const mapdata::Label& a = v.labels[i];
    ASSERT_TRUE(a.onGround) << i;
    ASSERT_EQ(a.nameLength, 2) << i;
    if (i > 0) {
      const mapdata::Label& before = v.labels[i - 1];
      const float spacing = (a.box[2] - a.box[0]) / 2;
      const bool crowded = std::fabs(a.groundBox[0] - before.groundBox[0]) < spacing * float(o.unitsPerPixelX) &&
                           std::fabs(a.groundBox[1] - before.groundBox[1]) < spacing * float(o.unitsPerPixelY);
      EXPECT_FALSE(crowded) << i;
    }
    for (int j = i + 1; j < v.labelCount; ++j) {
      EXPECT_FALSE(mapdata::BoxesMeet(a.groundBox, v.labels[j].groundBox, 0)) << i << " meets " << j;
    }
  }
}

// World area objects of a 3D view carry their points on the ground about
// the view centre (x, y, 0 in pixels of the flat map), turned with the view,
// as the 3D view draws them, and the area's triangles when meshes keep them
// (map parameter 78; the writer fans each area from its first point).
TEST_F(ViewObjectsTest, WorldAreasLieOnTheGround) {
  const mapwriter::CityAreaPlan& park = objects_.areas[0];
  for (int keepTriangles : {0, 1})
  for (int angle : {0, 30}) {
    ASSERT_EQ(MAP_SetParam(78, keepTriangles), 1);
    MAP_FreeAllMeshData();  // meshes are expanded with or without triangles when loaded
    tagMEKMAPOBJECT o = View(Deg(116.35), Deg(39.925), 9, 2, angle);
    ASSERT_EQ(o.mode, kMekView3D);
    const void* list = nullptr;
    const int n = MAP_GetWorldAreaObj(&list, &o);
    ASSERT_GT(n, 0) << angle;
    const auto* areas = static_cast<const tagMEKWORLDAREAOBJ*>(list);
    const tagMEKWORLDAREAOBJ* found = nullptr;
    for (int i = 0; i < n; ++i) {
      if (areas[i].areaClass == park.areaClass) found = &areas[i];
    }
    ASSERT_NE(found, nullptr) << angle;
    ASSERT_GE(found->pointCount, int(park.points.size()));
    std::vector<int32_t> corners;
    for (const mapwriter::Point& p : park.points) corners.insert(corners.end(), {p.x, p.y});
    float* ground = nullptr;
    int32_t count = 0;
    VIEW_ProjectPointsF(corners.data(), int(park.points.size()), &ground, &count, &o);
    ASSERT_EQ(count, int(park.points.size()));
    for (int k = 0; k < count; ++k) {
      EXPECT_FLOAT_EQ(found->points[3 * k], ground[3 * k]) << angle << " point " << k;
      EXPECT_FLOAT_EQ(found->points[3 * k + 1], ground[3 * k + 2]) << angle << " point " << k;
      EXPECT_EQ(found->points[3 * k + 2], 0.0f);
    }
    const int fan = keepTriangles == 1 ? int(park.points.size()) - 2 : 0;
    ASSERT_EQ(found->triangleCount, fan) << angle;
    for (int t = 0; t < fan; ++t) {
      EXPECT_EQ(found->triangles[3 * t], 0) << t;
      EXPECT_EQ(found->triangles[3 * t + 1], t + 1) << t;
      EXPECT_EQ(found->triangles[3 * t + 2], t + 2) << t;
    }
  }
}

// The world areas through the export, against the screen conversion of a
// flat view with the same centre, angle and level: a point's first two
// floats are its offset on the ground from the view centre in the tilted
// view's pixels (across: east of the centre negative; along: north of it
// positive), which the flat view shows as the screen offset turned round;
// the third is 0.
TEST_F(ViewObjectsTest, WorldAreaPointsAreTheGroundOffsetsOfTheFlatScreen) {
  const mapwriter::CityAreaPlan& park = objects_.areas[0];
  const int32_t x = Deg(116.35), y = Deg(39.925);
  for (int angle : {0, 30, 200}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    tagMEKMAPOBJECT tilted = View(x, y, 9, 2, angle);
    tagMEKMAPOBJECT flat = View(x, y, 9);
    ASSERT_EQ(VIEW_SetMapAngle(&flat, tilted.angle), 1);  // the 3D view starts heading up
    ASSERT_EQ(tilted.mode, kMekView3D);
    ASSERT_EQ(flat.angle, tilted.angle);
    const void* list = nullptr;
    const int n = MEK_GetWorldAreaObj(&list, &tilted);
    const auto* areas = static_cast<const tagMEKWORLDAREAOBJ*>(list);
    const tagMEKWORLDAREAOBJ* found = nullptr;
    for (int i = 0; i < n; ++i) {
      if (areas[i].areaClass == park.areaClass) found = &areas[i];
    }
    ASSERT_NE(found, nullptr);
    ASSERT_GE(found->pointCount, int(park.points.size()));
    // A flat pixel is this many of the tilted view's; the flat screen's
    // whole pixels leave that much play.
    const double scale = double(flat.unitsPerPixelX) / tilted.unitsPerPixelX;
    for (size_t k = 0; k < park.points.size(); ++k) {
      int32_t px = park.points[k].x, py = park.points[k].y, sx = 0, sy = 0;
      MEK_ConvertCoord(1, &sx, &sy, &px, &py, &flat);
      const float* p = found->points + 3 * k;
      EXPECT_NEAR(p[0], -(sx - flat.screenCenterX) * scale, scale + 1) << "point " << k;
      EXPECT_NEAR(p[1], (flat.screenCenterY - sy) * scale, scale + 1) << "point " << k;
      EXPECT_EQ(p[2], 0.0f) << "point " << k;
    }
  }
}

// World line objects of a 3D view: each road as one line of ground points
// (three floats, the view's ground vertices), from its first to its last
// point.
TEST_F(ViewObjectsTest, WorldLinesLieOnTheGround) {
  tagMEKMAPOBJECT o = View(Deg(116.33), Deg(39.91), 10, 2, 30);
  ASSERT_EQ(o.mode, kMekView3D);
  const void* list = nullptr;
  const int n = MAP_GetWorldLineObj(&list, &o);
  ASSERT_GT(n, 0);
  const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
  auto ground = [&](mapwriter::Point p, float out[3]) {
    int32_t xy[2] = {p.x, p.y};
    float* g = nullptr;
    int32_t count = 0;
    VIEW_ProjectPointsF(xy, 1, &g, &count, &o);
    std::memcpy(out, g, 3 * sizeof(float));
  };
  for (int i = 0; i < n; ++i) {
    ASSERT_GE(lines[i].pointCount, 2);
    const auto* p = reinterpret_cast<const float*>(lines[i].points);
    const int last = lines[i].pointCount - 1;
    bool found = false;
    for (const mapwriter::CityRoad& road : maps_.roads) {
      float a[3], b[3];
      ground(road.points.front(), a);
      ground(road.points.back(), b);
      found = found || (a[0] == p[0] && a[2] == p[2] && b[0] == p[3 * last] && b[2] == p[3 * last + 2]);
    }
    EXPECT_TRUE(found) << "line " << i;
    for (int k = 0; k <= last; ++k) EXPECT_EQ(p[3 * k + 1], 0.0f) << i;
  }
}

}  // namespace
