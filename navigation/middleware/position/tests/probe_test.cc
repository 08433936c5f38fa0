// The probe GPS buffer over the real positioning module: the car placed with
// MEK_LOC_SetCarPos, the time and speed from the GPS record.
#include <algorithm>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midprobe.h"
#include "mapengine/mapengine_loc.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace {

// Records car positions into the probe buffer and checks which of them an upload selects. Record
// sets the car and the GPS record and then asks for one item to be kept, while Upload fetches the
// selection and empties the buffer. Items pile up between uploads, so the order of calls within a
// test matters. Each step moves the car by 100 in x, which lets Steps turn uploaded items back
// into step numbers.
constexpr int32_t kX = 116300000, kY = 39950000;

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kX, kY, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    // While collection is off, Record answers 9 and keeps nothing, as the last test shows.
    Collect(1);
  }
  void TearDown() override {
    Collect(0);
    MEK_LOC_UnInit();
  }
  // A failed ASSERT returns only from this function, so the calling test or SetUp carries on.
  // ASSERT also needs a void function, which is why Upload uses EXPECT.
  static void Collect(int32_t on) { ASSERT_EQ(MidParam_Set(0x4000, &on), kMidParamDone); }
  // The car at step metres-ish east with the heading (1/100 degree,
  // counter-clockwise from east as the module keeps it) and the speed.
  static int Record(int32_t step, int32_t heading = 0, double speed = 30.0) {
    const tagMEKCARPOS car{kX + step * 100, kY, heading, 0};
    MEK_LOC_SetCarPos(&car);
    tagQGPSDATA gps{};
    gps.hour = 8;
    gps.minute = 30;
    gps.second = static_cast<int8_t>(step % 60);
    gps.speed = speed;
    QZMID_SetGpsInfo(&gps);
    return QZMID_AddPCDGPSInfo();
  }
  static std::vector<MidProbeGpsItem> Upload(int capacity) {
    // Sized by the selection's maximum and not by the capacity, because more items than the
    // capacity can come back: a capacity of 7 yields 8 items and one of 2 yields 3.
    std::vector<MidProbeGpsItem> items(kMidProbeSelectionMax);
    int count = -1, word = -1;
    EXPECT_EQ(QZMID_GetComboStrUpload(items.data(), capacity, &count, 1, 0, &word), 0);
    EXPECT_EQ(word, 0);
    items.resize(size_t(count));
    return items;
  }
  static std::vector<int32_t> Steps(const std::vector<MidProbeGpsItem>& items) {
    std::vector<int32_t> steps;
    for (const MidProbeGpsItem& item : items) steps.push_back((item.x - kX) / 100);
    return steps;
  }
};

TEST_F(ProbeTest, RecordsTheMatchedCarUntilFull) {
  EXPECT_EQ(Record(0, 9000, 36.7), 0);
  EXPECT_EQ(Record(0, 9000, 36.7), 8) << "same place and direction";
  EXPECT_EQ(Record(0, 0), 0) << "same place, turned";
  // Two items are already held, so steps 1 to 57 bring the buffer to 59 and step 58 adds the
  // sixtieth and last.
  for (int32_t step = 1; step < 58; ++step) ASSERT_EQ(Record(step), 0) << step;
  EXPECT_EQ(Record(58), 0);
  EXPECT_EQ(Record(59), 13) << "the 61st is refused";
  const std::vector<MidProbeGpsItem> items = Upload(7);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].y, kY) << "y first";
  EXPECT_EQ(items[0].x, kX);
  EXPECT_EQ(items[0].speed, 36);
  EXPECT_EQ(items[0].hour, 8);
  EXPECT_EQ(items[0].valid, 1);
  EXPECT_EQ(Record(60), 0) << "the upload emptied the buffer";
}

