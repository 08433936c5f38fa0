// What the depth service relies on of the segment engine: a filled map with
// no holes at 856 x 480, a matting record on the holes' rims, the scripted
// faces and modes, and a focus point on the nearest part.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "duallens/SegmentEngine.h"

namespace {

using android::SegmentEngine;

TEST(SegmentEngine, FillsHolesRecordsRimsAndReportsFacesAndFocus) {
  constexpr int kSw = SegmentEngine::kSourceWidth, kSh = SegmentEngine::kSourceHeight, kW = 856, kH = 480;
  std::vector<uint16_t> depth(size_t(kSw) * kSh, 200);
  std::vector<uint8_t> valid(size_t(kSw) * kSh, 0);
  for (int y = 300; y < 400; ++y)
    for (int x = 600; x < 700; ++x) depth[size_t(y) * kSw + x] = 1023;  // a hole
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 150; ++x) depth[size_t(y) * kSw + x] = 700;  // something near
  valid[size_t(10) * kSw + 10] = 1;                                     // one unreliable sample
  std::vector<uint16_t> filled(size_t(kW) * kH);
  std::vector<uint8_t> mask(size_t(kW) * kH * 6 + 4);

  SegmentEngine::ScriptFaces({{1, 2, 3, 4, 5}});
  SegmentEngine::ScriptModes(7, 1);
  android::sp<SegmentEngine> engine =
      SegmentEngine::Create(nullptr, nullptr, reinterpret_cast<uint8_t*>(depth.data()),
                            reinterpret_cast<uint8_t*>(filled.data()), mask.data(), valid.data());
  engine->_init();
  engine->mWidth = kW;
  engine->mHeight = kH;
  ASSERT_EQ(engine->start(), 0);

  for (uint16_t v : filled) ASSERT_LT(v, 1023);
  EXPECT_NEAR(filled[size_t(233) * kW + 434], 200, 10) << "inside the hole, filled from around it";
  int32_t entries;
  std::memcpy(&entries, mask.data(), 4);
  ASSERT_GT(entries, 0);
  // Rims of the hole (map 401..468 x 200..267) and of the unreliable sample near (7, 7).
  int onHoleRim = 0, elsewhere = 0;
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t* e = mask.data() + 4 + 6 * i;
    const int x = e[0] | e[1] << 8, y = e[2] | e[3] << 8;
    if (x >= 399 && x <= 470 && y >= 198 && y <= 270)
      ++onHoleRim;
    else if (x > 10 || y > 10)
      ++elsewhere;
  }
  EXPECT_GT(onHoleRim, 100);
  EXPECT_EQ(elsewhere, 0);

  ASSERT_EQ(engine->mFaceInfo.count, 1);
  EXPECT_EQ(engine->mFaceInfo.faces[0].depth, 5);
  EXPECT_EQ(engine->mMode, 7);
  EXPECT_EQ(engine->mDmMode, 1);
  const auto focus = engine->getFocusCenter();
  EXPECT_TRUE(focus.first >= 66 && focus.first < 101 && focus.second >= 66 && focus.second < 101)
      << focus.first << "," << focus.second;
  SegmentEngine::ScriptFaces({});
  SegmentEngine::ScriptModes(0, SegmentEngine::kDmMode856x480);
}

}  // namespace
