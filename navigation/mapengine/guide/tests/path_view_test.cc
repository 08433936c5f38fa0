// The path view as the middleware asks for it (route, source, kind 0-11,
// value, out): the guided route around the car at each level, the car in the
// middle of the source's screen; a route not guided around its start; a new
// call replaces the previous view; bad arguments give 0.
#include <gtest/gtest.h>

#include "path_frame.h"
#include "views_fixture.h"

namespace path_view_test {

using guideviews::ViewedDrive;

constexpr int32_t kWidth = 400, kHeight = 300;

tagMEKMAPOBJECT Source() {
  tagMEKMAPOBJECT o{};
  o.screenRight = kWidth;
  o.screenBottom = kHeight;
  o.mode = kMekViewNorthUp;
  return o;
}

TEST_F(ViewedDrive, PathViewAroundTheCarAtEachKind) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  int fixes = 0;
  Drive(r.get(), [&](const tagMEKGUIDEINFO&) { return ++fixes < 150; });
  const guide::ProgressState& p = guide::State()->Progress();
  const tagMEKMAPOBJECT source = Source();
  for (int32_t kind = 0; kind <= 11; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    tagMEKOVERVIEWDATA* view = nullptr;
    ASSERT_EQ(MEK_GetPathView(r.get(), &source, kind, 0, &view), 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->level, kind);
    EXPECT_EQ(view->scaleLabel, VIEW_GetScaleLabel(kind));
    ASSERT_EQ(view->pathCount, 1);
    EXPECT_EQ(view->car.worldX, p.x);
    EXPECT_EQ(view->car.worldY, p.y);
    EXPECT_NEAR(view->car.screenX, kWidth / 2, 1);
    EXPECT_NEAR(view->car.screenY, kHeight / 2, 1);
    // Far out the route shrinks below a pixel.
    if (kind >= 3) {
      EXPECT_GE(view->paths[0].lineCount, 2) << "the route on both sides of the car";
    }
    if (kind == 8) {
      guideframe::SavePathFrame("path_view_kind8", kWidth, kHeight, view->paths[0],
                                {{view->car.screenX, view->car.screenY, 0xE02020}});
    }
  }
  // The guided route for a null route.
  tagMEKOVERVIEWDATA* view = nullptr;
  ASSERT_EQ(MEK_GetPathView(nullptr, &source, 30, 0, &view), 1);
  EXPECT_EQ(view->level, 12) << "clamped";
}

TEST_F(ViewedDrive, PathViewOfARouteNotGuidedAndBadArguments) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  const tagMEKMAPOBJECT source = Source();
  tagMEKOVERVIEWDATA* view = nullptr;
  EXPECT_EQ(MEK_GetPathView(nullptr, &source, 5, 0, &view), 0) << "nothing guided";
  EXPECT_EQ(view, nullptr);
  ASSERT_EQ(MEK_GetPathView(r.get(), &source, 5, 0, &view), 1);
  EXPECT_EQ(view->car.worldX, r->points[0].shape[0]);
  EXPECT_EQ(view->car.worldY, r->points[0].shape[1]);
  EXPECT_EQ(MEK_GetPathView(r.get(), nullptr, 5, 0, &view), 0);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(MEK_GetPathView(r.get(), &source, 5, 0, nullptr), 0);
  tagMEKMAPOBJECT flat = Source();
  flat.screenBottom = 0;
  EXPECT_EQ(MEK_GetPathView(r.get(), &flat, 5, 0, &view), 0);
}

}  // namespace path_view_test
