// The line pass's route lists: the route list (kind 5) over the route-choice
// object and the guide route overview (kind 10): which route ends on top in
// which route colour, the selected index, the traffic of the selected route,
// the route arrows of every route and the order of the event icon calls (the
// overlay's guide point painter, seen through a link seam). The engine's
// guide route list is a link seam too, so that kind 10 can find the guided
// route among routes of the test's own.
#include <algorithm>
#include <vector>

#include "guidemid/midframe_line_pass.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine_guide.h"
#include "road_style_fixture.h"

namespace {

// The icon lists the guide point painter was handed, in call order.
std::vector<const tagMEKPATHICON*>& EventCalls() {
  static std::vector<const tagMEKPATHICON*> calls;
  return calls;
}
// The engine's guide routes and guided route as the seam answers them.
std::vector<tagMEKROUTE*>& GuideRoutes() {
  static std::vector<tagMEKROUTE*> routes;
  return routes;
}
tagMEKROUTE*& GuidedRoute() {
  static tagMEKROUTE* guided = nullptr;
  return guided;
}

}  // namespace

extern "C" void __real_MidFrame_DrawGuidePointIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame,
                                                    const tagMEKPATHICON* elements, int32_t count, int32_t layer,
                                                    int32_t filter);
extern "C" void __wrap_MidFrame_DrawGuidePointIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame,
                                                    const tagMEKPATHICON* elements, int32_t count, int32_t layer,
                                                    int32_t filter) {
  EventCalls().push_back(elements);
  __real_MidFrame_DrawGuidePointIcons(mapObject, frame, elements, count, layer, filter);
}
extern "C" int __wrap_MEK_GetGuideRouteList(tagMEKROUTE** out, int32_t n) {
  const int32_t count = std::min<int32_t>(n, int32_t(GuideRoutes().size()));
  std::copy_n(GuideRoutes().begin(), count, out);
  return count;
}
extern "C" intptr_t __wrap_MEK_GetCurrentGuideRoute() { return reinterpret_cast<intptr_t>(GuidedRoute()); }

namespace roadstyletest {
namespace {

constexpr int32_t kRoutes = 3;

// Three horizontal routes at y = 100, 200, 300 crossed by a shared vertical
// stretch at x = 400, so that the route on top owns the crossing; each with
// one route arrow off its line and one event icon of its own.
class LinePassListsTest : public RoadStyleTest {
 protected:
  void SetUp() override {
    RoadStyleTest::SetUp();
    EventCalls().clear();
    GuideRoutes().clear();
    GuidedRoute() = nullptr;
    for (int32_t i = 0; i < kRoutes; ++i) {
      const int32_t y = 100 * (i + 1);
      points_[i] = {100, y, 400, y, 400, 40, 400, 440};
      lines_[i].flags = kMekPathAhead;
      lines_[i].pointCount = 4;
      lines_[i].points = points_[i].data();
      arrows_[i] = tagMEKARROWOBJECT{};
      arrows_[i].x = 600;
      arrows_[i].y = y;
      arrows_[i].heading = 0;
      icons_[i] = tagMEKPATHICON{};
      icons_[i].kind = 99;  // no picture: the call order is what counts
      paths_[i] = tagMEKPATHOBJECT{};
      paths_[i].lineCount = 1;
      paths_[i].lines = &lines_[i];
      paths_[i].iconCount = 1;
      paths_[i].icons = &icons_[i];
      paths_[i].routeArrowCount = 1;
      paths_[i].routeArrows = &arrows_[i];
      paths_[i].planKind = i + 1;
      paths_[i].arrow.tipX = kMekArrowOffScreen;
      paths_[i].arrow.tipY = kMekArrowOffScreen;
    }
    object_.pathCount = kRoutes;
    object_.paths = paths_;
    object_.mapObjects.lines = &road_.record;
    object_.mapObjects.lineCount = 1;
    road_.record.points = road_.points.data();
    MidView_SetSelectedIndex(-1);
  }
  void TearDown() override {
    view_->routeOverview6 = nullptr;
    view_->frame.routeOverview6Valid = 0;
    view_->overview10 = nullptr;
    view_->frame.routePaths = nullptr;
    view_->frame.routePathCount = 0;
    GuideRoutes().clear();
    GuidedRoute() = nullptr;
    RoadStyleTest::TearDown();
  }
  void Clear() {
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
  }
  // The route colour of each horizontal route and of the crossing.
  uint16_t RouteAt(int32_t i) const { return At(200, 100 * (i + 1)); }
  uint16_t Crossing() const { return At(400, 70); }
  bool ArrowOf(int32_t i) const { return At(600, 100 * (i + 1)) == To565(InnerRgb(52)); }
  std::vector<int32_t> EventRoutes() const {
    std::vector<int32_t> routes;
    for (const tagMEKPATHICON* e : EventCalls()) routes.push_back(int32_t(e - icons_));
    return routes;
  }
  // Traffic from the routes' own pieces, the first route piece jammed.
  void TrafficOnRoutes() {
    ASSERT_NE(MidView_SetSetting(35, 1), -1);
    SetParam(0x600, 1);
    SetParam(0x601, 1);
    SetParam(0x1113, 1);
    for (tagMEKPATHLINE& line : lines_) line.trafficState = 4;
  }

