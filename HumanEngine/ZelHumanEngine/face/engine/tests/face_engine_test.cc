#include <gtest/gtest.h>

#include "face/engine/ZelFaceEngine.h"

namespace {

TEST(SetBeautyEventTest, PresetsAndGivenEffects) {
  android::ZelFaceEngine engine;
  struct Case {
    int scenario, effect, strength;
    int wantEffect;
    bool enabled;
  } cases[] = {
      {3, 5, 40, 5, false}, {6, 0, 40, 13, true}, {6, 18, 40, 13, true},
      {4, 0, 10, 10, true}, {5, 7, 20, 7, true},  {2, 0, 30, 15, true},
  };
  for (const auto& c : cases) {
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(c.scenario), BEAUTYSHOT_EFFECT_t(c.effect), c.strength);
    EXPECT_EQ(engine.effect(), c.wantEffect) << "scenario " << c.scenario << " effect " << c.effect;
    EXPECT_EQ(engine.beautyEnabled(), c.enabled);
    EXPECT_EQ(engine.strength(), c.strength);
  }
  EXPECT_EQ(engine.execMode(), BEAUTYSHOT_EXEC_MODE_QC);
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(0), BEAUTYSHOT_EFFECT_t(5), 40);
  EXPECT_FALSE(engine.beautyEnabled());
  EXPECT_EQ(engine.effect(), 15);

  engine.setUndistortEvent(16, 361, 3, true);
  EXPECT_EQ(engine.undistortDegree(), 0);
  EXPECT_EQ(engine.radialValue(), 0);
  engine.setUndistortEvent(-15, 360, 3, true);
  EXPECT_EQ(engine.undistortDegree(), -15);
  EXPECT_EQ(engine.radialValue(), 360);
}

}  // namespace
