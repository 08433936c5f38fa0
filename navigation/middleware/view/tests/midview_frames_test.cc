// The frame entry points: the frame path the GL flag picks, the class of each
// frame and map view kind, -1 for a map view of another kind, the frame
// paths' results passed through (5 for a busy pre-draw), and the status
// export's arguments. Each map view is a stand-in object
// given a host handle by the view; its kind is scripted through a wrapped
// MEK_GetMapObjectInfo (object address a stands for a map object of kind
// a - 100), the GL flag through a wrapped MidView_IsGlPath, the two frame
// paths through wrapped MidFrame_PreDraw, MidFrame_Draw, MidGL_PreDraw and
// MidGL_Draw.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
#include "midtest/doubles.h"
#include "navi/mek_view_records.h"

extern "C" int __wrap_MEK_GetMapObjectInfo(tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info) {
  *info = tagMEKMAPOBJECTINFO{};
  info->kind = static_cast<int32_t>(reinterpret_cast<intptr_t>(mapObject)) - 100;
  return 1;
}

namespace {
int32_t g_glPath = 0;
}  // namespace

extern "C" int32_t __wrap_MidView_IsGlPath(void) { return g_glPath; }

// The frame paths' calls, each answered with the scripted result.
namespace {
std::vector<std::string> g_frameCalls;
int32_t g_frameResult = 3;
int32_t RecordFrame(const char* name, int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  g_frameCalls.push_back(std::string(name) + "(" + std::to_string(frameClass) + "," +
                         std::to_string(reinterpret_cast<intptr_t>(mapObject)) + ")");
  return g_frameResult;
}
}  // namespace

extern "C" int32_t __wrap_MidFrame_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return RecordFrame("MidFrame_PreDraw", frameClass, mapObject);
}
extern "C" int32_t __wrap_MidFrame_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return RecordFrame("MidFrame_Draw", frameClass, mapObject);
}
extern "C" int32_t __wrap_MidGL_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return RecordFrame("MidGL_PreDraw", frameClass, mapObject);
}
extern "C" int32_t __wrap_MidGL_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return RecordFrame("MidGL_Draw", frameClass, mapObject);
}

namespace {

constexpr int kKindBase = 100;

// The host handle of a stand-in map object of the given kind.
int HandleOfKind(int kind) {
  return MidView_HandleOf(reinterpret_cast<tagMEKMAPOBJECT*>(static_cast<intptr_t>(kKindBase + kind)));
}

class FrameEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    midtest::Reset();
    g_frameCalls.clear();
  }
  void TearDown() override {
    midtest::Reset();
    g_frameCalls.clear();
    g_frameResult = 3;
    g_glPath = 0;
  }
  static std::string LastFrameCall() { return g_frameCalls.empty() ? "" : g_frameCalls.back(); }
};

TEST_F(FrameEntry, ThePathTheGlFlagPicksGetsTheClass) {
  g_frameResult = 0;
  EXPECT_EQ(QZMID_PreDrawMap(7), 0);
  EXPECT_EQ(LastFrameCall(), "MidFrame_PreDraw(7,0)");
  EXPECT_EQ(QZMID_DrawMap(2), 0);
  EXPECT_EQ(LastFrameCall(), "MidFrame_Draw(2,0)");
  g_glPath = 1;
  EXPECT_EQ(QZMID_PreDrawMap(12), 0);
  EXPECT_EQ(LastFrameCall(), "MidGL_PreDraw(12,0)");
  EXPECT_EQ(QZMID_DrawMap(0), 0);
  EXPECT_EQ(LastFrameCall(), "MidGL_Draw(0,0)");
  // Results pass through: a pre-draw while another runs, nothing to draw.
  g_frameResult = 5;
  EXPECT_EQ(QZMID_PreDrawMap(0), 5);
  g_frameResult = 3;
  EXPECT_EQ(QZMID_DrawMap(0), 3);
}

TEST_F(FrameEntry, MapViewsTakeTheClassOfTheirKind) {
  g_frameResult = 0;
  const int classes[] = {0, 2, 5, 6, 7, 11, 3, 9, 10, 12};
  for (int kind = 0; kind < 10; ++kind) {
    const int handle = HandleOfKind(kind);
    const std::string object = std::to_string(kKindBase + kind);
    EXPECT_EQ(QZMID_PreDrawMapView(handle), 0) << kind;
    EXPECT_EQ(LastFrameCall(), "MidFrame_PreDraw(" + std::to_string(classes[kind]) + "," + object + ")");
    EXPECT_EQ(QZMID_DrawMapView(handle), 0) << kind;
    EXPECT_EQ(LastFrameCall(), "MidFrame_Draw(" + std::to_string(classes[kind]) + "," + object + ")");
  }
  // Kinds outside 0-9 (compared unsigned) draw nothing.
  for (int kind : {10, 11, -1, -99}) {
    g_frameCalls.clear();
    EXPECT_EQ(QZMID_PreDrawMapView(HandleOfKind(kind)), -1) << kind;
    EXPECT_EQ(QZMID_DrawMapView(HandleOfKind(kind)), -1) << kind;
    EXPECT_TRUE(g_frameCalls.empty()) << kind;
  }
  // Handle 0 pre-draws the main map; the draw asks the engine for its kind
  // (here -100: refused).
  g_frameCalls.clear();
  g_frameResult = 0;
  EXPECT_EQ(QZMID_PreDrawMapView(0), 0);
  EXPECT_EQ(LastFrameCall(), "MidFrame_PreDraw(0,0)");
  EXPECT_EQ(QZMID_DrawMapView(0), -1);
}

// The status of a view that has drawn nothing; the classes the frame paths
// keep are checked with their draws (frame/compose, gl/compose).
TEST_F(FrameEntry, StatusNeedsAViewAndAPointer) {
  int frameClass = -5;
  EXPECT_EQ(QZMID_GetPreDrawMapStatus(&frameClass), 3);  // no view
  ASSERT_NE(MidView_Open(), nullptr);
  EXPECT_EQ(QZMID_GetPreDrawMapStatus(&frameClass), 0);
  EXPECT_EQ(frameClass, 0);
  EXPECT_EQ(QZMID_GetPreDrawMapStatus(nullptr), 1);
  MidView_Close();
}

}  // namespace
