// Link-seam test doubles for libguidemid's tests, never shipped: the engine
// calls the middleware makes, recorded on their way to the real engine
// ("MEK_SetParam(34,1)"), and the middleware parts not built yet
// (guidemid/mid_pending_parts.h), which record their calls and answer what
// the test scripts here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guidemid/mid_pending_parts.h"

struct MidBitmap;
struct tagMEKMAPOBJECT;

namespace midtest {

// Every call since the last Reset, in order, as "Name(arg,arg)", e.g.
// "MidView_SetScreenSize(0,640,480)" or "MEK_WRN_SetSystemParam(1,4)".
const std::vector<std::string>& Calls();
// The calls whose text starts with prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
// Clears the calls and every scripted answer.
void Reset();

// The font sizes MEK_SetFontSize was last given (empty before).
const std::vector<int32_t>& FontSizes();

// What the GL ES frame path (MidGl_PreDraw and _Draw) answers (3 unless
// scripted).
int32_t& FrameResult();

}  // namespace midtest
