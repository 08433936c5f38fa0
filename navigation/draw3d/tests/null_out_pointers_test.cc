// The drawing engine's exports that hand a result out through a pointer,
// given null for it, through the shipped library: each answers its failure
// (0, or nothing written for the two model readers), where the same call with
// a real pointer answers 1.
#include <cstdint>
#include <functional>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"

namespace {

struct Row {
  const char* name;
  std::function<int32_t()> withNull;
  std::function<int32_t()> withPointer;
};

TEST(Draw3dNullOutPointers, AnswerNothingHandedOver) {
  DrawLineStyle line{};
  DrawAreaStyle area{};
  DrawBuildingStyle building{};
  DrawStrLineInfo strLine{};
  DrawStrAreaInfo strArea{};
  int32_t sx = 0;
  int32_t sy = 0;
  const std::vector<Row> rows = {
      {"QRE_GetLineInfo", [] { return QRE_GetLineInfo(0, nullptr); }, [&] { return QRE_GetLineInfo(0, &line); }},
      {"QRE_GetAreaInfo", [] { return QRE_GetAreaInfo(0, nullptr); }, [&] { return QRE_GetAreaInfo(0, &area); }},
      {"QRE_GetBuildingInfo", [] { return QRE_GetBuildingInfo(0, nullptr); },
       [&] { return QRE_GetBuildingInfo(0, &building); }},
      {"QRE_Get2DStrLineRendInfo", [] { return QRE_Get2DStrLineRendInfo(0, nullptr); },
       [&] { return QRE_Get2DStrLineRendInfo(0, &strLine); }},
      {"QRE_Get2DStrAreaRendInfo", [] { return QRE_Get2DStrAreaRendInfo(0, nullptr); },
       [&] { return QRE_Get2DStrAreaRendInfo(0, &strArea); }},
      {"QRE_TransWorldCordToScr x", [&] { return QRE_TransWorldCordToScr(0, 0, 0, nullptr, &sy); },
       [&] { return QRE_TransWorldCordToScr(0, 0, 0, &sx, &sy); }},
      {"QRE_TransWorldCordToScr y", [&] { return QRE_TransWorldCordToScr(0, 0, 0, &sx, nullptr); }, nullptr},
  };
  for (const Row& row : rows) {
    if (row.withPointer) {
      EXPECT_EQ(row.withPointer(), 1) << row.name;
    }
    EXPECT_EQ(row.withNull(), 0) << row.name;
  }
  int32_t value = 0;
  EXPECT_EQ(QRE_GetParam(0, nullptr), 0);
  EXPECT_NE(QRE_GetParam(0, &value), 0);
  QRE_GetModelPos(0, nullptr);  // no answer to give: returns without writing
  QRE_GetModelStatus(0, 0, nullptr);
}

}  // namespace
