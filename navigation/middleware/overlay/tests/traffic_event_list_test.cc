// The view's traffic event list on the software frame: which events of the
// list are drawn by scale, parameters, the host's code filter and the route
// roads (scripted here; guidance itself builds them from its route).
#include <cstdint>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview_frame_state.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/solid_picture.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_rtic_records.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Pixels are RGB565: six green bits give 0x3F << 5 = 0x07E0, five blue bits 0x1F.
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint32_t kJam = 0x2108FF;    // icon 0x11090001
constexpr uint32_t kWorks = 0x2109FF;  // icon 0x11010001

// The answer the road list wrapper gives while `active` is set. It hands out a pointer into
// `list`, so the vector must stay unchanged until drawing has finished.
struct ScriptedRoads {
  bool active = false;
  std::vector<tagMEKGUIDEROAD> list;
};
// One object shared by the tests and the C wrapper at the end, which takes no argument through
// which a script could be passed.
ScriptedRoads& Roads() {
  static ScriptedRoads roads;
  return roads;
}

tagMEKGUIDEROAD Road(uint32_t mesh, int16_t road) {
  tagMEKGUIDEROAD entry{};
  entry.meshNo = mesh;
  entry.roadNo = road;
  return entry;
}

// dx and dy are offsets from the view's centre, so an event at 0, 0 lies on kCenterX, kCenterY.
tagMEKTMCEVENT Event(uint32_t code, int32_t dx, int32_t dy, int32_t mesh, int32_t road) {
  tagMEKTMCEVENT event{};
  event.kind = code;
  event.x = kCenterX + dx;
  event.y = kCenterY + dy;
  event.mesh = mesh;
  event.road = road;
  return event;
}

class TrafficEventList : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    // Each picture covers 6 x 6 = 36 pixels, the unit of the pixel counts below.
    pack.pictures = {mapwriter::SolidPicture(0x11090001, 6, 6, kGreen), mapwriter::SolidPicture(0x11010001, 6, 6, kBlue)};
    OpenPack(pack);
    // A jam on road 1/10, works on 1/11, a jam on 2/10 and an event without
    // an icon on 1/10.
    events_ = {Event(kJam, -2000, 0, 1, 10), Event(kWorks, 0, 0, 1, 11), Event(kJam, 2000, 0, 2, 10),
               Event(0x999999, 0, 1500, 1, 10)};
    // The frame state only points at the storage of `events_`, so the vector must not grow or be
    // replaced while a test draws.
    MidViewFrameState* frame = MidView_FrameState();
    frame->trafficEvents = events_.data();
    frame->trafficEventCount = int32_t(events_.size());
    frame->trafficEventResult = 1;
    SetParam(0x600, 1);
    SetParam(0x1114, 1);
  }
  void TearDown() override {
    // The filter outlives the call that sets it. No codes and mode 0 is the "no filter" case, so
    // the next test starts with every event let through.
    QZMID_FilterTMCEvent(nullptr, 0, 0);
    Roads() = ScriptedRoads{};
    MidViewFrameState* frame = MidView_FrameState();
    // The frame state outlives the fixture and would otherwise point at freed events.
    frame->trafficEvents = nullptr;
    frame->trafficEventCount = 0;
    ClosePack();
    OverlayTest::TearDown();
  }
  // Which of the first three events have their icon on their point.
  std::vector<bool> Drawn() {
    std::vector<bool> drawn;
    for (size_t i = 0; i < 3; ++i) {
      const MidRasterPoint at = Screen(events_[i].x, events_[i].y);
      // One pixel at the event's point decides, compared with the colour of that event's own icon.
      // The fourth event is left out because it has no picture to look for.
      drawn.push_back(frame_.At(at.x, at.y) == (events_[i].kind == kJam ? kGreen : kBlue));
    }
    return drawn;
  }

  std::vector<tagMEKTMCEVENT> events_;
};

