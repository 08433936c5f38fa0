// What both point label painters share: which names are written, the label
// style of a point (the overlay's label colours and size) and the city
// shield picture above the names of cities.
#pragma once

#include <stdint.h>

#include "navi/mek_view_objects.h"

namespace midpaint {

struct LabelStyle {
  uint16_t colour;
  uint16_t outline;
  int32_t glyphWidth;
  int32_t glyphHeight;
};

// The switches the label painters read once per call.
struct LabelSwitches {
  int32_t cityPoints;   // parameter 0x419
  int32_t otherPoints;  // parameter 0x420
  int32_t largePoints;  // setting 31
  bool threeD;          // map mode 2
};

LabelSwitches ReadLabelSwitches();
// Whether the name of a point of summary type t is written.
bool Labelled(int32_t t, const LabelSwitches& switches);
LabelStyle StyleOf(const tagMEKLABELOBJECT& point);
// The label's anchor y: the point's own in map mode 2, else its label y.
inline int32_t LabelY(const tagMEKLABELOBJECT& point, bool threeD) { return threeD ? point.anchorY : point.textY; }
// The shield picture centred on x above a city's name whose last line's top
// is lastTop, from level 5 on, off map mode 2, while parameter 0x419 is 2.
void DrawCityShield(int32_t t, const LabelSwitches& switches, int32_t lastTop, int32_t x);

}  // namespace midpaint
