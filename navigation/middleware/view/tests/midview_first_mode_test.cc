// The first mode step of a process: only that call, stepping a map view past
// the three-dimensional mode, reads the level parameter 0x403 holds into the
// view and zooms the map to it before the saved level comes back. A program
// of its own, so that no earlier call of another test has used up the first.
#include <string>
#include <utility>

#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_view.h"

namespace {

using namespace hosttest;

std::string Zoom(int32_t level) { return "MEK_ZoomMap(main," + std::to_string(level) + ")"; }
std::string Mode(int32_t mode) { return "MEK_SetMapMode(main," + std::to_string(mode) + ")"; }

// Whether this program has stepped no map view mode yet (a repeated run has).
bool g_noStepYet = true;

class FirstModeStepTest : public HostView {
 protected:
  // The main map in the three-dimensional mode at level 11, come from level
  // 6, the view's level copy at 3; the calls so far forgotten.
  void PlaceInThreeD() {
    tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
    MEK_SetMapMode(main, 2);
    MEK_ZoomMap(main, 11);
    record().savedScaleLevel = 6;
    record().scaleLevel = 3;
    ViewCalls().clear();
  }
};

TEST_F(FirstModeStepTest, OnlyTheFirstStepPastThreeDZoomsToTheLevelParameter) {
  const bool first = std::exchange(g_noStepYet, false);
  int main = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &main), 0);
  PlaceInThreeD();
  const int32_t level = Param(kScaleLevel);
  ASSERT_EQ(level, 11) << "0x403 holds the main map's level";
  ViewCalls().clear();
  ASSERT_EQ(QZMID_SetMapViewMode(main, 1, 0), 0);
  if (first) {
    EXPECT_EQ(ViewCalls(), (Calls{Zoom(level), Zoom(6), Mode(0)}));
    EXPECT_EQ(record().scaleLevel, level);
  } else {
    EXPECT_EQ(ViewCalls(), (Calls{Zoom(6), Mode(0)}));
    EXPECT_EQ(record().scaleLevel, 3);
  }
  EXPECT_EQ(record().savedScaleLevel, -1);

  // The same step again is no longer the first.
  PlaceInThreeD();
  ASSERT_EQ(QZMID_SetMapViewMode(main, 1, 0), 0);
  EXPECT_EQ(ViewCalls(), (Calls{Zoom(6), Mode(0)}));
  EXPECT_EQ(record().scaleLevel, 3);
}

}  // namespace
