// The road under the car on the main frame of a browsed map (moved away
// from the car): drawn in the under-car class, and with setting 59 its draw
// layer written across the frame (the overlay's label text call, seen
// through a link seam); an ordinary road while the map follows the car.
#include <string>
#include <vector>

#include "guidemid/midoverlay_labels.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview_browse.h"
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
  Road road = MakeRoad(12, {100, 300, 700, 300}, kMekLineUnderCar);
  road.record.value = uint8_t(int8_t(-3));
  road.record.points = road.points.data();
  struct Case {
    int32_t browse;
    int32_t setting59;
    uint16_t colour;
    size_t texts;
  };
  const Case cases[] = {{kMidViewFollowsCar, 1, To565(InnerRgb(12)), 0},  // an ordinary road
                        {kMidViewBrowsed, 0, To565(InnerRgb(82)), 0},
                        {kMidViewBrowsed, 1, To565(InnerRgb(82)), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.browse << " " << c.setting59);
    LabelCalls().clear();
    MidView_SetObjectSlot(main_, c.browse);
    ASSERT_NE(MidView_SetSetting(59, c.setting59), -1);
    MidPaint_Roads(main_, &road.record, 1, 0, 0);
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
