// The host view exports' tests: the real registry and view over the real map
// engine started on writer-made data, the engine's view calls recorded on
// their way in (the test links --wrap for each; see host_fixture.cc).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midview.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_modes.h"
#include "opened_view.h"
#include "registry_fixture.h"

namespace hosttest {

using Calls = std::vector<std::string>;

// The middleware parameters the view tests set and read.
inline constexpr MidParamId kMapMode = 0x400;
inline constexpr MidParamId kElevation = 0x402;
inline constexpr MidParamId kScaleLevel = 0x403;
inline constexpr MidParamId kThreeDScaleLevel = 0x404;
inline constexpr MidParamId kAnimatedZoom = 0x40e;

// The recorded engine view calls, as "Name(arg,arg)", since the last Clear.
std::vector<std::string>& ViewCalls();
// What QZMID_GetGpsInfo answers (no fix unless set).
tagQGPSINFO& Gps();
// The recorded calls whose name is one of names.
std::vector<std::string> Named(const std::vector<std::string>& names);
// Engine parameters answered in place of the engine, by id, for programs
// that wrap MEK_GetParam (engine parameter 65, whether the main map has 3D
// data, is one these maps never set).
std::map<uint32_t, intptr_t>& EngineParamAnswers();

// A started engine and an open view of frame size 480 x 272, the view
// exports' globals at their start.
class HostView : public StartedEngine {
 protected:
  void SetUp() override {
    StartedEngine::SetUp();
    view_ = std::make_unique<OpenedView>();
    MidView_ResetModeState();
    EngineParamAnswers().clear();
    record().frameBitmap->width = 480;
    record().frameBitmap->height = 272;
    ViewCalls().clear();
  }
  void TearDown() override {
    view_.reset();
    StartedEngine::TearDown();
  }
  MidViewState& record() { return view_->record(); }
  static int32_t Param(MidParamId id) {
    int32_t value = 0;
    EXPECT_EQ(QZMID_GetParam(id, &value), 0);
    return value;
  }
  static void SetParam(MidParamId id, int32_t value) { ASSERT_EQ(QZMID_SetParam(id, &value), 0); }

  std::unique_ptr<OpenedView> view_;
};

}  // namespace hosttest
