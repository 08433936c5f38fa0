// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // The face engine takes the frame's width as stride - padding before it
    // refuses a padding: sizes at the ends of int overflow there.
    {"MergeHumanProcessPreviewWrapper", callfuzz::kHoldIntEnds},
};

}  // namespace
