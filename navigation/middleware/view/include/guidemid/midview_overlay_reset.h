// When the host destroys its view (the view record itself stays).
#pragma once

extern "C" {

// The view's module state back to its start: the view-mode transition with
// the elevation angle and the handle flags, the zoom animations, the car
// information cache and car images, the texture path, the guide-post kind
// language (the next load reloads the pictures), the record's transition
// step count to 5 and its overlay marker words to -1.
void MidView_ResetOverlayState(void);

}  // extern "C"