  std::vector<int32_t> points_[kRoutes];
  tagMEKPATHLINE lines_[kRoutes]{};
  tagMEKARROWOBJECT arrows_[kRoutes]{};
  tagMEKPATHICON icons_[kRoutes]{};
  tagMEKPATHOBJECT paths_[kRoutes]{};
  Road road_ = MakeRoad(12, {50, 460, 750, 460});
  tagMEKOVERVIEWDATA object_{};
};

// Kind 5: the main map's lines, the route-choice routes with the chosen one
// (parameter 0xb01) on top, selected and with its traffic; every route's
// arrows; the chosen route's events, then the events of every route.
TEST_F(LinePassListsTest, RouteListPutsTheChosenRouteOnTop) {
  view_->routeOverview6 = &object_;
  view_->frame.routeOverview6Valid = 1;
  view_->lineObjects = &road_.record;
  view_->lineCount = 1;
  // Setting 24 picks the listed route whose plan kind is the current route id.
  tagMEKPATHOBJECT listed[2] = {paths_[0], paths_[2]};
  view_->frame.routePaths = listed;
  view_->frame.routePathCount = 2;
  ASSERT_NE(MidView_SetSetting(24, 1), -1);
  SetParam(0xb01, 2);
  MidFrame_DrawLinePass(main_, &bitmap_, 5, 0);
  frame_.SavePng("line_pass_route_list");
  EXPECT_EQ(At(400, 460), To565(InnerRgb(12)));  // the view's own lines
  EXPECT_EQ(RouteAt(0), To565(InnerRgb(45 + 3)));  // the listed route's colour
  EXPECT_EQ(RouteAt(2), To565(InnerRgb(45 + 3)));
  EXPECT_EQ(RouteAt(1), To565(InnerRgb(45 + 2)));
  EXPECT_EQ(Crossing(), To565(InnerRgb(45 + 2)));
  EXPECT_EQ(MidView_GetSelectedIndex(), 1);
  for (int32_t i = 0; i < kRoutes; ++i) EXPECT_TRUE(ArrowOf(i)) << i;
  EXPECT_EQ(EventRoutes(), (std::vector<int32_t>{1, 0, 1, 2}));
  EXPECT_EQ(view_->frame.multiRoute, 0);

  // Traffic step of kind 5: the selected route's pieces in the jammed class.
  TrafficOnRoutes();
  MidFrame_DrawLinePass(main_, &bitmap_, 5, 0);
  EXPECT_EQ(Crossing(), To565(InnerRgb(401)));
}

// Kind 5 without the route-choice object paints the roads and no route.
TEST_F(LinePassListsTest, RouteListWithoutTheChoiceObjectPaintsRoadsOnly) {
  view_->lineObjects = &road_.record;
  view_->lineCount = 1;
  MidFrame_DrawLinePass(main_, &bitmap_, 5, 0);
  EXPECT_EQ(At(400, 460), To565(InnerRgb(12)));
  EXPECT_EQ(Crossing(), kBackground);
  EXPECT_TRUE(EventCalls().empty());
  EXPECT_EQ(MidView_GetSelectedIndex(), -1);
}

// Kind 10: the guided route is the last engine guide route equal to the
// guided one; it is painted last in route colour 1, selected, with its
// traffic and events; the others in colour 0. No match: all in colour 0,
// none selected. No line list: nothing at all.
TEST_F(LinePassListsTest, GuideRouteOverviewFindsTheGuidedRoute) {
  view_->overview10 = &object_;
  // Empty route records: the registry's traffic refresh reads the guided one.
  static tagMEKROUTE routes[4] = {};
  tagMEKROUTE* handles[4] = {&routes[0], &routes[1], &routes[2], &routes[1]};
  struct Case {
    tagMEKROUTE* guided;
    int32_t selected;
    std::vector<int32_t> events;
  };
  const Case cases[] = {{handles[0], 0, {1, 2, 0, 0}},
                        {handles[1], 1, {0, 2, 1, 1}},
                        {&routes[3], -1, {0, 1, 2}}};
  GuideRoutes().assign(handles, handles + 2);
  GuideRoutes().push_back(handles[2]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    GuidedRoute() = c.guided;
    Clear();
    EventCalls().clear();
    MidView_SetSelectedIndex(-1);
    MidFrame_DrawLinePass(main_, &bitmap_, 10, 0);
    for (int32_t i = 0; i < kRoutes; ++i) {
      EXPECT_EQ(RouteAt(i), To565(InnerRgb(i == c.selected ? 46 : 45))) << i;
      EXPECT_TRUE(ArrowOf(i)) << i;
    }
    EXPECT_EQ(Crossing(), To565(InnerRgb(c.selected >= 0 ? 46 : 45)));
    EXPECT_EQ(MidView_GetSelectedIndex(), c.selected);
    EXPECT_EQ(EventRoutes(), c.events);
    if (c.selected == 1) frame_.SavePng("line_pass_guide_route_overview");
  }

  // The second route again at position 3: the last position counts, and it lies past
  // the object's three routes, so none is selected.
  GuideRoutes().assign(handles, handles + 4);
  GuidedRoute() = handles[1];
  MidView_SetSelectedIndex(-1);
  MidFrame_DrawLinePass(main_, &bitmap_, 10, 0);
  EXPECT_EQ(MidView_GetSelectedIndex(), -1);

  // Traffic step of kind 10 on the selected route.
  GuideRoutes().assign(handles, handles + 3);
  TrafficOnRoutes();
  MidFrame_DrawLinePass(main_, &bitmap_, 10, 0);
  EXPECT_EQ(RouteAt(1), To565(InnerRgb(401)));

  // No line list: nothing.
  Clear();
  EventCalls().clear();
  object_.mapObjects.lines = nullptr;
  MidFrame_DrawLinePass(main_, &bitmap_, 10, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  EXPECT_TRUE(EventCalls().empty());
}

}  // namespace
}  // namespace roadstyletest
