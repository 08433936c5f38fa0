// A point's name broken at blanks into at most three lines, by the drawing
// engine's ASCII advance widths (guidemid/midtext.h), as the map engine lays
// out the names it breaks at blanks (engine parameter 0x22 at 1).
#pragma once

#include <stdint.h>

inline constexpr int32_t kMidLabelBreakLines = 3;

extern "C" {

// Reaching a blank with an earlier blank on the line, when the line so far
// is wider than seven '0's and a blank, breaks the line at the earlier blank
// (which belongs to neither line); the third line takes the rest. The first
// byte and byte count of each line go to starts and lengths (three entries
// each); the line count, 0 for an empty or null text or null outputs.
int32_t MidView_BreakLabel(const char* text, int32_t length, int32_t* starts, int32_t* lengths);

}  // extern "C"
