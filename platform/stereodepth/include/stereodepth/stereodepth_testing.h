// Test hooks of the stereo depth stand-in.
#pragma once

#include <string>
#include <vector>

namespace stereodepth {

// The next DisparityGen returns `result` without computing (1 or 5 for the
// failure paths; 0 computes as usual).
void ScriptResult(int result);
// The next set-up (alDE_Init_SDE_TWO) returns `result` (non-zero) and leaves
// the engine unready.
void ScriptInitResult(int result);
// The next DisparityGen waits before its first band until Release() or an
// abort, so that a test can abort a computation that is surely running.
void HoldNextComputation();
void Release();
// True while a DisparityGen runs.
bool Computing();
// The deformation cause and warp flag reported after a computation.
void ScriptDeformation(int cause, bool warped);
// Names of the calls made since the last Reset, in order.
std::vector<std::string> Calls();
// What the focus zone call received.
struct FocusZone {
  double vcm;
  int x, y, width, height;
};
FocusZone LastFocusZone();
void Reset();

}  // namespace stereodepth
