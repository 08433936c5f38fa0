// The overlay drawing calls that hide the frame path: a picture, a text box
// and a coloured line drawn through the drawing engine when the GL flag
// (parameter 0x1109) is set, else into the frame bitmap; the reset of the
// overlay caches; the heading step of rotated car pictures; and the car mark
// picture choice. GL pictures are placed by their centre, software pictures
// by their top-left corner. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "guidemid/midraster_types.h"
#include "guidemid/midview_startup.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_view_records.h"

// A text box, passed by value.
struct MidTextBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t flags;  // 1 left, 2 centred, 4 right, 8 vertically centred, 16 bottom
  int32_t fontWidth;
  int32_t fontHeight;
  int32_t colour;    // RGB565 in the low 16 bits
  int32_t wrapMode;  // 1 wraps at blanks
  int32_t rotation;  // degrees, software path only
};

// The overlays' records among the view's 51 picture records
// (MidView_GetImage), where the view's start-up lays them out.
enum MidOverlayImage : int32_t {
  kMidImageJunction = kMidViewImageJunction,
  kMidImageLaneSheet = kMidViewImageLaneSheet,
  kMidImageShieldFirst = kMidViewImageShieldFirst,  // twenty shield backgrounds
  kMidImageGaugeFirst = kMidViewImageGaugeFirst,    // four gauge pictures
  kMidImageCar = kMidViewImageCarFirst,
  kMidImageSecondCar = kMidViewImageCarFirst + 1,
  kMidImageCentreMark = kMidViewImageCentreMark,
};

// The car mark states of MidIcon_SelectCarMark.
enum MidCarMarkState : int32_t { kMidCarNoFix = 0, kMidCarFix = 1, kMidCarSecondSource = 2 };

extern "C" {

void MidIcon_Draw(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                  int32_t sourceY);
void MidIcon_DrawCached(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                        int32_t sourceY, uint32_t textureId, int32_t drawWidth, int32_t drawHeight);
void MidText_DrawInBox(MidBitmap* frame, const char* text, int32_t length, MidTextBox box);
void MidIcon_UpdateTexture(const MidImage* image, int32_t textureId);
// style 0 a solid wide line, other styles dashed; colour 0x00RRGGBB.
void MidIcon_DrawLine(MidBitmap* frame, const MidRasterPoint* points, int32_t count, int32_t width, uint32_t colour,
                      int32_t style);
// The GL text of the view-resource texts: draws nothing; the text's length
// (measured when length is -1).
int32_t MidText_DrawStringGles(const char* text, int32_t length, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, float lastValue);

// The overlay caches back to their start values (a view was destroyed).
void MidIcon_ResetState(void);
// The step (of `steps` per turn) of a heading in degrees clockwise from
// north, turned with the map in map modes other than 0.
int32_t MidView_HeadingToStep(int32_t heading, int32_t steps);
// Loads the car picture for the mark kind (1 the second car mark) and the
// heading step into the view's car picture; its id and state out. The
// rotation in degrees, 0 for kind 1 while the zoom view shows, -1 when the
// picture cannot be loaded.
int32_t MidIcon_SelectCarMark(tagMEKMAPOBJECT* mapObject, int32_t kind, int32_t step, uint32_t* pictureId,
                              int32_t* state);
// Whether the software car mark of kind 0 in map mode 1 comes from the second
// car picture, by the map object's browse state (guidemid/midview_browse.h),
// the GPS fix and the position source.
int32_t MidIcon_UsesSecondCarPicture(int32_t kind, int32_t mapMode, int32_t browseState, int32_t fix,
                                     int32_t source);

// Breaks an English label at blanks into up to four lines: breaks (the
// blank's index + 1) go to entries 1-3 of `breaks` (handed zeroed; 0 no
// break), the line lengths to `lengths` (three entries; a fourth line is
// counted into the third).
void MidText_BreakLines(const char* text, int32_t length, int32_t* breaks, int32_t* lengths);

// Traffic event icons. The icon of an event code, 0 for a code without one.
uint32_t MidIcon_EventIconId(uint32_t code);
// The event's icon with its anchor (region 0's right and bottom, else its
// centre) on screen (x, y): 1 drawn, 0 no icon or it cannot be loaded.
int32_t MidIcon_DrawEventAt(uint32_t code, int32_t x, int32_t y);
// The icon of a point event type 1-7 anchored on (x, y); other types nothing.
void MidIcon_DrawPointEventIcon(int32_t type, int32_t x, int32_t y);
// A point of the frame as the frame painters collect it: kind 16 is an
// event point, with its screen position and event code.
struct MidFramePoint {
  int32_t kind;
  int32_t x;
  int32_t y;
  uint32_t code;
};
// The frame's event points (kind 16), while parameters 0x1114 and 0x600 are
// both 1: codes 3 and 4 as point event icons, any other code by its event
// icon. A negative count or null list draws nothing.
void MidIcon_DrawPointEvents(const MidFramePoint* points, int32_t count);
// Event `index` of the list centred on its map position on the main map: 1
// drawn, 0 no icon, no picture or a position off the map.
int32_t MidIcon_DrawRouteEvent(const tagMEKTMCEVENT* events, int32_t index);
// The traffic events of the view's frame list, above scale level 4 while
// parameter 0x600 is set and 0x1114 is 1: those of the filter's codes (all
// without codes), in route mode only those on a road of the guide route
// (all when there is none).
void MidIcon_DrawTrafficEvents(void);

// The car's accuracy circle on a GL frame, outline in the first colour and
// filled in the second (each 32-bit value taken as bytes 2, 1, 0, 3: blue,
// green, red, alpha), around the car's world point on the 3D map and its
// screen point elsewhere: 0 drawn or a radius not above 0, -1 not drawn.
int32_t MidView_DrawCarCircle(uint32_t firstColour, uint32_t secondColour, float radius);

// Cached textures: the decoder's current picture uploaded into a drawing
// engine cache slot by kind (0 car, 1 centre mark, 2 2.5D sky, 3 second car
// mark) and released; GL path only. 1 when the slot took the picture; 0
// without a picture, off the GL path, or when the engine could not take it
// (its slot then keeps what it had).
int32_t MidTex_UploadDecoded(int32_t value, int32_t rangeStart, int32_t rangeEnd, int32_t word, int32_t x,
                             int32_t y, int32_t width, int32_t height, int32_t kind);
// The car mark (kind 0, or 1 the second car mark) of heading step
// `carIndex` at screen (x, y), on a flat map and on the 3D map (not above
// the horizon): rotated pictures in software, rotated cached textures on GL.
void MidIcon_DrawCar2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                       int32_t y);
void MidIcon_DrawCar3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                       int32_t y);

}  // extern "C"