TEST_F(ProbeTest, DirectionTurnsTheHeadingToDegreesFromEast) {
  // The result is a compass direction, clockwise from north: 90 minus the heading in degrees, plus
  // 360 when negative. 27000 gives 90 - 270 + 360 = 180, and 35999 gives 90.01, cut to 90.
  const std::pair<int32_t, int32_t> cases[] = {{0, 90}, {4500, 45}, {9000, 0}, {27000, 180}, {35999, 90}};
  for (const auto& [heading, direction] : cases) {
    SCOPED_TRACE(heading);
    ASSERT_EQ(Record(1, heading), 0);
    tagMEKLOCINFO location{};
    MEK_LOC_GetLocInfo(&location);
    ASSERT_EQ(location.heading, heading) << "the module reports the heading set";
    const std::vector<MidProbeGpsItem> items = Upload(9);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].direction, direction);
  }
}

TEST_F(ProbeTest, SmallAndPartialBuffersKeepTheirEnds) {
  ASSERT_EQ(Record(0), 0);
  EXPECT_EQ(Steps(Upload(9)), (std::vector<int32_t>{0}));
  // The place and heading just uploaded are accepted again, so the refusal of repeats does not
  // reach back past an upload.
  ASSERT_EQ(Record(0), 0);
  ASSERT_EQ(Record(1), 0);
  EXPECT_EQ(Steps(Upload(9)), (std::vector<int32_t>{0, 1})) << "a buffer of two yields both";
  // 20 items: slow ones at 4 and 5 (5 is skipped after 4) and 14.
  for (int32_t step = 0; step < 20; ++step) ASSERT_EQ(Record(step, 0, step == 4 || step == 5 || step == 14 ? 5 : 30), 0);
  // The first and last items are kept along with the slow ones at 4 and 14. The items at 30
  // between them add nothing while the buffer is only partly full.
  EXPECT_EQ(Steps(Upload(9)), (std::vector<int32_t>{0, 4, 14, 19}));
  EXPECT_TRUE(Upload(9).empty()) << "emptied by the upload";
}

TEST_F(ProbeTest, AFullBufferGivesOneItemAGroup) {
  // Speeds 30 everywhere but one item of each group at 40 (the fast target).
  const std::vector<int32_t> picked = {7, 12, 25, 38, 41, 55};
  auto fill = [&] {
    for (int32_t step = 0; step < 60; ++step) {
      const bool chosen = std::find(picked.begin(), picked.end(), step) != picked.end();
      ASSERT_EQ(Record(step, 0, chosen ? 40 : 30), 0);
    }
  };
  fill();
  EXPECT_EQ(Steps(Upload(7)), (std::vector<int32_t>{0, 7, 12, 25, 38, 41, 55, 59}));
  fill();
  // With a capacity of 2 the selection ends after the second group, and the last item, 59, is left
  // out.
  EXPECT_EQ(Steps(Upload(2)), (std::vector<int32_t>{0, 7, 12})) << "the capacity chooses the groups";
}

// The host empties the buffer: nothing to upload, and a full one takes
// items again.
TEST_F(ProbeTest, CleaningEmptiesTheBuffer) {
  for (int32_t step = 0; step < 60; ++step) ASSERT_EQ(Record(step), 0) << step;
  EXPECT_EQ(Record(60), 13) << "full";
  EXPECT_EQ(QZMID_CleanPcdGpsBuf(), 0);
  EXPECT_TRUE(Upload(9).empty());
  EXPECT_EQ(Record(61), 0) << "room again";
  EXPECT_EQ(Steps(Upload(9)), (std::vector<int32_t>{61}));
}

TEST_F(ProbeTest, WithoutCollectionNothingIsKept) {
  int count = 0, word = 0;
  MidProbeGpsItem items[kMidProbeSelectionMax];
  // Collection is still on here, so the answer 1 comes from the arguments: first the null item
  // buffer, then the 0 in fourth place. Once it is off, a call with good arguments answers 9.
  EXPECT_EQ(QZMID_GetComboStrUpload(nullptr, 9, &count, 1, 0, &word), 1);
  EXPECT_EQ(QZMID_GetComboStrUpload(items, 9, &count, 0, 0, &word), 1);
  Collect(0);
  EXPECT_EQ(Record(1), 9);
  EXPECT_EQ(QZMID_GetComboStrUpload(items, 9, &count, 1, 0, &word), 9);
}

}  // namespace
