// The 3D city scene of the GL ES frame: ground, areas, lines and green belts
// of the world objects, the route on the ground, traffic, world labels,
// fences and piers, the guide arrow, the landmark models and buildings, the
// destination model and the car, inside the 3D stage the frame opened. Only
// in map mode 2 from scale level 8 with the host's 3D-scene flag set. One
// thread draws, the one that holds the GL context.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_m3d_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"
#include "navi/view_record.h"

extern "C" {

// What the host hands the view's creation for the scene: the 3D-scene flag
// and the two label words of the world labels; and the car circle's colours
// (blue, green, red, alpha in bytes 0-3) and radius, and the map point the
// 3D cross mark stands on.
struct MidGlSceneWords {
  int32_t sceneFlag;
  int32_t labelWord;
  int32_t labelExtra;
  uint32_t circleColours[2];
  float circleRadius;
  int32_t markX;
  int32_t markY;
};
MidGlSceneWords* MidGL_SceneWords(void);

void MidGL_DrawScene3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The route's 3D segments on the ground: nothing while parameter 0x417 is
// not 0 or without a path. Setting 36 not 0 draws segment by segment (the
// passed ones first unless setting 33 hides them); otherwise outline, fill
// and passed part, the mode of each segment by its flags 0x10 and 0x40 and
// setting 37.
void MidGL_DrawRoute3D(MidBitmap* frame, const tagMEKPATHOBJECT* path);
// The guidance arrow of the main map object on the ground (map mode 2).
void MidGL_DrawGuideArrow3D(const ViewRecord* matrix);
// Landmark models of the world areas that carry one (loaded from the map
// engine's 3D object buffers when the drawing engine does not hold them),
// then the textured buildings; models out of the map are dropped.
void MidGL_DrawModels(const tagMEK3DWORLDAREA* areas, int32_t count, const ViewRecord* matrix);
// The destination marker while a route is shown.
void MidGL_DrawDestinationModel(tagMEKMAPOBJECT* mapObject, const tagMEKPATHOBJECT* path, int32_t pathCount);
// Labels of the world points in font (66, 0) with colours (66, 0), (66, 1).
void MidGL_DrawWorldLabels(const tagMEKLABELOBJECT* points, int32_t count);

}  // extern "C"
