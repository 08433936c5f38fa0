// The full road and area style of the software frame: the engine's line and
// area objects drawn into a draw target (the frame bitmap) in the view's
// palette of the current scale level, with map mode 2's rounded joints and
// the canvas's dashed strokes at detailed levels. Settings are the view's,
// parameters the registry's. The frame passes the filter flag 0 (every
// record painted); another value paints only the records of the given draw
// layer. Nothing for a missing or empty list. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

// At level 1 the points of the class-39 records (in record order) give the
// box its frame is drawn around; collection stops at this many points.
inline constexpr int32_t kMidPaintFramePoints = 100;

extern "C" {

// Roads in their palette classes on the frame bitmap: class 25 first, then
// the outlines, then the inner lines.
void MidPaint_Roads(const tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count, int32_t layer,
                    int32_t filter);
// The world map's roads and borders (palette class + 151, roads + 251); the
// full road style while parameter 0x409 is 2.
void MidPaint_WorldLines(const tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count);
// Area classes 0-4 (bit 7 of the class byte asks for an outline): solid
// fills, and from level 5 on with setting 1 the view's two fill patterns for
// classes 2 and 3 (a solid fill while the view has no pattern).
void MidPaint_Areas(MidBitmap* target, const tagMEKAREAOBJECT* areas, int32_t count);
// While setting 21 is above 0: avoided roads in red (setting 19 is 1) and
// the roads under the car in class 82 (parameter 0x416 is 1, a map object
// other than the main one's slot 0, frame kind 0), last record first.
void MidPaint_RoadHighlights(const tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKLINEOBJECT* lines,
                             int32_t count);

}  // extern "C"
