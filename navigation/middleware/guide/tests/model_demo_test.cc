// The model demo through its exports: what it sets while it runs (map mode,
// scale, elevation, the label and post settings, the two view settings, the
// engine's 3D switches) and that the stop puts back what was there; a model
// outside every area; the simulated drive's NMEA log with its five sentences
// a step, their checksums computed here, written through the owned path.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_services.h"
#include "opened_view.h"
#include "ownedpath/ownedpath_testing.h"
#include "platform/root_testing.h"

namespace {

// The map mode, scale, elevation and display ids go through MidParam_Get and MidParam_Set; the
// engine's two switches are a separate set, reached through MEK_GetParam and MEK_SetParam.
constexpr MidParamId kMapMode = 0x400, kElevation = 0x402, kScale = 0x403;
constexpr MidParamId kPostPoints = 0x40d, kLabels = 0x40c, kCursor = 0x413;
constexpr uint32_t kEngine3dData = 64, kEngineModelView = 79;

// EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. A read that fails without writing leaves -1.
int32_t Registry(MidParamId id) {
  int32_t value = -1;
  EXPECT_EQ(MidParam_Get(id, &value), kMidParamDone) << id;
  return value;
}
void SetRegistry(MidParamId id, int32_t value) { ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << id; }

class ModelDemoTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    // Emplaced here rather than built with the fixture, so the view opens after the city is set
    // up; TearDown resets it before the city goes.
    view_.emplace();
  }
  void TearDown() override {
    // Runs for every test, also when no demo was started or it has already stopped, and comes
    // while the view is still open.
    QZMID_StopModelDemo();
    MidDemo_Cleanup();
    view_.reset();
    GuideCity::TearDown();
  }
  // Builds a request for a point given in degrees. The scale level 2 and elevation 7 are the
  // values the tests later look for in the registry.
  static tagQMODELDEMO Model(double x, double y) {
    tagQMODELDEMO model{};
    const tagQCOORD position{Deg(x), Deg(y)};
    EXPECT_EQ(QZMID_GeoCoordToSP(&position, model.gridCode, sizeof model.gridCode), 0);
    model.scaleLevel = 2;
    model.secondValue = 7;  // elevation level
    return model;
  }

  std::optional<OpenedView> view_;
};

TEST_F(ModelDemoTest, StartSetsTheCameraAndStopPutsItBack) {
  // The starting values differ from the ones the demo sets (mode 0 against 2, scale 9 against 2,
  // the switches 1 against 0), so a value that was not put back shows.
  SetRegistry(kMapMode, 0);
  SetRegistry(kScale, 9);
  SetRegistry(kPostPoints, 1);
  SetRegistry(kLabels, 1);
  SetRegistry(kCursor, 1);
  // One setting on and one off: the stop has to return each to its own earlier state, not switch
  // both on.
  MidView_SetSetting(11, 1);
  MidView_SetSetting(13, 0);
  MEK_SetParam(kEngine3dData, 0);
  const int32_t before[] = {Registry(kMapMode), Registry(kScale), Registry(kPostPoints), Registry(kLabels),
                            Registry(kCursor)};

  const tagQMODELDEMO model = Model(116.30, 39.95);
  ASSERT_EQ(QZMID_StartModelDemo(&model), 0);
  EXPECT_EQ(Registry(kMapMode), 2);
  EXPECT_EQ(Registry(kScale), 2);
  EXPECT_EQ(Registry(kElevation), 7);
  EXPECT_EQ(Registry(kPostPoints), 0);
  EXPECT_EQ(Registry(kLabels), 0);
  EXPECT_EQ(Registry(kCursor), 0);
  EXPECT_EQ(MidView_GetSetting(11), 0) << "switched off while the camera flies";
  EXPECT_EQ(MidView_GetSetting(13), 0);
  EXPECT_EQ(MEK_GetParam(kEngine3dData), 1);
  EXPECT_EQ(MEK_GetParam(kEngineModelView), 1);
  EXPECT_EQ(view_->record().demoKind, 1);
  EXPECT_EQ(view_->record().demoActive, 1);

  // A second start while running keeps what the first one saved.
  ASSERT_EQ(QZMID_StartModelDemo(&model), 0);
  ASSERT_EQ(QZMID_StopModelDemo(), 0);
  // Had the second start saved again, it would have saved the demo's own values, and the scale
  // here would be 2 instead of 9.
  const int32_t after[] = {Registry(kMapMode), Registry(kScale), Registry(kPostPoints), Registry(kLabels),
                           Registry(kCursor)};
  EXPECT_EQ(std::vector<int32_t>(std::begin(after), std::end(after)),
            std::vector<int32_t>(std::begin(before), std::end(before)));
  EXPECT_EQ(MidView_GetSetting(11), 1) << "on again";
  EXPECT_EQ(MidView_GetSetting(13), 0) << "it was off before the demo";
  EXPECT_EQ(MEK_GetParam(kEngine3dData), 0);
  EXPECT_EQ(MEK_GetParam(kEngineModelView), 0);
  EXPECT_EQ(view_->record().demoKind, 0);
  EXPECT_EQ(view_->record().demoActive, 0);

  // 4 differs from the 9 saved by the finished demo, so a stop that restored it again would be
  // noticed.
  SetRegistry(kScale, 4);
  EXPECT_EQ(QZMID_StopModelDemo(), 0);
  EXPECT_EQ(Registry(kScale), 4) << "a stop without a demo puts nothing back";
}

