// Areas away from the ground a low perspective view sees are left out: the
// rules on a hand-made region, then far buildings of a writer-made block in
// views of different pitches.
#include <vector>

#include "m3d/ground_region.h"
#include "m3d_fixture.h"

namespace m3d {
namespace {

// Outer 0..1200 wide, inner 300..900; far y 1000, near y 0. Right limit 1100
// (inner right + 2/3 of 300), left limit 100; far quarter from y 750, far
// fifth from y 800.
constexpr GroundRegion kRegion{{0, 1000, 1200, 0}, {300, 1000, 900, 0}, true};

TEST(GroundRegionTest, ScreenAreasAwayFromTheGround) {
  struct Case {
    WorldBox box;  // left, top, right, bottom
    int32_t step3D;
    bool rotated;
    bool away;
  };
  const Case cases[] = {
      {{500, 400, 600, 300}, 5, true, false},     // in the middle
      {{1100, 400, 1150, 300}, 5, true, false},   // left edge at the right limit
      {{1101, 400, 1150, 300}, 5, true, true},    // beyond it
      {{50, 400, 100, 300}, 5, true, false},      // right edge at the left limit
      {{50, 400, 99, 300}, 5, true, true},        // beyond it
      {{500, -1, 600, -50}, 5, true, true},       // behind the near edge
      {{500, 1050, 600, 1001}, 5, true, true},    // beyond the far edge
      {{500, 800, 600, 750}, 5, true, true},      // in the far quarter
      {{500, 800, 600, 749}, 5, true, false},     // reaching out of it
      {{500, 800, 600, 750}, 5, false, false},    // an unturned view keeps it
      {{500, 800, 600, 750}, 0, true, false},     // so do 3D steps 0
      {{500, 800, 600, 750}, 21, true, false},    // and above 20
      {{500, 800, 600, 750}, 20, true, true},
  };
  for (const Case& c : cases) {
    GroundRegion region = kRegion;
    region.rotated = c.rotated;
    EXPECT_EQ(AwayFromScreenGround(region, c.box, c.step3D), c.away)
        << c.box.left << "," << c.box.top << "," << c.box.right << "," << c.box.bottom << " step " << c.step3D;
  }
}

TEST(GroundRegionTest, BuildingsOutsideTheOuterGroundOrInTheFarFifth) {
  EXPECT_FALSE(MissesOuterGround(kRegion, {1200, 10, 1300, 0}));
  EXPECT_TRUE(MissesOuterGround(kRegion, {1201, 10, 1300, 0}));
  EXPECT_TRUE(MissesOuterGround(kRegion, {-100, 10, -1, 0}));
  EXPECT_TRUE(MissesOuterGround(kRegion, {0, -1, 10, -10}));
  EXPECT_TRUE(MissesOuterGround(kRegion, {0, 1100, 10, 1001}));
  EXPECT_TRUE(InFarFifth(kRegion, {0, 900, 10, 800}));
  EXPECT_FALSE(InFarFifth(kRegion, {0, 900, 10, 799}));
}

class LowViewTest : public M3dTest {
 protected:
  static mapwriter::M3dArea Square(int16_t dx, int16_t dy) {
    mapwriter::M3dArea a;
    a.mapClass = 30;
    a.points = {{dx, dy}, {int16_t(dx + 200), dy}, {int16_t(dx + 200), int16_t(dy + 200)}, {dx, int16_t(dy + 200)}};
    a.triangles = {{0, 1, 2}, {0, 2, 3}};
    a.storeys = 2;
    return a;
  }
  void SetUp() override {
    M3dTest::SetUp();
    // One building near the camera, one far ahead (north) on the seen ground.
    data_.blocks[0].areas = {Square(2000, 1000), Square(2000, -9200)};
    mapwriter::WriteM3dData(root_, data_);
    Start();
    SwitchOn();
  }
  // A perspective view at the lowest pitch of its level (35), then the pitch
  // and 3D step the test asks for.
  tagMEKMAPOBJECT Low(int32_t pitch, int8_t step3D) const {
    tagMEKMAPOBJECT o = View(kMekView3D);
    VIEW_RecomputeMapObject(&o, o.level, o.subStep, 35, 0, 0);
    o.pitch = pitch;
    o.step3D = step3D;
    return o;
  }
};

TEST_F(LowViewTest, FarAreasLeaveLowViewsOnly) {
  struct Case {
    int32_t pitch;
    int8_t step3D;
    int screenAreas;
    int worldAreas;
  };
  for (const Case& c : {Case{35, 5, 2, 2}, Case{34, 5, 1, 2}, Case{34, 0, 2, 2}, Case{31, 5, 1, 2},
                        Case{30, 5, 1, 1}, Case{30, 0, 2, 1}}) {
    const tagMEKMAPOBJECT o = Low(c.pitch, c.step3D);
    tagMEK3DOBJECT* areas = nullptr;
    EXPECT_EQ(M3D_GetAreaObject(&areas, &o), c.screenAreas) << c.pitch << " step " << int(c.step3D);
    tagMEK3DWORLDAREA* world = nullptr;
    EXPECT_EQ(M3D_GetWorldAreaObj(&world, &o), c.worldAreas) << c.pitch << " step " << int(c.step3D);
  }
}

TEST_F(LowViewTest, TheDemoCameraDropsFarBuildingsAtAnyPitch) {
  const tagMEKMAPOBJECT o = Low(35, 5);
  ASSERT_EQ(VIEW_SetParam(64, 1), 1);
  tagMEK3DWORLDAREA* world = nullptr;
  EXPECT_EQ(M3D_GetWorldAreaObj(&world, &o), 1);
  ASSERT_EQ(VIEW_SetParam(64, 0), 1);
  EXPECT_EQ(M3D_GetWorldAreaObj(&world, &o), 2);
}

// The centre-building flag keeps the buildings a low view would leave out,
// without a view-relative box.
TEST_F(LowViewTest, TheCentreBuildingFlagKeepsFarBuildings) {
  const tagMEKMAPOBJECT o = Low(30, 5);
  tagMEK3DWORLDAREA* world = nullptr;
  ASSERT_EQ(M3D_GetWorldAreaObj(&world, &o), 1);
  ASSERT_EQ(M3D_SetParam(79, 1), 1);
  ASSERT_EQ(M3D_GetWorldAreaObj(&world, &o), 2);
  EXPECT_NE(world[0].box[0], 0.0f);  // the near one is in view
  EXPECT_EQ(std::vector<float>(world[1].box, world[1].box + 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(world[1].height, 2 * int32_t(VIEW_GetMainMapObject()->heightFactor));
}

// Only a record that becomes an object reaches its triangles: one that a low
// view leaves out, or one of two points, with more than 256 narrow triangles
// drops out alone, and the near building of its class range is still drawn.
TEST_F(LowViewTest, ARecordThatIsNoObjectDoesNotEndItsPass) {
  mapwriter::M3dArea far = Square(2000, -9200);
  far.triangles.assign(257, {0, 1, 2});
  mapwriter::M3dArea line = Square(2000, 1400);
  line.points.resize(2);
  line.triangles.assign(257, {0, 1, 1});
  struct Case {
    mapwriter::M3dArea first;
    int32_t pitch;
    int areas;
  };
  for (const Case& c : {Case{far, 34, 1}, Case{far, 35, 0}, Case{line, 35, 1}}) {
    data_.blocks[0].areas = {c.first, Square(2000, 1000)};
    mapwriter::WriteM3dData(root_, data_);
    Start();
    SwitchOn();
    ASSERT_EQ(M3D_SetParam(78, 1), 1);
    const tagMEKMAPOBJECT o = Low(c.pitch, 5);
    tagMEK3DOBJECT* areas = nullptr;
    const int n = M3D_GetAreaObject(&areas, &o);
    EXPECT_EQ(n, c.areas) << c.first.points.size() << " points, pitch " << c.pitch;
    if (n == 1) {
      EXPECT_EQ(areas[0].triangleCount, 2);
    }
  }
}

}  // namespace
}  // namespace m3d
