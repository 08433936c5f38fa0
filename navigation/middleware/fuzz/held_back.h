// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // The bus schemes an import replaces are freed while the map view still
    // draws the one it was shown (frame/compose/src/predraw.cc).
    {"QZMID_BusImportData", callfuzz::kHoldCall},
};

}  // namespace
