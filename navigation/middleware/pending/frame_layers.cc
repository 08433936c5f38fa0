// Stands in the shipped library for the frame's own layers until they are
// built: each draws nothing.
#include "guidemid/midoverlay_frame_layers.h"

extern "C" {

void MidFrame_DrawJourneyPoints(tagMEKMAPOBJECT*) {}
int32_t MidFrame_DrawPoiCallout(tagMEKMAPOBJECT*, MidBitmap*, const char*, int32_t, int32_t, MidImage*, int32_t,
                                int32_t) {
  return 0;
}
void MidFrame_DrawTextLabels(MidBitmap*, const tagMEKPATHICON*, int32_t, int32_t, int32_t) {}
void MidFrame_DrawCursor3D(tagMEKMAPOBJECT*, int32_t, int32_t) {}
void MidFrame_DrawRoadEventIcons(tagMEKMAPOBJECT*, MidBitmap*, const tagMEKPATHICON*, int32_t) {}
void MidFrame_DrawDestinationLine(tagMEKMAPOBJECT*, MidBitmap*) {}
void MidFrame_DrawCursorLine(tagMEKMAPOBJECT*, MidBitmap*) {}
void MidFrame_DrawJunctionPicture(tagMEKMAPOBJECT*, MidBitmap*) {}
void MidFrame_DrawCenterMark(tagMEKMAPOBJECT*, MidBitmap*) {}
void MidFrame_DrawCarMark(tagMEKMAPOBJECT*, MidBitmap*, int32_t, MidCarPosition) {}

}  // extern "C"
