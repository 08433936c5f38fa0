// The sizes of the two traffic icons the hit test measures taps against,
// taken from the icon pack once at start-up; and the hit lists freed when
// guidance stops.
#pragma once

namespace midguide {

void MeasureHitIcons();
void FreeHitLists();

}  // namespace midguide
