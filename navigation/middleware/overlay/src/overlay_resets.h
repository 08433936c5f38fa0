// The overlay words that go back to their start when a view is destroyed
// (MidIcon_ResetState): the position mark's blink, the heading icons'
// uploads, the centre mark's picture ids and the GL car mark's textures.
#pragma once

namespace midoverlay {

void ResetAlertBlink();
void ResetMarks();
void ResetCarTextures();

}  // namespace midoverlay
