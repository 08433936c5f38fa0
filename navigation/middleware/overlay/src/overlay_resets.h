// The overlay words that go back to their start when a view is destroyed
// (MidIcon_ResetState): the position mark's blink, the heading icons'
// uploads and the centre mark's picture ids.
#pragma once

namespace midoverlay {

void ResetAlertBlink();
void ResetMarks();

}  // namespace midoverlay
