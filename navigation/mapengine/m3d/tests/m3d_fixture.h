// A started 3D module (with the view module, and the map module whose object
// buffer the drawing objects fill) over the writer's sample 3D data.
#pragma once

#include <cstdint>

#include "gtest/gtest.h"
#include "mapwriter/data_root.h"
#include "mapwriter/m3d_data.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/view.h"

namespace m3d {

class M3dTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VIEW_Init(), 1);
    mapwriter::WriteM3dData(root_, data_);
  }
  void TearDown() override {
    M3D_Release();
    MAP_Release();
    VIEW_Release();
  }
  void Start(int32_t detailType = 0) {
    MAP_Init(root_.path().c_str());  // for its object buffer; the 3D sample is no full map
    ASSERT_EQ(M3D_Init(root_.path().c_str(), detailType), 1);
  }
  void SwitchOn() {
    ASSERT_EQ(M3D_SetParam(7, 1), 1);
    ASSERT_EQ(M3D_SetParam(67, 1), 1);
  }
  int32_t X(mapwriter::M3dPoint p) const { return mapwriter::M3dX(data_, p); }
  int32_t Y(mapwriter::M3dPoint p) const { return mapwriter::M3dY(data_, p); }
  // An 800 x 480 view centred on the sample block's records, close enough for
  // 3D data (level 9 and above).
  tagMEKMAPOBJECT View(int mode, double angle = 0) const {
    tagMEKMAPOBJECT o{};
    VIEW_BuildMapObject(X({2000, 2000}), Y({2000, 2000}), 0, 0, 800, 480, kUnits, kUnits, -1, -1, mode, 0, angle, &o);
    return o;
  }
  static constexpr int32_t kUnits = 20;

  mapwriter::DataRoot root_;
  mapwriter::M3dData data_ = mapwriter::SampleM3dData();
};

}  // namespace m3d
