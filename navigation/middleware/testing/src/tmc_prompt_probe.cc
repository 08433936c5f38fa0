// Records the per-fix update's call of the traffic event prompts in place of
// them (--wrap=MidTmcPrompt_Announce): the positioning tests check that the
// update reaches them, not what they speak.
#include "calls.h"
#include "guidemid/midguide_services.h"

extern "C" {

void __wrap_MidTmcPrompt_Announce(void) { midtest::RecordCall("MidTmcPrompt_Announce"); }

}  // extern "C"
