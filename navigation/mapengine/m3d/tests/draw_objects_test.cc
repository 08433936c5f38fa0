// Drawing objects of the writer's sample block in views over it: screen lines
// and polygons where the view projects their points, ground lines, extruded
// areas with their model placements, and the block cache warm and cold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "comm/last_error.h"
#include "m3d/m3d_layout.h"
#include "m3d_fixture.h"
#include "mapwriter/formats.h"
#include "failalloc/failalloc.h"
#include "view/projection.h"
#include "navi/mek_m3d_records.h"

namespace m3d {
namespace {

using mapwriter::M3dPoint;

std::vector<int32_t> ScreenOf(const std::vector<std::pair<int32_t, int32_t>>& world, const tagMEKMAPOBJECT& o) {
  std::vector<int32_t> out;
  for (const auto& p : world) {
    int32_t screen[2] = {};
    VIEW_WorldToScreen(p.first, p.second, screen, &o, 0);
    out.push_back(screen[0]);
    out.push_back(screen[1]);
  }
  return out;
}

std::vector<int32_t> PointsOf(const tagMEK3DOBJECT& object) {
  const int32_t* p = static_cast<const int32_t*>(object.points);
  return std::vector<int32_t>(p, p + 2 * object.pointCount);
}

class M3dDrawTest : public M3dTest {
 protected:
  std::vector<std::pair<int32_t, int32_t>> World(const std::vector<M3dPoint>& steps) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (M3dPoint p : steps) out.emplace_back(X(p), Y(p));
    return out;
  }
};

TEST_F(M3dDrawTest, NothingWithoutDataSwitchOrLevel) {
  Start();
  tagMEKMAPOBJECT flat = View(kMekViewNorthUp);
  ASSERT_GE(VIEW_GetScaleLevel(&flat), 9);
  tagMEK3DOBJECT* objects = nullptr;
  EXPECT_EQ(M3D_HasViewData(&flat), 0);  // switched off
  EXPECT_EQ(M3D_GetAreaObject(&objects, &flat), 0);
  SwitchOn();
  EXPECT_EQ(M3D_HasViewData(&flat), 1);
  tagMEKMAPOBJECT far{};
  VIEW_BuildMapObject(flat.centerX, flat.centerY, 0, 0, 480, 272, 2000, 2000, -1, -1, 0, 0, 0, &far);
  ASSERT_LE(VIEW_GetScaleLevel(&far), 8);
  EXPECT_EQ(M3D_HasViewData(&far), 0);
  EXPECT_EQ(M3D_GetAreaObject(&objects, &far), 0);
  tagMEKLINEOBJECT* lines = nullptr;
  EXPECT_EQ(M3D_GetLineObject(&lines, &far), 0);
  // A view over another mesh of the grid.
  tagMEKMAPOBJECT east{};
  VIEW_BuildMapObject(flat.centerX + 400000, flat.centerY, 0, 0, 800, 480, kUnits, kUnits, -1, -1, 0, 0, 0, &east);
  EXPECT_EQ(M3D_HasViewData(&east), 0);
  EXPECT_EQ(M3D_GetAreaObject(&objects, &east), 0);
}

TEST_F(M3dDrawTest, ScreenLinesAndPolygonsWhereTheViewProjectsThem) {
  Start();
  SwitchOn();
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  ASSERT_EQ(M3D_SetParam(78, 1), 1);  // triangles, no clipping
  tagMEK3DOBJECT* areas = nullptr;
  ASSERT_EQ(M3D_GetAreaObject(&areas, &o), 2);
  // Class order: 17-24 before 25-40; both records are in 25-40, in block order.
  EXPECT_EQ(areas[0].mapClass, 30);
  EXPECT_EQ(areas[0].lineKindWorld, 1);
  EXPECT_EQ(areas[0].triangleCount, 2);
  EXPECT_EQ(PointsOf(areas[0]), ScreenOf(World(data_.blocks[0].areas[0].points), o));
  EXPECT_EQ(std::vector<uint16_t>(areas[0].triangles, areas[0].triangles + 6),
            (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(areas[1].mapClass, 26);
  EXPECT_EQ(PointsOf(areas[1]), ScreenOf(World(data_.blocks[0].areas[1].points), o));

  tagMEKLINEOBJECT* lines = nullptr;
  ASSERT_EQ(M3D_GetLineObject(&lines, &o), 1);
  EXPECT_EQ(lines[0].roadClass, 101);
  EXPECT_EQ(std::vector<int32_t>(lines[0].points, lines[0].points + 2 * lines[0].pointCount),
            ScreenOf(World(data_.blocks[0].lines[0].points), o));
  // The line getter appended: the areas are still there.
  EXPECT_EQ(areas[1].mapClass, 26);
  EXPECT_LT(static_cast<const void*>(areas), static_cast<const void*>(lines));
}

// A line that leaves the view and comes back is cut at the screen's edge into
// two objects, each with its own points.
TEST_F(M3dDrawTest, AScreenLineLeavingTheViewIsCutIntoItsVisibleParts) {
  mapwriter::M3dLine out;
  out.mapClass = 7;
  out.points = {{2000, 2000}, {6000, 2000}, {2000, 2100}};  // the view ends 2,000 steps east of its centre
  data_.blocks[0].lines.push_back(out);
  mapwriter::WriteM3dData(root_, data_);
  Start();
  SwitchOn();
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  tagMEKLINEOBJECT* lines = nullptr;
  ASSERT_EQ(M3D_GetLineObject(&lines, &o), 3);  // the sample's line, then the two parts
  const std::vector<int32_t> ends = ScreenOf(World({out.points.front(), out.points.back()}), o);
  const tagMEKLINEOBJECT& leaving = lines[1];
  const tagMEKLINEOBJECT& back = lines[2];
  EXPECT_EQ(leaving.roadClass, 7);
  EXPECT_EQ(back.roadClass, 7);
  ASSERT_EQ(leaving.pointCount, 2);
  ASSERT_EQ(back.pointCount, 2);
  EXPECT_NE(leaving.points, back.points);
  EXPECT_EQ(leaving.points[0], ends[0]);
  EXPECT_EQ(leaving.points[1], ends[1]);
  EXPECT_NEAR(leaving.points[2], o.screenRight, 1);  // cut at the right edge
  EXPECT_NEAR(back.points[0], o.screenRight, 1);
  EXPECT_EQ(back.points[2], ends[2]);
  EXPECT_EQ(back.points[3], ends[3]);
}

TEST_F(M3dDrawTest, DisplayModeTwoHidesClasses41To83) {
  data_.blocks[0].areas[0].mapClass = 41;
  data_.blocks[0].areas[1].mapClass = 84;
  mapwriter::WriteM3dData(root_, data_);
  Start();
  SwitchOn();
  ASSERT_EQ(M3D_SetParam(67, 2), 1);
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  tagMEK3DOBJECT* areas = nullptr;
  ASSERT_EQ(M3D_GetAreaObject(&areas, &o), 1);
  EXPECT_EQ(areas[0].mapClass, 84);
}

TEST_F(M3dDrawTest, NarrowTriangleListsOfMoreThan256EndThePass) {
  // 257 triangles in the 4-byte form end the area pass at that record.
  for (size_t count : {size_t(256), size_t(257)}) {
    data_.blocks[0].areas[0].triangles.assign(count, {0, 1, 2});
    mapwriter::WriteM3dData(root_, data_);
    Start();
    SwitchOn();
    ASSERT_EQ(M3D_SetParam(78, 1), 1);
    const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
    tagMEK3DOBJECT* areas = nullptr;
    EXPECT_EQ(M3D_GetAreaObject(&areas, &o), count == 256 ? 2 : 0) << count;
    // The 3D view leaves such a record out alone.
    ASSERT_EQ(M3D_SetParam(70, 0), 1);
    const tagMEKMAPOBJECT perspective = View(kMekView3D);
    tagMEK3DWORLDAREA* world = nullptr;
    const int n = M3D_GetWorldAreaObj(&world, &perspective);
    ASSERT_EQ(n, count == 256 ? 2 : 1) << count;
    EXPECT_EQ(world[n - 1].mapClass, 26);
    if (count == 256) {
      EXPECT_EQ(world[0].triangleCount, 256);
    }
  }
}

TEST_F(M3dDrawTest, WorldAreasCarryHeightsAndModelPlacements) {
  Start();
  SwitchOn();
  ASSERT_EQ(M3D_SetParam(70, 1), 1);
  const tagMEKMAPOBJECT o = View(kMekView3D);
  ASSERT_EQ(o.mode, kMekView3D);
  tagMEK3DWORLDAREA* areas = nullptr;
  ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 2);
  // The tower holds the landmark's anchor: height 0, the landmark placed.
  const tagMEK3DWORLDAREA& tower = areas[0];
  EXPECT_EQ(tower.mapClass, 30);
  EXPECT_EQ(tower.ground, 1);
  EXPECT_EQ(tower.style, 5);
  EXPECT_EQ(tower.height, 0);
  EXPECT_EQ(tower.pointCount, 4);
  EXPECT_EQ(tower.triangleCount, 2);
  ASSERT_NE(tower.placement, nullptr);
  EXPECT_EQ(uint32_t(tower.placement->modelId), 0x80000000u);
  EXPECT_EQ(tower.placement->heading, 90);
  EXPECT_EQ(tower.placement->anchorX, X({1750, 1750}));
  EXPECT_EQ(tower.placement->anchorY, Y({1750, 1750}));
  // On screen: the anchor as the view turns it, about the centre in pixels.
  int32_t tx = 0, ty = 0;
  view::RotateForward(view::ProjectionOf(o), X({1750, 1750}), Y({1750, 1750}), true, &tx, &ty);
  EXPECT_FLOAT_EQ(tower.placement->screenDx, -float(tx - o.centerX) / float(o.unitsPerPixelX));
  EXPECT_FLOAT_EQ(tower.placement->screenDy, float(ty - o.centerY) / float(o.unitsPerPixelY));
  // The ground points are where the view puts the corners.
  std::vector<int32_t> corners;
  for (const auto& p : World(data_.blocks[0].areas[0].points)) {
    corners.push_back(p.first);
    corners.push_back(p.second);
  }
  float* ground = nullptr;
  int32_t n = 0;
  VIEW_ProjectPointsF(corners.data(), 4, &ground, &n, &o);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(tower.points[i], ground[i]) << i;
  // The hall's own model entry.
  const tagMEK3DWORLDAREA& hall = areas[1];
  EXPECT_EQ(hall.height, 0);
  ASSERT_NE(hall.placement, nullptr);
  EXPECT_EQ(hall.placement->modelId, 7);
  EXPECT_EQ(hall.placement->heading, 45);
  EXPECT_EQ(hall.placement->anchorX, X({2600, 2600}));
  // The placed landmark's model comes from the object table of its slot.
  uint32_t size = 0;
  const uint8_t* model = nullptr;
  ASSERT_EQ(M3D_Get3DObjectBuf(tower.placement->modelId, &size, &model), 1);
  EXPECT_EQ(std::vector<uint8_t>(model, model + size), data_.meshObjects[0].model);
  EXPECT_EQ(M3D_Get3DObjectBuf(tower.placement->modelId + 1, &size, &model), 0);  // no record 1
}

// A mesh with 3D data but no object table leaves its object slot empty: a
// building that could carry a landmark gets a placement of id 0, and no
// table record can be asked for. So does a mesh whose entry lies past the end
// of a cut object table file.
TEST_F(M3dDrawTest, AMeshWithoutObjectsPlacesNoLandmark) {
  const mapwriter::M3dData whole = data_;
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "object table file cut before the mesh's entry" : "no object table");
    data_ = whole;
    if (!cut) data_.meshObjects.clear();
    mapwriter::WriteM3dData(root_, data_);
    if (cut) std::filesystem::resize_file(root_ / "res/res3d/3dobject2.dat", m3dlayout::kObjectTablesAt);
    Start();
    SwitchOn();
    ASSERT_EQ(M3D_SetParam(70, 1), 1);
    const tagMEKMAPOBJECT o = View(kMekView3D);
    tagMEK3DWORLDAREA* areas = nullptr;
    ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 2);
    const tagMEK3DWORLDAREA& tower = areas[0];
    EXPECT_EQ(tower.height, 0);
    ASSERT_NE(tower.placement, nullptr);
    EXPECT_EQ(tower.placement->modelId, 0);
    EXPECT_EQ(tower.placement->anchorX, 0);
    EXPECT_EQ(tower.placement->heading, 0);
    EXPECT_EQ(areas[1].placement->modelId, 7);  // the hall's own model entry
    uint32_t size = 0;
    const uint8_t* model = nullptr;
    EXPECT_EQ(M3D_Get3DObjectBuf(int32_t(0x80000000u), &size, &model), 0);
  }
}

