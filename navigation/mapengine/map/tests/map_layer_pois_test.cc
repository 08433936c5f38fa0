// The map layer's points of interest: the user POI data set's POIs of the
// meshes a street-scale view covers become labels at their projection, by
// the client's user point type list, with the logo their category stands
// for; close ones collide as other labels do.
#include <string>
#include <vector>

#include "mapengine/mapengine_map.h"
#include "mapwriter/icon_data.h"
#include "modules/icon.h"
#include "view_objects_fixture.h"

namespace {

class MapLayerPoisTest : public ViewObjectsTest {
 protected:
  void SetUp() override {
    ViewObjectsTest::SetUp();
    mapwriter::WritePoiData(root_, mapwriter::CityMapLayerPois(), "user/");
    POI_Uninit();
    ASSERT_EQ(POI_Init(root_.path().c_str(), (root_.path() + "user/").c_str(), 0, 0, -1), 1);
    ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
    std::vector<mapwriter::FlatPicture> logos;
    for (const char* code : {"12345", "21203", "21200"}) logos.push_back({{}, code});
    root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
    ICON_SetParam(12, 32);  // reloads the logos
  }
  void TearDown() override {
    ICON_Release();
    ViewObjectsTest::TearDown();
  }

  // The accepted labels of the layer's points in a pass of the view's point
  // objects (the line objects clear the label list before them).
  std::vector<const mapdata::Label*> LayerLabels(const tagMEKMAPOBJECT& o) {
    const void* list = nullptr;
    mapdata::MAP_ClearLabels();
    MAP_GetPointObjectList(&list, &o);
    std::vector<const mapdata::Label*> found;
    const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
    for (int i = 0; i < v.labelCount; ++i) {
      for (const mapwriter::CityLayerPoi& p : plan_) {
        if (mapwriter::Gbk(p.name) == v.labels[i].object.text) found.push_back(&v.labels[i]);
      }
    }
    return found;
  }
  const mapwriter::CityLayerPoi* PoiNamed(const char* gbk) const {
    for (const mapwriter::CityLayerPoi& p : plan_) {
      if (mapwriter::Gbk(p.name) == gbk) return &p;
    }
    return nullptr;
  }

  std::vector<mapwriter::CityLayerPoi> plan_ = mapwriter::CityMapLayerPoiPlan();
};

TEST_F(MapLayerPoisTest, LabelsAtTheirProjectionWithTheirLogos) {
  const mapwriter::Point centre = plan_[0].at;
  tagMEKMAPOBJECT o = View(centre.x, centre.y, 9);
  EXPECT_TRUE(LayerLabels(o).empty());  // no user point type list: no layer

  const int32_t every = -1;
  ASSERT_EQ(MEK_SetUserPOITypes(every, nullptr), 1);
  const std::vector<const mapdata::Label*> labels = LayerLabels(o);
  ASSERT_EQ(labels.size(), 3u);  // the fourth stands on the first
  for (const mapdata::Label* l : labels) {
    const mapwriter::CityLayerPoi* p = PoiNamed(l->object.text);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, &plan_[3]) << l->object.text;
    int32_t at[2];
    ASSERT_TRUE(Screen(o, p->at, at));
    EXPECT_NEAR(l->anchorX, at[0], 1) << l->object.text;
    EXPECT_NEAR(l->anchorY, at[1], 1) << l->object.text;
    EXPECT_EQ(l->style, mapdata::kStyleTop);
    // 1228 stands for logo code 21200 (index 2), 1226 for 21203 (index 1);
    // 1227's code 21202 is not in the table.
    const int32_t logo = p->category4 == 1228 ? int32_t(0x80000002u) : p->category4 == 1226 ? int32_t(0x80000001u) : -1;
    EXPECT_EQ(l->object.type, logo) << l->object.text;
  }

  const int32_t banks[] = {122600};  // one type: its class and sub-class only
  ASSERT_EQ(MEK_SetUserPOITypes(1, banks), 1);
  const std::vector<const mapdata::Label*> one = LayerLabels(o);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(PoiNamed(one[0]->object.text), &plan_[1]);

  tagMEKMAPOBJECT wide = View(centre.x, centre.y, 6);  // below street scales
  EXPECT_TRUE(LayerLabels(wide).empty());
}

TEST_F(MapLayerPoisTest, NoLayerWithoutTheLogoTable) {
  ICON_Release();
  ASSERT_EQ(MEK_SetUserPOITypes(-1, nullptr), 1);
  tagMEKMAPOBJECT o = View(plan_[0].at.x, plan_[0].at.y, 9);
  EXPECT_TRUE(LayerLabels(o).empty());
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
}

}  // namespace
