// Traffic event prompts: the spoken text of an event and the list of the
// last 50 announced event ids.
#pragma once

#include <stdint.h>

extern "C" {

// The prompt of an event: direction (ahead on the route, else by the
// event's angle off the car's heading in degrees), distance and the event's
// phrase, in the engine's language (parameter 34); empty for a kind without
// a phrase. The text stays valid until the next call.
const char* MidTmcPrompt_EventText(int32_t offHeading, int32_t distance, int32_t kind, int32_t onRoute);
// 1 when the id was announced among the last 50, else 0 (it is then kept;
// with 50 kept the oldest goes).
int32_t MidTmcPrompt_MarkAnnounced(int32_t id);
void MidTmcPrompt_Reset(void);
// The prompts of the events near the car (MidTmcPrompt_Announce speaks
// them): 0 when built or when there are no events, 2 out of memory.
int32_t MidTmcPrompt_Build(void);
// Clean-up: the prompts freed and the announced ids forgotten.
void MidTmcPrompt_Cleanup(void);

}  // extern "C"
