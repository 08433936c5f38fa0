// Host exports the other view tests leave out: the level and mode words'
// own exports, the special-point view refusing a code, and the saved
// rotation of a heading-up map view dropped for a view of another kind.
#include <string>

#include "guidemid/midview_modes.h"
#include "guidemid/midview_zoom.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_view.h"

namespace {

using namespace hosttest;

class HostExports : public HostView {
 protected:
  void SetUp() override {
    HostView::SetUp();
    MidView_ResetZoomState();
    ASSERT_EQ(QZMID_GetMapViewHandle(0, &main_), 0);
    ViewCalls().clear();
  }
  int main_ = 0;
};

// The scale level read and the map mode written through their own exports
// are the registry's words 0x403 and 0x400.
TEST_F(HostExports, ScaleLevelAndMapModeWords) {
  for (const int32_t value : {0, 7, 12}) {
    SetParam(kScaleLevel, value);
    int level = -1;
    EXPECT_EQ(QZMID_GetMapScaleLevel(&level), 0);
    EXPECT_EQ(level, value);
  }
  for (const int mode : {1, 2, 0}) {
    EXPECT_EQ(QZMID_SetMapMode(mode), 0);
    EXPECT_EQ(Param(kMapMode), mode);
  }
}

// A special-point view with no code, or a code that names no place, answers
// 3 and moves no map.
TEST_F(HostExports, SpecialPointViewRefusesCodesThatNameNoPlace) {
  for (const char* code : {static_cast<const char*>(nullptr), "not a code"}) {
    SCOPED_TRACE(code == nullptr ? "no code" : code);
    EXPECT_EQ(QZMID_MapViewSP(code, 1), 3);
    EXPECT_TRUE(Named({"MEK_MoveMap", "MEK_ZoomMap", "MEK_SetMapMode"}).empty());
  }
}

// A heading-up view zoomed in to level 4 gets back the rotation saved when
// a view of its own kind was zoomed out at 4; a view of another kind finds
// none and drops what was saved, so the first view keeps the rotation it
// has when it comes back to 4.
TEST_F(HostExports, SavedRotationIsDroppedByAViewOfAnotherKind) {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_SetMapMode(main, 1);
  MEK_ZoomMap(main, 4);
  MEK_SetMapAngle(main, 37);
  ASSERT_EQ(QZMID_MapViewZoomOutEx(main_, 0), 0);  // saves the rotation of 37

  int other = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(4, &other), 0);
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(other);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object, main);
  MEK_SetMapMode(object, 1);
  MEK_ZoomMap(object, 3);
  ViewCalls().clear();
  EXPECT_EQ(QZMID_MapViewZoomInEx(other, 0), 0);
  EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapAngle"}), Calls{"MEK_ZoomMap(object,4)"});

  MEK_SetMapAngle(main, 200);
  ViewCalls().clear();
  EXPECT_EQ(QZMID_MapViewZoomInEx(main_, 0), 0);
  EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapAngle"}), Calls{"MEK_ZoomMap(main,4)"}) << "nothing saved any more";
}

}  // namespace
