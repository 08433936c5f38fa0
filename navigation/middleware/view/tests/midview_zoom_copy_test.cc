// A zoom object copied for the host after one that had lines and a path:
// what an empty group leaves of the earlier copy.
#include "guidemid/midview_hostviews.h"
#include "mapengine/mapengine_guide.h"
#include "view_fixture.h"

namespace {

using ZoomCopy = viewtest::OpenView;

// No lines in group A: the count says 0 and the earlier array stays in
// place; no points or lines in groups B and C: the earlier path copy stays
// whole, its junction point too.
TEST_F(ZoomCopy, EmptyGroupsLeaveTheEarlierCopy) {
  int32_t points[] = {1, 2, 3, 4};
  tagMEKLABELOBJECT labels[1] = {};
  tagMEKZOOMLINE zoomLines[1] = {};
  zoomLines[0].pointCount = 2;
  zoomLines[0].points = points;
  tagMEKPATHICON icons[1] = {};
  icons[0].screenX = 40;
  tagMEKPATHLINE pathLines[1] = {};
  pathLines[0].pointCount = 2;
  pathLines[0].points = points;
  tagMEKZOOMOBJECT zoom{};
  zoom.labelCount = 1;
  zoom.labels = labels;
  zoom.lineCount = 1;
  zoom.buffer = reinterpret_cast<uint8_t*>(zoomLines);
  zoom.path.iconCount = 1;
  zoom.path.icons = icons;
  zoom.path.lineCount = 1;
  zoom.path.lines = pathLines;
  zoom.junctionX = 116000000;
  tagQZOOMVIEW* copy = nullptr;
  ASSERT_EQ(MidView_CopyZoomObject(&zoom, &copy), 0);
  const tagQLINEOBJECT* lines = copy->lines;
  ASSERT_NE(lines, nullptr);

  tagMEKZOOMOBJECT empty{};
  empty.labelCount = 1;
  empty.labels = labels;
  empty.junctionX = 117000000;
  ASSERT_EQ(MidView_CopyZoomObject(&empty, &copy), 0);
  EXPECT_EQ(copy->lineCount, 0);
  EXPECT_EQ(copy->lines, lines) << "the earlier array stays until a copy with lines";
  EXPECT_EQ(copy->path.pointCount, 1);
  ASSERT_NE(copy->path.points, nullptr);
  EXPECT_EQ(copy->path.points[0].firstX, 40);
  EXPECT_EQ(copy->path.lineCount, 1);
  EXPECT_EQ(copy->path.x, 116000000);
  MidView_FreeZoomViewCopy();
}

}  // namespace
