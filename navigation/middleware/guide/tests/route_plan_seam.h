// The engine's route plan is wrapped (journey_test.cc): a test may hand it a
// step to run once in place of the plan's start, one that throws as a plan
// whose memory ran short would.
#pragma once

#include <cstdint>

namespace guidetest {

using PlanStep = void (*)();
// The step the next plan runs first; cleared as it runs.
extern PlanStep g_nextPlanStep;
// While set, every plan answers g_planAnswer instead of the engine's.
extern bool g_scriptPlan;
extern intptr_t g_planAnswer;
// The plans asked for so far.
extern int g_planCalls;

}  // namespace guidetest
