// The painters' world for the road style and the line pass: the real map
// engine over the writer's city with its view objects, the real registry and
// view, a palette where class c has inner colour InnerRgb(c), the outline
// colour 0x202020, inner width 6 and outline width 10 at every level, and an
// 800 x 480 RGB565 frame bitmap (black) with the raster context and the cairo
// canvas pointed at it. Parameters are put back afterwards.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "frametest/frame_world.h"
#include "frametest/road_records.h"
#include "gtest/gtest.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midtheme.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"
#include "raster_canvas.h"

namespace roadstyletest {

inline constexpr int32_t kWidth = 800;
inline constexpr int32_t kHeight = 480;
inline constexpr uint16_t kBackground = 0x0000;
inline constexpr int32_t kInner = 6;
inline constexpr int32_t kOuter = 10;

// Class c's inner colour: 0x00RRGGBB that RGB565 keeps, distinct per class.
inline uint32_t InnerRgb(int32_t c) { return uint32_t(0x40 + (c * 40) % 0xB8) << 16 | uint32_t(0x80 + (c * 24) % 0x78) << 8 | 0xF8; }
inline uint32_t OuterRgb(int32_t) { return 0x202020; }
inline uint16_t To565(uint32_t rgb) { return uint16_t((rgb >> 19) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31)); }

using frametest::MakeRoad;
using frametest::Road;

class RoadStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::AddCityViewObjects(maps_, &objects_);
    ExtendCity();
    mapwriter::WriteCityRoot(root_, city_, maps_);
    const std::string data = root_.path();
    const std::string user = root_ / "user/";
    ASSERT_EQ(MEK_Initialize(data.c_str(), data.c_str(), user.c_str()), 1);
    MEK_SetParam(0, kWidth | kHeight << 16);
    MEK_SetParam(10, kWidth / 2 | kHeight / 2 << 16);
    main_ = MEK_GetMainMapObject();
    ASSERT_EQ(MidView_InitSettings(), 0);
    view_ = MidView_Open();
    view_->scaleLevel = 8;
    for (int32_t c = 0; c < kMidThemeClasses; ++c) palette_.SetClass(c, InnerRgb(c), OuterRgb(c), kInner, kOuter);
    ASSERT_EQ(palette_.Install(view_), 1);
    ASSERT_EQ(world_.Open(view_, frame_.pixels(), kWidth, kHeight, frame_.stride()), 1);
    bitmap_ = world_.bitmap();
    view_->frameBitmap = &bitmap_;
    context_ = world_.context();
    for (int32_t id : {0, 1, 5, 19, 21, 33, 36, 37, 40, 41, 45, 57, 58}) ASSERT_NE(MidView_SetSetting(id, 0), -1);
    SetParam(0x403, 8);
  }
  // What a test adds to the city's maps before they are written.
  virtual void ExtendCity() {}
  void TearDown() override {
    world_.Close();
    view_->theme = nullptr;
    MidView_Close();
    MidView_FreeSettings();
    for (const auto& [id, value] : saved_) MidParam_Set(id, &value);
    MEK_Release();
  }
  void SetParam(MidParamId id, int32_t value) {
    if (saved_.count(id) == 0) {
      int32_t old = 0;
      MidParam_Get(id, &old);
      saved_[id] = old;
    }
    ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << std::hex << id;
  }
  // The engine's lines of the main map around the roundabout.
  std::vector<tagMEKLINEOBJECT> EngineLines(int32_t level) {
    MEK_MoveMap(main_, 1, objects_.spokes[0].points[0].x, objects_.spokes[0].points[0].y);
    EXPECT_EQ(MEK_ZoomMap(main_, level), 1);
    const void* list = nullptr;
    const int32_t count = MEK_GetLineObject(&list, main_);
    const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
    return count > 0 ? std::vector<tagMEKLINEOBJECT>(lines, lines + count) : std::vector<tagMEKLINEOBJECT>{};
  }
  uint16_t At(int32_t x, int32_t y) const { return frame_.At(x, y); }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::CityViewObjects objects_ = mapwriter::MakeCityViewObjects();
  mapwriter::DataRoot root_;
  rastertest::Canvas565 frame_{kWidth, kHeight, 0, kBackground};
  MidBitmap bitmap_{};
  MidViewState* view_ = nullptr;
  frametest::Palette palette_;
  frametest::FrameWorld world_;
  MidRasterContext* context_ = nullptr;
  tagMEKMAPOBJECT* main_ = nullptr;
  std::map<MidParamId, int32_t> saved_;
};

// The middle of a record's longest on-screen segment.
inline bool Middle(const tagMEKLINEOBJECT& line, int32_t* x, int32_t* y) {
  double best = 0;
  for (int32_t k = 0; k + 1 < line.pointCount; ++k) {
    const int32_t* p = line.points + 2 * k;
    const int32_t mx = (p[0] + p[2]) / 2, my = (p[1] + p[3]) / 2;
    const double length = std::hypot(p[2] - p[0], p[3] - p[1]);
    if (length > best && mx > 10 && mx < kWidth - 10 && my > 10 && my < kHeight - 10) {
      best = length;
      *x = mx;
      *y = my;
    }
  }
  return best > 20;
}

}  // namespace roadstyletest
