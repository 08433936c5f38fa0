// Exports run without some of the hostile values, by name: a fault found
// there is being mended elsewhere, and the fuzzer keeps finding the others
// meanwhile. An entry goes when its mend lands.
#pragma once

#include "callfuzz/callfuzz.h"

namespace {

const callfuzz::HeldExport kHeldBack[] = {
    // The animation step a host gives the zoom exports is turned into the
    // engine's frame number unchecked (INT_MAX + 1).
    {"QZMID_ZoomIn", callfuzz::kHoldIntEnds},
    {"QZMID_ZoomOut", callfuzz::kHoldIntEnds},
    {"QZMID_MapViewZoomInEx", callfuzz::kHoldIntEnds},
    {"QZMID_MapViewZoomOutEx", callfuzz::kHoldIntEnds},
    {"QZMID_MapViewZoomTo", callfuzz::kHoldIntEnds},
    // The bus schemes an import replaces are freed while the map view still
    // draws the one it was shown (frame/compose/src/predraw.cc).
    {"QZMID_BusImportData", callfuzz::kHoldCall},
};

}  // namespace
