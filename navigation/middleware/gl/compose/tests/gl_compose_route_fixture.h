// The GL ES main map through the view's frame exports with the GL flag set,
// over the painters' city world drawn on the 800 x 480 Mesa pbuffer, with the
// city route the real engine plans, guided.
#pragma once

#include <cmath>
#include <vector>

#include "frametest/city_route.h"
#include "gl_city_fixture.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace gltest {

class GlComposeRouteTest : public GlCityTest {
 protected:
  void SetUp() override {
    GlCityTest::SetUp();
    if (IsSkipped()) return;
    const int32_t whole[4] = {0, 0, painttest::kWidth - 1, painttest::kHeight - 1};
    ASSERT_EQ(MidParam_Set(0x100, whole), kMidParamDone);
    MEK_SetParam(78, 1);  // areas with their triangles, as the GL ES frame draws them
    SetParam(0x1109, 1);
    MidView_ChooseGlPath();
    ASSERT_EQ(MidView_IsGlPath(), 1);
  }
  void TearDown() override {
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    GlCityTest::TearDown();
  }
  // The city route the guided tests drive, guided.
  void GuideRoute() {
    tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.2);
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    ASSERT_EQ(MEK_StartGuide(route), 1);
  }
  // Middles of the guided route's on-screen segments at least 30 pixels long.
  std::vector<MidRasterPoint> RouteMiddles() const {
    const tagMEKPATHOBJECT& path = view_->routeEventPath;
    std::vector<MidRasterPoint> middles;
    for (int32_t i = 0; i < path.lineCount; ++i) {
      for (int32_t k = 1; k < path.lines[i].pointCount; ++k) {
        const int32_t* a = path.lines[i].points + 2 * (k - 1);
        const MidRasterPoint m{(a[0] + a[2]) / 2, (a[1] + a[3]) / 2};
        if (std::hypot(a[2] - a[0], a[3] - a[1]) >= 30 && m.x > 20 && m.x < painttest::kWidth - 20 && m.y > 20 &&
            m.y < painttest::kHeight - 20) {
          middles.push_back(m);
        }
      }
    }
    return middles;
  }
};

}  // namespace gltest
