// Link-seam test doubles for libguidemid's tests, never shipped: engine
// answers the tests script and the middleware parts not built yet
// (guidemid/mid_pending_parts.h). Each records its calls and answers from
// what the test scripts here. Engine parameters are the real engine's; the
// ones the middleware sets are recorded on their way there
// ("MEK_SetParam(34,1)").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "guidemid/mid_pending_parts.h"
#include "navi/mek_loc_records.h"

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

// Safety system parameters MEK_WRN_GetSystemParam reports when scripted here
// (by id); other ids get the real engine's answer.
std::map<int32_t, int32_t>& SafetyParams();
// The positioning storage record MEK_LOC_GetStorage reports when one is
// scripted here; otherwise the real engine's.
std::optional<tagMEKLOCSTORAGE>& LocStorage();
// The font sizes MEK_SetFontSize was last given (empty before).
const std::vector<int32_t>& FontSizes();

// What the GL ES frame path (MidGl_PreDraw and _Draw) answers (3 unless
// scripted).
int32_t& FrameResult();

}  // namespace midtest
