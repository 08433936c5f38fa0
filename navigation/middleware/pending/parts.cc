// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts. What a caller
// asks to be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"
#include "mapengine/mapengine_wrn.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr int32_t kPendingGlyphSize = 20;  // the label size of a palette without one

}  // namespace

extern "C" {

int32_t MidSoft_PreDraw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidSoft_Draw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGl_PreDraw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGl_Draw(int32_t, tagMEKMAPOBJECT*) { return 3; }
void MidView_GetLabelColors(const tagMEKLABELOBJECT*, uint16_t* text, uint16_t* outline) {
  if (text != nullptr) *text = 0;
  if (outline != nullptr) *outline = 0;
}
void MidView_GetLabelFontSize(const tagMEKLABELOBJECT*, int32_t* width, int32_t* height) {
  if (width != nullptr) *width = kPendingGlyphSize;
  if (height != nullptr) *height = kPendingGlyphSize;
}

}  // extern "C"
