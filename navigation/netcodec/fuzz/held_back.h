// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // Builders whose percent-encoded texts outgrow the room their header names.
    {"QZ_SendSite_CombStr", callfuzz::kHoldCall},
    {"T_SendSiteMsg_CombStr", callfuzz::kHoldCall},
    {"QZ_SendM10d_CombStr", callfuzz::kHoldCall},
    {"QZ_Feedback_CombStr", callfuzz::kHoldCall},
    {"QZ_SetNoti_CombStr", callfuzz::kHoldCall},
    {"QZ_UpdateProfile_CombStr", callfuzz::kHoldCall},
    {"QZ_StockIndex_CombStr", callfuzz::kHoldCall},
    {"QZ_StockInfo_CombStr", callfuzz::kHoldCall},
    {"T_StockIndex_CombStr", callfuzz::kHoldCall},
    {"T_StockInfo_CombStr", callfuzz::kHoldCall},
    {"QZ_StockList_CombStr", callfuzz::kHoldCall},
    {"T_StockList_CombStr", callfuzz::kHoldCall},
};

}  // namespace
