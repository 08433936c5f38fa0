// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // A ground drawn after a clean-up and a new start draws from the scratch
    // memory the clean-up freed.
    {"QRE_DrawGroundES", callfuzz::kHoldCall},
    // The compass's screen corner from the ends of int overflows its sums.
    {"QRE_DrawCompass3D", callfuzz::kHoldIntEnds},
    // The arrow head and the car mark's texture index from the ends of int
    // overflow their sums.
    {"QRE_DrawGuideArrow2D", callfuzz::kHoldIntEnds},
    {"QRE_DrawCarMarkES3D", callfuzz::kHoldIntEnds},
    // The 3D arrow's head is drawn with a client array an earlier call left
    // pointing at its own stack.
    {"QRE_Arrow", callfuzz::kHoldCall},
    // A label's place from far coordinates becomes a pixel past int.
    {"QRE_DrawStringES", callfuzz::kHoldIntEnds | callfuzz::kHoldRealEnds},
};

}  // namespace
