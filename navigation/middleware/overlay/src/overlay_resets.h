// The overlay words that go back to their start when a view is destroyed
// (MidIcon_ResetState): the position mark's blink, the heading icons'
// uploads, the centre mark's picture ids, the GL car mark's textures and the
// car pictures uploaded into the drawing engine's cache slots (a new view
// starts with empty slots).
#pragma once

namespace midoverlay {

void ResetAlertBlink();
void ResetMarks();
void ResetCarTextures();
void ResetCarUploads();

}  // namespace midoverlay
