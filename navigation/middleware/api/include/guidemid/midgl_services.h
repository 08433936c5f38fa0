// What the view calls of the drawing engine's styles when it applies another
// style set or day/night half: the styles carry the theme's colours and the
// day word of the moment they are sent, so all of them go again. The
// drawing engine's side of the view (guidemid_gl) defines them; declared
// here, below both, so that the view needs nothing of gl/'s headers.
// Programs that link the view link gl/ beside it.
#pragma once

extern "C" {

// Area, line and building styles, then the day/night word the 3D scene sent
// last reset to -1 so that its next frame sends them again.
void MidGL_ApplyStyles(void);
// The styles of the plain 2D map.
void MidGL_Send2DLineStyles(void);
void MidGL_Send2DAreaStyles(void);

}  // extern "C"
