// The road under the car on the main frame of a map object other than slot
// 0: drawn in the under-car class, and with setting 59 its draw layer
// written across the frame (the overlay's label text call, seen through a
// link seam).
#include <string>
#include <vector>

#include "guidemid/midoverlay_labels.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midtext_phrases.h"
#include "road_style_fixture.h"

namespace {

struct LabelCall {
  std::string text;
  int32_t box[4];
  int32_t glyph;
  uint16_t colour, outline;
};
std::vector<LabelCall>& LabelCalls() {
  static std::vector<LabelCall> calls;
  return calls;
}

}  // namespace

extern "C" void __wrap_MidText_DrawLabel(MidBitmap*, const char* text, int32_t length, const int32_t* rect,
                                         int32_t fontWidth, int32_t, uint16_t colour, uint16_t secondColour,
                                         int32_t, float) {
  LabelCalls().push_back({std::string(text, size_t(length)), {rect[0], rect[1], rect[2], rect[3]}, fontWidth,
                          colour, secondColour});
}

namespace roadstyletest {
namespace {

TEST_F(RoadStyleTest, RoadUnderTheCarWithItsLayerTextBySetting59) {
  MidText_InitPhrases();
  MidText_SelectLanguage(1);
  LabelCalls().clear();
  SetParam(0x416, 1);
  view_->frameClass = 0;
  tagMEKMAPOBJECT second = *main_;
  second.kind = 1;
  Road road = MakeRoad(12, {100, 300, 700, 300}, kMekLineUnderCar);
  road.record.value = uint8_t(int8_t(-3));
  road.record.points = road.points.data();
  struct Case {
    tagMEKMAPOBJECT* object;
    int32_t setting59;
    uint16_t colour;
    size_t texts;
  };
  const Case cases[] = {{main_, 1, To565(InnerRgb(12)), 0},  // slot 0: an ordinary road
                        {&second, 0, To565(InnerRgb(82)), 0},
                        {&second, 1, To565(InnerRgb(82)), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting59);
    LabelCalls().clear();
    ASSERT_NE(MidView_SetSetting(59, c.setting59), -1);
    MidPaint_Roads(c.object, &road.record, 1, 0, 0);
    EXPECT_EQ(At(400, 300), c.colour);
    ASSERT_EQ(LabelCalls().size(), c.texts);
  }
  const LabelCall& call = LabelCalls().front();
  const std::string expected = std::string(MidText_GetPhrase(2)) + ": -3";
  EXPECT_EQ(call.text, expected);
  const int32_t length = int32_t(expected.size());
  EXPECT_EQ(call.box[0], (kWidth - 20 * (length + 5)) / 2);
  EXPECT_EQ(call.box[1], (kHeight - 20) / 2);
  EXPECT_EQ(call.box[2], call.box[0] + 20 * length);
  EXPECT_EQ(call.box[3], call.box[1] + 20);
  EXPECT_EQ(call.glyph, 20);
  EXPECT_EQ(call.colour, To565(InnerRgb(82)));
  EXPECT_EQ(call.outline, To565(InnerRgb(82)));
}

}  // namespace
}  // namespace roadstyletest
