// While the host runs the POI module alone, the middleware's start-up only
// opens the log of the run and view creation does nothing; once the host
// stops the module, start-up runs again.
#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midlog.h"
#include "guidemid/midlog_testing.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midstartup.h"
#include "startup_fixture.h"

namespace {

using PoiStandAloneStartup = startuptest::StartupRoot;

TEST_F(PoiStandAloneStartup, StartupAndViewCreationWaitForThePoiModuleToStop) {
  ASSERT_EQ(QZMID_InitPOI(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 0);
  EXPECT_EQ(MidPoi_IsStandAlone(), 1);
  midtest::Reset();
  midlog_testing::StartNewRun();
  EXPECT_EQ(QZMID_Startup(kBase), 0);
  QLOG(nullptr, "stand-alone\n");
  EXPECT_TRUE(files_.Exists("TarvoLog.txt")) << "the run's log is opened";
  EXPECT_EQ(MidStartup_IsStarted(), 0);
  EXPECT_EQ(MidCfg_IsLoaded(), 0);
  EXPECT_TRUE(midtest::Calls().empty());
  EXPECT_EQ(QZMID_CreateView(0), 0);
  EXPECT_EQ(MidGL_GetEngineHandle(), 0);

  EXPECT_EQ(QZMID_UninitPOI(), 0);
  EXPECT_EQ(MidPoi_IsStandAlone(), 0);
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MidStartup_IsStarted(), 1);
  midlog_testing::StartNewRun();  // no later case writes under this root
}

}  // namespace
