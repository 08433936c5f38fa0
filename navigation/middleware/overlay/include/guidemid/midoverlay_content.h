// Content layers both frame paths draw over the map once a frame: the icons
// of the route's guide points and of the view's element lists, the lanes of
// a zoom view, the sky and the guide-post board. Each takes the map object
// drawn (null the main map) and picks its back end from the GL flag.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// Guide point icons by element kind (setting 32 chooses the table) at the
// elements' icon positions, with the point marks of kind 3 by flag bits 0
// and 1. With the filter set only elements of that layer byte. Nothing while
// the overlays are hidden (parameter 0x417 is 1).
void MidFrame_DrawGuidePointIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHICON* elements,
                                  int32_t count, int32_t layer, int32_t filter);
// The guide point icons of the view's element list of its element channel:
// 0 and 7 the route-event path, 2 the route overview, 3 the junction
// overview.
void MidFrame_DrawElementIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The zoom view's lanes (up to eight of the view's lane string): 1, or 0 for
// a product variant, setting 13 off or no zoom view shown.
int32_t MidFrame_DrawLanes(tagMEKMAPOBJECT* mapObject, int32_t enabled);
// The sky of the 3D map.
void MidFrame_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The guide-post board of the frame's posts unless a zoom view or a junction
// picture shows, setting 10 is off or the posts are blocked: 1, or 0 without
// a frame while the overlays show.
int32_t MidFrame_DrawGuidePosts(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);

}  // extern "C"
