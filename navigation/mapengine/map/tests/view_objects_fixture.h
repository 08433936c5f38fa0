// The synthetic city with its view objects (areas, points, roundabout spokes,
// a user map layer) in one root, the engine modules the map's view objects
// use, map objects over it, and a plain line drawing of object lists as PNG.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../comm/tests/engine_fixture.h"
#include "comm/common_context.h"
#include "lodepng.h"
#include "mapwriter/formats.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "modules/view.h"

class ViewObjectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    maps_ = mapwriter::MakeCityMaps(city_);
    objects_ = mapwriter::MakeCityViewObjects();
    mapwriter::AddCityViewObjects(maps_, &objects_);
    mapwriter::WriteCityRoot(root_, city_, maps_);
    mapwriter::WriteUserMapLayer(root_, city_, 0, mapwriter::CityUserMapLayer(city_));
    COMM_Init(root_.path().c_str(), user_.c_str());
    ASSERT_EQ(VIEW_Init(), 1);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, -1), 1);
  }
  void TearDown() override {
    POI_Uninit();
    MAP_Release();
    VIEW_Release();
    COMM_Release();
  }

  // A view of 480 x 272 pixels at a scale level; mode 1 turns it by angle.
  static tagMEKMAPOBJECT View(int32_t x, int32_t y, int level, int mode = 0, int angle = 0) {
    tagMEKMAPOBJECT o{};
    VIEW_BuildMapObject(x, y, 0, 0, 480, 272, 100, 100, -1, -1, 0, 0, 0, &o);
    VIEW_ZoomMap(&o, level);
    if (mode != 0) VIEW_SetMapMode(&o, mode);
    if (angle != 0) VIEW_SetMapAngle(&o, angle);
    return o;
  }
  static bool Screen(const tagMEKMAPOBJECT& o, mapwriter::Point p, int32_t out[2]) {
    return VIEW_WorldToScreen(p.x, p.y, out, &o, 0) == 1;
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_;
  mapwriter::CityViewObjects objects_;
};

// A white canvas with plain lines, for a person to look at.
class Drawing {
 public:
  Drawing(int width, int height) : w_(width), h_(height), rgba_(size_t(width) * size_t(height) * 4, 255) {}
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
      Dot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, rgb);
    }
  }
  void Polyline(const int32_t* points, int count, uint32_t rgb, bool closed = false) {
    for (int i = 1; i < count; ++i) Line(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1], rgb);
    if (closed && count > 2) Line(points[2 * count - 2], points[2 * count - 1], points[0], points[1], rgb);
  }
  void Box(float left, float top, float right, float bottom, uint32_t rgb) {
    const int32_t l = int32_t(left), t = int32_t(top), r = int32_t(right), b = int32_t(bottom);
    const int32_t ring[8] = {l, t, r, t, r, b, l, b};
    Polyline(ring, 4, rgb, true);
  }
  void Save(const std::string& name) const {
    const std::string path = std::string(PICTURE_FOLDER) + "/" + name + ".png";
    EXPECT_EQ(lodepng_encode32_file(path.c_str(), rgba_.data(), unsigned(w_), unsigned(h_)), 0u) << path;
  }

 private:
  void Dot(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &rgba_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
  }
  int w_, h_;
  std::vector<uint8_t> rgba_;
};
