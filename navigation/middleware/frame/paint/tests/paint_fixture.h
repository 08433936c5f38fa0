// The painters' world: the real map engine started over the writer's
// synthetic city (route network, guide data and a traffic city of three
// chained streets), an open view with its settings table, a palette of our
// own (a style set and class widths for the classes the painters use) and an
// 800 x 480 RGB565 frame bitmap with the raster context, the cairo canvas
// and the blits pointed at it; parameters set through the real registry and
// put back to 0 afterwards; the text calls recorded.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frametest/frame_world.h"
#include "gtest/gtest.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midtheme.h"
#include "guidemid/midview.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/traffic_data.h"
#include "raster_canvas.h"
#include "turn_ways.h"

namespace painttest {

inline constexpr int32_t kWidth = 800;
inline constexpr int32_t kHeight = 480;
inline constexpr uint32_t kBackground = 0xF8F8F8;

// The palette: 0x00RRGGBB colours that RGB565 keeps exactly.
inline constexpr uint32_t kRouteMain = 0x2060F8;
inline constexpr uint32_t kRouteOutline = 0x102080;
inline constexpr uint32_t kSecondary = 0x8090C0;
inline constexpr uint32_t kChoiceTwo = 0xE020E0;  // class 45 + route id 2
inline constexpr uint32_t kFree = 0x20A040;       // class 403
inline constexpr uint32_t kSlow = 0xF0B000;       // class 402
inline constexpr uint32_t kJammed = 0xE02020;     // class 401
inline constexpr uint32_t kBlocked = 0x802000;    // class 405
inline constexpr uint32_t kOneWay = 0x404040;     // class 42
inline constexpr uint32_t kRouteArrow = 0xF8F800; // class 52
inline constexpr uint32_t kTurnFill = 0x20C0F8;   // class 94
inline constexpr uint32_t kTurnEdge = 0x004080;
inline constexpr uint32_t kLabelText = 0xF80000;   // class 100: names of type 12
inline constexpr uint32_t kLabelOutline = 0x0000F8;
inline constexpr int32_t kLabelGlyph = 14;         // its size at font-size class 0
inline constexpr uint32_t kShieldText = 0xF8F8F8;  // class 148: shields of type 95
inline constexpr int32_t kShieldFont = 24;
inline constexpr int32_t kRouteInner = 6;
inline constexpr int32_t kRouteOuter = 10;
inline constexpr int32_t kTrafficWidth = 5;

// The drawing engine's text calls since the fixture's set-up, through the
// link seam on QRE_DrawTextEx (nothing is drawn).
struct TextCall {
  std::string text;
  int32_t left, top, right, bottom;
  uint16_t colour;
  int32_t flags, gw, gh;
};
std::vector<TextCall>& TextCalls();

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void SetParam(MidParamId id, int32_t value);
  void SetSetting(int32_t id, int32_t value);
  uint32_t Rgb(int32_t x, int32_t y) const;
  // The screen point of a map point on the main map.
  MidRasterPoint Screen(int32_t x, int32_t y);
  // Centres the main map on a map point at an engine scale level.
  void Look(int32_t x, int32_t y, int32_t level);
  void Save(const std::string& name) const;
  // What a test adds to the guide roads and the data root before they are
  // written and the engine starts.
  virtual void ExtendData(std::vector<mapwriter::GuideRoadRecord>* /*guideRoads*/) {}

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::RouteNetworkPlan plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  mapwriter::TrafficCity traffic_ = mapwriter::MakeTrafficCity(maps_);
  mapwriter::DataRoot root_;
  rastertest::Canvas565 frame_{kWidth, kHeight, 0, rastertest::Rgb565(kBackground)};
  MidBitmap bitmap_{};
  MidViewState* view_ = nullptr;
  frametest::Palette palette_;
  frametest::FrameWorld world_;
  MidRasterContext* context_ = nullptr;
  tagMEKMAPOBJECT* main_ = nullptr;

 private:
  void WritePalette();
  std::vector<MidParamId> set_;
};

// A right turn for the software and GL turn arrow painters: the shaft up to
// (400, 200), then east; the head at the tip (460, 200).
template <typename Base>
class RightTurnTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    part_.pointCount = 3;
    part_.points = shaft_.data();
    arrow_.tipX = 460;
    arrow_.tipY = 200;
    arrow_.tipAngle = 0;
    arrow_.partCount = 1;
    arrow_.parts = &part_;
  }
  // A turn that leaves the junction towards (dx, dy) on the screen (rows
  // growing downward): the shaft comes in square to that way, turns at a
  // corner and ends `gap` pixels short of the tip (400, 240); the record's
  // angle is the leaving way's, counter-clockwise from east on the screen.
  void TurnTo(int32_t dx, int32_t dy, int32_t gap = 10) {
    const double length = std::hypot(dx, dy);
    ux_ = dx / length;
    uy_ = dy / length;
    const double endX = 400 - gap * ux_, endY = 240 - gap * uy_;
    const double cornerX = endX - 60 * ux_, cornerY = endY - 60 * uy_;
    shaft_ = {int32_t(std::lround(cornerX + 80 * uy_)), int32_t(std::lround(cornerY - 80 * ux_)),
              int32_t(std::lround(cornerX)), int32_t(std::lround(cornerY)),
              int32_t(std::lround(endX)), int32_t(std::lround(endY))};
    part_.points = shaft_.data();
    arrow_.tipX = 400;
    arrow_.tipY = 240;
    arrow_.tipAngle = EngineAngle(dx, dy);
  }
  template <typename Rgb>
  HeadSides Sides(Rgb rgb, uint32_t fill, uint32_t edge, double halfShaft) const {
    const auto isArrow = [&](int32_t x, int32_t y) {
      const uint32_t c = rgb(x, y);
      return c == fill || c == edge;
    };
    return SidesOfHead(isArrow, arrow_.tipX, arrow_.tipY, ux_, uy_, halfShaft);
  }
  std::vector<int32_t> shaft_{400, 400, 400, 200, 450, 200};
  tagMEKPATHLINE part_{};
  tagMEKGUIDEARROW arrow_{};
  double ux_ = 1, uy_ = 0;
};

}  // namespace painttest