TEST_F(ModelDemoTest, AModelOutsideEveryAreaOrNoneIsRefused) {
  SetRegistry(kScale, 9);
  // Starts as a valid model and then has just its grid code replaced, so the refusal comes from
  // the position.
  tagQMODELDEMO far = Model(116.30, 39.95);
  const tagQCOORD sea{Deg(150.0), Deg(10.0)};
  ASSERT_EQ(QZMID_GeoCoordToSP(&sea, far.gridCode, sizeof far.gridCode), 0);
  EXPECT_EQ(QZMID_StartModelDemo(&far), kMidNoResult);
  EXPECT_EQ(QZMID_StartModelDemo(nullptr), kMidBadArgument);
  EXPECT_EQ(Registry(kScale), 9) << "nothing changed";
  EXPECT_EQ(view_->record().demoKind, 0);
}

// The NMEA checksum: the XOR of the characters between '$' and '*'.
unsigned Checksum(const std::string& sentence) {
  // Starts at 1 to skip the '$'. For "$AB*03" it gives 0x41 ^ 0x42 = 0x03. The cast keeps bytes
  // from 0x80 up from being sign-extended into the sum.
  unsigned sum = 0;
  for (size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  return sum;
}

class NmeaLogTest : public ModelDemoTest {
 protected:
  // A guided route driven by the simulation for a number of steps.
  void Drive(int steps) {
    // Ticks begin at 100 and rise by 100; a second call begins at 100 again. A failed ASSERT
    // leaves this helper, not the calling test.
    for (int tick = 1; tick <= steps; ++tick) ASSERT_EQ(QZMID_Demoing(tick * 100), 0) << tick;
  }
  // The real location of what the exports are given as /sdcard/navi/.
  std::string Folder() const { return device_.path() + "/sdcard/navi/"; }

  platform::ScopedRoot device_;
};

TEST_F(NmeaLogTest, EachStepLogsFiveSentencesWithValidChecksums) {
  std::filesystem::create_directories(Folder());
  // The temporary stream closes at the end of the statement, so the text is on disk before the log
  // is opened. It has no line end: left in place, it would prefix the first sentence and fail the
  // kind check.
  std::ofstream(Folder() + "drive.nmea") << "an earlier log";
  ASSERT_GT(PlanCityRoute(true), 0);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  ASSERT_EQ(QZMID_GenNMEAByCurRoute("/sdcard/navi/drive.nmea"), 0);
  Drive(3);
  ASSERT_EQ(QZMID_StopDemo(), 0);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  // No log was requested for this second drive; were the first still open, these two steps would
  // add ten lines to the fifteen.
  Drive(2);  // the log closed with the drive
  QZMID_StopDemo();

  // Binary mode keeps the CR LF pairs as written, which the split below depends on.
  std::ifstream file(Folder() + "drive.nmea", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every sentence ends in CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 5u * 3) << "five sentences a step, the earlier log emptied";
  const std::vector<std::string> kinds = {"$GPGSA", "$GPGSV", "$GPGSV", "$GPGSV", "$GPGGA"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A search backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    EXPECT_EQ(line.rfind(kinds[i % 5] + ",", 0), 0u) << line;
    const size_t star = line.find('*');
    // Exactly two characters follow the '*', so the hexadecimal parse below reads the checksum
    // alone.
    ASSERT_EQ(star + 3, line.size()) << line;
    EXPECT_EQ(std::stoul(line.substr(star + 1), nullptr, 16), Checksum(line)) << line;
  }
}

TEST_F(NmeaLogTest, ALogThatCannotBeOwnedIsRefused) {
  EXPECT_EQ(QZMID_GenNMEAByCurRoute("/sdcard/missing/drive.nmea"), kMidEngineFailed) << "no such folder";
  EXPECT_EQ(QZMID_GenNMEAByCurRoute(nullptr), kMidEngineFailed);
  // The folder now exists, so the last refusal is down to the link and not to a missing folder as
  // in the first case.
  std::filesystem::create_directories(Folder());
  ownedpath::OutsideFolder outside(device_.path() + "/outside", {"target"});
  std::filesystem::create_symlink(outside.path() + "/target", Folder() + "drive.nmea");
  EXPECT_EQ(QZMID_GenNMEAByCurRoute("/sdcard/navi/drive.nmea"), kMidEngineFailed) << "a link is never followed";
  EXPECT_TRUE(outside.Unchanged());
}

}  // namespace
