// Link-seam test doubles for libguidemid's tests, never shipped: the engine
// calls the middleware makes, recorded on their way to the real engine
// ("MEK_SetParam(34,1)").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace midtest
