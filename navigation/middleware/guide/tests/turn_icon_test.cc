// Turn icons as the host gets them: the pack's run-length arrow handed out
// as plain pixels and alpha (the host copies height x row bytes), kept in
// the one-icon cache while turn, size and language stay, loaded again when
// the language changes.
#include <vector>

#include "failalloc/sweep.h"
#include "guide_city.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/turn_icon.h"

namespace {

constexpr int kRightTurn = 5;
constexpr uint32_t kSmallFirstLanguage = 0x3020001, kSmallEnglish = 0x3040001;
constexpr uint16_t kEnglishColour = 0x07E0;

class TurnIconTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(arrow_);
    mapwriter::PackPicture english;  // plain, one colour
    english.id = kSmallEnglish + kRightTurn;
    english.width = 8;
    english.height = 4;
    english.pixels.assign(32, kEnglishColour);
    pack.pictures.push_back(english);
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root_.Write("res/QResource.dat", bytes);
    ASSERT_EQ(MidImg_Init(), 1);
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack((root_ / "res/QResource.dat").c_str()), 1);
  }
  void TearDown() override {
    MidImg_ClosePack();
    MidImg_Cleanup();
    GuideCity::TearDown();
  }

  const mapwriter::PackPicture arrow_ = mapwriter::RunLengthTurnIcon(kSmallFirstLanguage + kRightTurn);
};

TEST_F(TurnIconTest, RunLengthArrowComesOutAsPlainPixels) {
  ASSERT_TRUE(arrow_.runLengthPixels && arrow_.runLengthAlpha);
  tagQBITMAP* icon = nullptr;
  ASSERT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &icon), 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->nID, kRightTurn);
  ASSERT_EQ(icon->cxWidth, mapwriter::kTurnIconSide);
  ASSERT_EQ(icon->cyHeight, mapwriter::kTurnIconSide);
  ASSERT_EQ(icon->cbyPicth, 2 * mapwriter::kTurnIconSide);
  ASSERT_NE(icon->pAlpha, nullptr);
  const size_t count = arrow_.pixels.size();
  const auto* pixels = reinterpret_cast<const uint16_t*>(icon->pData);
  EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + count), arrow_.pixels);
  EXPECT_EQ(std::vector<uint8_t>(icon->pAlpha, icon->pAlpha + count), arrow_.alpha);

  // Cached: with the pack closed the same icon is still handed out.
  MidImg_ClosePack();
  tagQBITMAP* again = nullptr;
  ASSERT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &again), 0);
  EXPECT_EQ(again, icon);
  EXPECT_EQ(again->pData, icon->pData);
  EXPECT_EQ(QZMID_GetTurnIcon(kRightTurn, 1, &again), kMidNoResult) << "another size is loaded, and the pack is closed";
  EXPECT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &again), kMidNoResult) << "the failed load emptied the cache";
}

TEST_F(TurnIconTest, LanguageChangeLoadsTheIconAgain) {
  tagQBITMAP* icon = nullptr;
  ASSERT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &icon), 0);
  ASSERT_EQ(icon->cxWidth, mapwriter::kTurnIconSide);
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &icon), 0);
  EXPECT_EQ(icon->cxWidth, 8);
  EXPECT_EQ(icon->cyHeight, 4);
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(icon->pData)[31], kEnglishColour);
  EXPECT_EQ(icon->pAlpha, nullptr);
  EXPECT_EQ(QZMID_GetTurnIcon(kRightTurn + 1, 0, &icon), kMidNoResult) << "no such turn";
  EXPECT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, nullptr), kMidBadArgument);
}

// Memory running out at each block of a load in turn (one block and every
// block from it on): the load answers 3 (the icon cannot be loaded) or 2 (no
// memory for its plain pixels) and hands out nothing, or hands out the whole
// arrow; with the memory back the next call hands out the whole arrow.
TEST_F(TurnIconTest, ALoadShortOfMemoryHandsOutNothingHalfMade) {
  const size_t count = arrow_.pixels.size();
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool noMemory = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      MidGuide_Reset();  // the cache emptied: the call loads
      tagQBITMAP* icon = nullptr;
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_GetTurnIcon(kRightTurn, 0, &icon);
      const long refused = failalloc::Stop();
      if (answer != 0) {
        EXPECT_TRUE(answer == kMidNoResult || answer == kMidNoMemory) << answer;
        noMemory = noMemory || answer == kMidNoMemory;
        EXPECT_EQ(icon, nullptr);
      }
      ASSERT_EQ(QZMID_GetTurnIcon(kRightTurn, 0, &icon), 0);
      ASSERT_EQ(icon->cxWidth, mapwriter::kTurnIconSide);
      const auto* pixels = reinterpret_cast<const uint16_t*>(icon->pData);
      EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + count), arrow_.pixels);
      EXPECT_EQ(std::vector<uint8_t>(icon->pAlpha, icon->pAlpha + count), arrow_.alpha);
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(noMemory) << "no refusal reached the plain pixels";
  }
}

}  // namespace
