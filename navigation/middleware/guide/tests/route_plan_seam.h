// The engine's route plan is wrapped (journey_test.cc): a test may hand it a
// step to run once in place of the plan's start, one that throws as a plan
// whose memory ran short would.
#pragma once

namespace guidetest {

using PlanStep = void (*)();
// The step the next plan runs first; cleared as it runs.
extern PlanStep g_nextPlanStep;

}  // namespace guidetest