TEST_F(M3dDrawTest, LandmarksArePlacedOncePerQuery) {
  // A second building around the same anchor gets no second placement.
  mapwriter::M3dArea twin = data_.blocks[0].areas[0];
  twin.mapClass = 31;
  data_.blocks[0].areas.push_back(twin);
  mapwriter::WriteM3dData(root_, data_);
  Start();
  SwitchOn();
  ASSERT_EQ(M3D_SetParam(70, 1), 1);
  const tagMEKMAPOBJECT o = View(kMekView3D);
  for (int query = 0; query < 2; ++query) {
    tagMEK3DWORLDAREA* areas = nullptr;
    ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 3);
    ASSERT_NE(areas[0].placement, nullptr);
    EXPECT_EQ(areas[2].placement, nullptr) << query;
    EXPECT_EQ(areas[2].height, 0);
  }
}

TEST_F(M3dDrawTest, StoreyHeightsWithoutModels) {
  Start();
  SwitchOn();
  const tagMEKMAPOBJECT o = View(kMekView3D);
  const int32_t storey = int32_t(VIEW_GetMainMapObject()->heightFactor);
  ASSERT_GT(storey, 0);
  tagMEK3DWORLDAREA* areas = nullptr;
  ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 2);
  // The tower (class 30) stands over the view centre: one storey, no box.
  EXPECT_EQ(areas[0].height, storey);
  EXPECT_EQ(areas[0].box[0], 0.0f);
  EXPECT_EQ(areas[0].placement, nullptr);
  // The hall beside it has its view-relative box: whole pixels from the
  // centre to the east edge, 0, to the north edge, to the west edge, 0, to
  // the south edge of its corners turned as the view turns them.
  int32_t west = INT32_MAX, east = INT32_MIN, south = INT32_MAX, north = INT32_MIN;
  for (const auto& p : World(data_.blocks[0].areas[1].points)) {
    int32_t tx = 0, ty = 0;
    view::RotateForward(view::ProjectionOf(o), p.first, p.second, true, &tx, &ty);
    west = std::min(west, tx);
    east = std::max(east, tx);
    south = std::min(south, ty);
    north = std::max(north, ty);
  }
  const auto pixels = [](int64_t offset, int32_t units) { return float(offset / units); };
  const std::vector<float> box = {pixels(int64_t(o.centerX) - east, o.unitsPerPixelX),
                                  0,
                                  pixels(int64_t(north) - o.centerY, o.unitsPerPixelY),
                                  pixels(int64_t(o.centerX) - west, o.unitsPerPixelX),
                                  0,
                                  pixels(int64_t(south) - o.centerY, o.unitsPerPixelY)};
  ASSERT_NE(box[0], box[3]);
  ASSERT_NE(box[2], box[5]);
  EXPECT_EQ(std::vector<float>(areas[1].box, areas[1].box + 6), box);
  // With the centre-building flag the tower keeps its three storeys.
  ASSERT_EQ(M3D_SetParam(79, 1), 1);
  ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 2);
  EXPECT_EQ(areas[0].height, 3 * storey);
  EXPECT_EQ(areas[0].box[3], 0.0f);
  // World getters need the 3D view.
  const tagMEKMAPOBJECT flat = View(kMekViewNorthUp);
  EXPECT_EQ(M3D_GetWorldAreaObj(&areas, &flat), 0);
  tagMEKLINEOBJECT* lines = nullptr;
  EXPECT_EQ(M3D_GetWorldLineObj(&lines, &flat), 0);
  ASSERT_EQ(M3D_GetWorldLineObj(&lines, &o), 1);
  EXPECT_EQ(lines[0].roadClass, 101);
  EXPECT_EQ(lines[0].pointCount, 3);
}