TEST_F(TrafficEventList, TheFilterAndTheRouteRoadsChooseTheEvents) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    int mode;
    bool routeKnown;
    std::vector<tagMEKGUIDEROAD> roads;
    std::vector<bool> drawn;
  };
  // An event must pass the codes and, in mode 1 with a non-empty road list, lie on a listed road,
  // where mesh and road both count. With both codes and Road(1, 10), the works on 1/11 and the jam
  // on 2/10 drop out and only the first jam stays. An empty list restricts nothing, but the codes
  // still apply.
  const Case cases[] = {
      {"no filter", {}, 0, false, {}, {true, true, true}},
      {"by code", {int(kJam)}, 0, false, {}, {true, false, true}},
      {"route roads", {}, 1, true, {Road(1, 10), Road(1, 11)}, {true, true, false}},
      {"route roads, an event on two of them", {}, 1, true, {Road(2, 10), Road(2, 10)}, {false, false, true}},
      {"route roads and codes", {int(kWorks), int(kJam)}, 1, true, {Road(1, 10)}, {true, false, false}},
      {"route mode without a route", {}, 1, true, {}, {true, true, true}},
      {"route mode without a road list", {}, 1, false, {}, {true, true, true}},
      {"route mode without a route, by code", {int(kWorks)}, 1, true, {}, {false, true, false}},
      {"route roads only count in route mode", {int(kWorks)}, 0, true, {Road(9, 9)}, {false, true, false}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QZMID_FilterTMCEvent(c.codes.empty() ? nullptr : c.codes.data(), int(c.codes.size()), c.mode), 0);
    // With routeKnown false the wrapper passes the call on to the real guidance.
    Roads() = ScriptedRoads{c.routeKnown, c.roads};
    // Icons of the previous case would otherwise still be found by Drawn().
    ClearFrame();
    MidIcon_DrawTrafficEvents();
    EXPECT_EQ(Drawn(), c.drawn) << c.what;
  }
}

TEST_F(TrafficEventList, NothingBelowScale5OrWhileSwitchedOff) {
  MidIcon_DrawTrafficEvents();
  frame_.SavePng(rastertest::FrameName());
  EXPECT_EQ(frame_.CountNot(kBackground), 3 * 36) << "three icons; the unknown code none";
  struct Case {
    const char* what;
    int32_t scale, traffic, icons, result;
  };
  // Each row departs from the drawing state 8, 1, 1, 1 in a single value, so a blank frame can be
  // put down to that value.
  const Case cases[] = {{"scale level 4", 4, 1, 1, 1},
                        {"parameter 0x600 off", 8, 0, 1, 1},
                        {"parameter 0x1114 at 2", 8, 1, 2, 1},
                        {"the engine found nothing", 8, 1, 1, 0}};
  for (const Case& c : cases) {
    view_->scaleLevel = c.scale;
    SetParam(0x600, c.traffic);
    SetParam(0x1114, c.icons);
    MidView_FrameState()->trafficEventResult = c.result;
    ClearFrame();
    MidIcon_DrawTrafficEvents();
    EXPECT_EQ(frame_.CountNot(kBackground), 0) << c.what;
  }
  // Everything is set back to drawing, at the lowest scale that draws, so that the empty list
  // alone keeps the frame blank.
  view_->scaleLevel = 5;
  SetParam(0x600, 1);
  SetParam(0x1114, 1);
  MidView_FrameState()->trafficEventResult = 1;
  MidView_FrameState()->trafficEventCount = 0;
  MidIcon_DrawTrafficEvents();
  EXPECT_EQ(frame_.CountNot(kBackground), 0) << "an empty list";
  // The list pointer is still set. A count of 1 takes just the first event, hence 36 pixels.
  MidView_FrameState()->trafficEventCount = 1;
  MidIcon_DrawTrafficEvents();
  EXPECT_EQ(frame_.CountNot(kBackground), 36) << "scale level 5 draws";
}

}  // namespace
}  // namespace overlaytest

// These names follow the linker's --wrap option: calls to MidGuide_GetRoadList land in the __wrap_
// function, and __real_ reaches the function it replaces.
extern "C" int32_t __real_MidGuide_GetRoadList(struct tagMEKROUTE* route, tagMEKGUIDEROAD** list, int32_t mode);
extern "C" int32_t __wrap_MidGuide_GetRoadList(struct tagMEKROUTE* route, tagMEKGUIDEROAD** list, int32_t mode) {
  overlaytest::ScriptedRoads& roads = overlaytest::Roads();
  if (!roads.active) return __real_MidGuide_GetRoadList(route, list, mode);
  *list = roads.list.empty() ? nullptr : roads.list.data();
  // The result is the number of roads; an empty script gives 0 with a null list.
  return int32_t(roads.list.size());
}
