// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // The compass's screen corner from the ends of int overflows its sums.
    {"QRE_DrawCompass3D", callfuzz::kHoldIntEnds},
    // The arrow head and the car mark's texture index from the ends of int
    // overflow their sums.
    {"QRE_DrawGuideArrow2D", callfuzz::kHoldIntEnds},
    {"QRE_DrawCarMarkES3D", callfuzz::kHoldIntEnds},
    // The 3D arrow's head turned by 270 - its heading from the ends of int
    // overflows.
    {"QRE_Arrow", callfuzz::kHoldIntEnds},
    // A label's place from far coordinates becomes a pixel past int.
    {"QRE_DrawStringES", callfuzz::kHoldIntEnds | callfuzz::kHoldRealEnds},
};

}  // namespace