// The storey height is the main view's height factor as the tilt movie
// hands it over (any double): truncated within 32 bits, NaN as 0, and a
// height of many storeys held at the 32-bit limits.
TEST_F(M3dDrawTest, StoreyHeightsFromAnyHeightFactor) {
  Start();
  SwitchOn();
  ASSERT_EQ(M3D_SetParam(79, 1), 1);  // the tower over the centre keeps its three storeys
  const tagMEKMAPOBJECT o = View(kMekView3D);
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  ASSERT_NE(main, nullptr);
  struct Case {
    double factor;
    int32_t storey;  // the tower has three
    int32_t tower;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {7.9, 7, 21},
      {nan, 0, 0},
      {1e9, 1000000000, INT32_MAX},
      {-1e9, -1000000000, INT32_MIN},
      {1e30, INT32_MAX, INT32_MAX},
      {-std::numeric_limits<double>::infinity(), INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    ASSERT_EQ(VIEW_SetMapMovieAngle(main, 1, main->pitch, 0, c.factor), 1);
    EXPECT_EQ(VIEW_GetParam(86), c.storey);
    tagMEK3DWORLDAREA* areas = nullptr;
    ASSERT_EQ(M3D_GetWorldAreaObj(&areas, &o), 2);
    EXPECT_EQ(areas[0].height, c.tower);
  }
}

// Each allocation of a cold query refused in turn (a fresh start each time,
// so blocks are read and decoded): the getter answers 0 with the map
// module's memory error, and asked again it answers in full.
TEST_F(M3dDrawTest, GettersThatRunOutOfMemoryAnswerInFullNextTime) {
  struct Getter {
    const char* name;
    int (*call)(const tagMEKMAPOBJECT&);
    int mode;
    int objects;
  };
  const std::vector<Getter> getters = {
      {"areas",
       [](const tagMEKMAPOBJECT& o) {
         tagMEK3DOBJECT* a = nullptr;
         return M3D_GetAreaObject(&a, &o);
       },
       kMekViewNorthUp, 2},
      {"lines",
       [](const tagMEKMAPOBJECT& o) {
         tagMEKLINEOBJECT* l = nullptr;
         return M3D_GetLineObject(&l, &o);
       },
       kMekViewNorthUp, 1},
      {"world areas",
       [](const tagMEKMAPOBJECT& o) {
         tagMEK3DWORLDAREA* a = nullptr;
         return M3D_GetWorldAreaObj(&a, &o);
       },
       kMekView3D, 2},
      {"world lines",
       [](const tagMEKMAPOBJECT& o) {
         tagMEKLINEOBJECT* l = nullptr;
         return M3D_GetWorldLineObj(&l, &o);
       },
       kMekView3D, 1},
  };
  for (const Getter& g : getters) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
      SCOPED_TRACE(testing::Message() << g.name << ", allocation " << n);
      M3D_Release();
      MAP_Release();
      Start();
      SwitchOn();
      ASSERT_EQ(M3D_SetParam(70, 1), 1);  // landmark slots too
      ASSERT_EQ(M3D_SetParam(78, 1), 1);
      const tagMEKMAPOBJECT o = View(g.mode);
      COMM_SetLastError(0);
      failalloc::Refuse(n);
      const int answered = g.call(o);
      failed = failalloc::Stop();
      if (failed) {
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(COMM_GetLastError(), mekerr::kMapMemory);
      } else {
        EXPECT_EQ(answered, g.objects);
      }
      EXPECT_EQ(g.call(o), g.objects);
    }
  }
}

