// The summary of a map object the middleware reads back: the engine's main
// view after its level, mode, angle and centre were set through the engine's
// view calls, a copy of it for another view kind, and a record whose fields
// all differ.
#include <gtest/gtest.h>

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "modules/view.h"

namespace map_object_info_test {

// Checks that MEK_GetMapObjectInfo fills a caller-owned record from a map object and derives the
// scale label from its level. The fixture starts the view module and sets the screen before each
// test. The tests then drive the main view by passing nullptr to the view calls, read it back
// through MEK_GetMainMapObject, and also try a hand-filled object and null arguments. The screen
// packs width in the low 16 bits and height above: 480 + 272 * 65536 = 17826272.
constexpr int32_t kScreen480x272 = 480 | 272 << 16;
constexpr int32_t kMoveToWorldPoint = 1;
constexpr int32_t kViewKind = 4;

class MapObjectInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VIEW_Init(), 1);
    ASSERT_EQ(VIEW_SetParam(0, kScreen480x272), 1);
  }
  void TearDown() override {
    // The mode is put back while the view module is still up, so this comes before VIEW_Release.
    MEK_SetMapMode(nullptr, kMekViewNorthUp);
    VIEW_Release();
  }
};

TEST_F(MapObjectInfo, TheMainViewAsSet) {
  struct Case {
    int32_t level, mode, angle, label;
  };
  // Level, mode and angle all change from one pass to the next, so a value left over from the
  // previous pass fails.
  for (const Case& c : {Case{9, kMekView3D, 30, 100}, Case{5, kMekViewHeadingUp, 200, 2000},
                        Case{12, kMekView3D, 359, 15}}) {
    SCOPED_TRACE(c.level);
    ASSERT_EQ(MEK_ZoomMap(nullptr, c.level), 1);
    ASSERT_EQ(MEK_SetMapMode(nullptr, c.mode), 1);
    ASSERT_EQ(MEK_SetMapAngle(nullptr, c.angle), 1);
    // The level shifts the centre in opposite directions, so level 9 gives 116400009, 39899991 and
    // swapped or stale coordinates show up.
    MEK_MoveMap(nullptr, kMoveToWorldPoint, 116400000 + c.level, 39900000 - c.level);
    const tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
    tagMEKMAPOBJECTINFO info{};
    ASSERT_EQ(MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info), 1);
    EXPECT_EQ(info.kind, main->kind);
    EXPECT_EQ(info.scaleLevel, c.level);
    EXPECT_EQ(info.scaleValue, c.label);
    EXPECT_EQ(info.elevation, main->pitch);
    EXPECT_EQ(info.angle, c.angle);
    EXPECT_EQ(info.mapMode, c.mode);
    EXPECT_EQ(info.horizonWord, main->horizonY);
    EXPECT_EQ(info.centerX, 116400000 + c.level);
    EXPECT_EQ(info.centerY, 39900000 - c.level);
  }
  // The last pass leaves the view in 3D; without this, two zero pitches would satisfy the equality
  // in the loop.
  EXPECT_GT(MEK_GetMainMapObject()->pitch, 0) << "the camera pitch is reported";
}

// Every field from its own place: a record whose fields all differ.
TEST_F(MapObjectInfo, EachFieldFromItsOwnPlace) {
  tagMEKMAPOBJECT o{};
  o.kind = 3;
  o.level = 6;
  o.pitch = 41;
  o.angle = 271;
  o.mode = kMekViewHeadingUp;
  o.horizonY = 77;
  o.centerX = 116123456;
  o.centerY = 39654321;
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(&o, &info), 1);
  EXPECT_EQ(info.kind, 3);
  EXPECT_EQ(info.scaleLevel, 6);
  // No field holds 1000: it is looked up from level 6.
  EXPECT_EQ(info.scaleValue, 1000);
  EXPECT_EQ(info.elevation, 41);
  EXPECT_EQ(info.angle, 271);
  EXPECT_EQ(info.mapMode, kMekViewHeadingUp);
  EXPECT_EQ(info.horizonWord, 77);
  EXPECT_EQ(info.centerX, 116123456);
  EXPECT_EQ(info.centerY, 39654321);
}

TEST_F(MapObjectInfo, AnotherViewKindAndMissingArguments) {
  ASSERT_EQ(MEK_ZoomMap(nullptr, 7), 1);
  tagMEKMAPOBJECT* copy = MEK_GetViewMapObject(kViewKind, 1);
  tagMEKMAPOBJECTINFO info{};
  // A preset of -1 proves that the call wrote the kind.
  info.kind = -1;
  ASSERT_EQ(MEK_GetMapObjectInfo(copy, &info), 1);
  EXPECT_EQ(info.kind, kViewKind);
  EXPECT_EQ(info.scaleLevel, 7);
  EXPECT_EQ(info.scaleValue, 500);

  // A refused call returns 0 and must leave the caller's kind as it was.
  tagMEKMAPOBJECTINFO untouched{};
  untouched.kind = -1;
  EXPECT_EQ(MEK_GetMapObjectInfo(nullptr, &untouched), 0);
  EXPECT_EQ(untouched.kind, -1);
  EXPECT_EQ(MEK_GetMapObjectInfo(copy, nullptr), 0);
}

}  // namespace map_object_info_test