// A block whose stream does not inflate to the size its frame states is
// dropped without an error code: no objects, and the view still has 3D data.
TEST_F(M3dDrawTest, ABlockThatDoesNotDecodeIsDropped) {
  const std::string blocks = "3ddata/datas/" + data_.folder + "/3dmap0.dat";
  const size_t frame = mapwriter::kCommonHeaderBytes;  // the sample block comes first
  const std::vector<uint8_t> word = root_.Read(blocks, frame + 4, 4);
  std::vector<uint8_t> more = word;
  more[0] = uint8_t(more[0] + 1);  // one byte more than the stream holds
  root_.Patch(blocks, frame + 4, more);
  Start();
  SwitchOn();
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  COMM_SetLastError(0);
  tagMEK3DOBJECT* areas = nullptr;
  EXPECT_EQ(M3D_GetAreaObject(&areas, &o), 0);
  tagMEKLINEOBJECT* lines = nullptr;
  EXPECT_EQ(M3D_GetLineObject(&lines, &o), 0);
  EXPECT_EQ(COMM_GetLastError(), 0u);
  EXPECT_EQ(M3D_HasViewData(&o), 1);
  // Whole again, the block loads (nothing of the dropped one was kept).
  root_.Patch(blocks, frame + 4, word);
  EXPECT_EQ(M3D_GetAreaObject(&areas, &o), 2);
}

TEST_F(M3dDrawTest, BlockCacheWarmAndCold) {
  Start();
  SwitchOn();
  const tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  tagMEK3DOBJECT* areas = nullptr;
  ASSERT_EQ(M3D_GetAreaObject(&areas, &o), 2);  // cold: read from 3dmap0.dat
  std::filesystem::remove(root_ / "3ddata/datas/m3dnw/3dmap0.dat");
  ASSERT_EQ(M3D_GetAreaObject(&areas, &o), 2);  // warm: the cached block
  // A detail set change empties the cache: cold again, and the file is gone.
  uint32_t size = 0;
  const uint8_t* package = nullptr;
  EXPECT_EQ(M3D_GetBlockDataByMeshNo(1, data_.mesh * 256 + 1, 0, &size, &package), 0);
  EXPECT_EQ(M3D_GetBlockDataByMeshNo(0, data_.mesh * 256 + 1, 0, &size, &package), 0);
  COMM_SetLastError(0);
  EXPECT_EQ(M3D_GetAreaObject(&areas, &o), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapFile);
}

}  // namespace
}  // namespace m3d
