// Layout of navi/draw_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/draw_records.h"

#include <cstddef>

static_assert(sizeof(DrawInitInfo) == 780);
static_assert(offsetof(DrawInitInfo, ResPackPath) == 0);
static_assert(offsetof(DrawInitInfo, FontPath) == 256);
static_assert(offsetof(DrawInitInfo, LogPath) == 512);
// Three paths of 256 bytes each fill the first 768 bytes, so a path has at most 255 characters and
// a terminator. Three four-byte fields bring the size to 780.
static_assert(offsetof(DrawInitInfo, GLEnable) == 768);
static_assert(offsetof(DrawInitInfo, Use3DRes) == 772);
static_assert(offsetof(DrawInitInfo, Reserved) == 776);

static_assert(sizeof(DrawColour) == 4);
// The bytes stand in the order blue, green, red, alpha. Read as one 32-bit number on a
// little-endian host, alpha is the top byte: blue 0x56, green 0x34, red 0x12 and alpha 0xFF give
// 0xFF123456.
static_assert(offsetof(DrawColour, blue) == 0);
static_assert(offsetof(DrawColour, green) == 1);
static_assert(offsetof(DrawColour, red) == 2);
static_assert(offsetof(DrawColour, alpha) == 3);

static_assert(sizeof(DrawLineStyle) == 16);
static_assert(offsetof(DrawLineStyle, Class) == 0);
static_assert(offsetof(DrawLineStyle, ThinLine) == 2);
static_assert(offsetof(DrawLineStyle, Width) == 4);
// Each colour takes four bytes, the size of DrawColour, and the second one ends the record at 16.
static_assert(offsetof(DrawLineStyle, FillColour) == 8);
static_assert(offsetof(DrawLineStyle, BorderColour) == 12);

static_assert(sizeof(DrawAreaStyle) == 20);
static_assert(offsetof(DrawAreaStyle, Class) == 0);
static_assert(offsetof(DrawAreaStyle, Kind) == 2);
static_assert(offsetof(DrawAreaStyle, Texture1) == 4);
static_assert(offsetof(DrawAreaStyle, Texture2) == 8);
static_assert(offsetof(DrawAreaStyle, Colour) == 12);
static_assert(offsetof(DrawAreaStyle, Flag) == 16);

static_assert(sizeof(DrawBuildingStyle) == 56);
static_assert(offsetof(DrawBuildingStyle, Class) == 0);
static_assert(offsetof(DrawBuildingStyle, Kind) == 2);
// Each texture group has 20 bytes (4 to 24 and 24 to 44), five times the four bytes that one
// texture takes in DrawAreaStyle.
static_assert(offsetof(DrawBuildingStyle, Textures1) == 4);
static_assert(offsetof(DrawBuildingStyle, Textures2) == 24);
static_assert(offsetof(DrawBuildingStyle, Colour1) == 44);
static_assert(offsetof(DrawBuildingStyle, Colour2) == 48);
static_assert(offsetof(DrawBuildingStyle, Flag) == 52);

static_assert(sizeof(DrawStrLineInfo) == 12);
static_assert(offsetof(DrawStrLineInfo, On) == 2);
static_assert(offsetof(DrawStrLineInfo, Width) == 4);
// The colour has only two bytes here, as Spare follows at 10. A four-byte DrawColour does not fit
// and has to be converted first.
static_assert(offsetof(DrawStrLineInfo, Colour) == 8);
static_assert(offsetof(DrawStrLineInfo, Spare) == 10);
static_assert(sizeof(DrawStrAreaInfo) == 12);
static_assert(offsetof(DrawStrAreaInfo, On) == 2);
// Both colours are two bytes wide as well, at 4 and 6.
static_assert(offsetof(DrawStrAreaInfo, FillColour) == 4);
static_assert(offsetof(DrawStrAreaInfo, OutlineColour) == 6);
static_assert(offsetof(DrawStrAreaInfo, Spare) == 8);

static_assert(sizeof(MapPoint2D) == 8);
static_assert(sizeof(MapPoint3D) == 12);
static_assert(offsetof(MapLine2D, OnePixel) == 3);
static_assert(offsetof(MapLine2D, PointCount) == 8);
static_assert(offsetof(MapLine3D, LineKind) == 1);
static_assert(offsetof(MapLine3D, PointCount) == 8);
static_assert(offsetof(MapPolyline, PointCount) == 8);
static_assert(offsetof(MapArea2D, TriangleCount) == 2);
static_assert(offsetof(MapArea2D, PointCount) == 4);
// Points starts at 8 in the flat area but at 48 in MapArea3D, whose reference values come in
// between, so code for one cannot read the other through a cast.
static_assert(offsetof(MapArea2D, Points) == 8);
static_assert(offsetof(MapArea3D, Kind) == 2);
static_assert(offsetof(MapArea3D, TextureVariant) == 3);
static_assert(offsetof(MapArea3D, PointCount) == 8);
static_assert(offsetof(MapArea3D, TriangleCount) == 12);
static_assert(offsetof(MapArea3D, RefX) == 20);
static_assert(offsetof(MapArea3D, RefZ) == 40);
static_assert(offsetof(MapArea3D, Points) == 48);
// The radius follows eight bytes, the size of a MapPoint2D. In MapCircle3D it follows twelve, the
// size of a MapPoint3D, and the fields behind it move accordingly.
static_assert(offsetof(MapCircle2D, Radius) == 8);
static_assert(offsetof(MapCircle2D, Outline) == 16);
static_assert(offsetof(MapCircle3D, Radius) == 12);
static_assert(offsetof(MapCircle3D, Fill) == 24);
static_assert(offsetof(ArrowPart, PointCount) == 8);
static_assert(offsetof(GuideArrow2D, HeadAngle) == 8);
static_assert(offsetof(GuideArrow2D, PartCount) == 12);
static_assert(offsetof(GuideArrow2D, Parts) == 16);
static_assert(offsetof(GuideArrow3D, PartCount2) == 12);
static_assert(offsetof(GuideArrow3D, Head) == 20);
// Head takes the twelve bytes from 20 to 32, as large as one MapPoint3D. PartCount2 at 12 and
// PartCount at 36 are separate fields, so take care which one goes with Parts at 40.
static_assert(offsetof(GuideArrow3D, HeadAngle) == 32);
static_assert(offsetof(GuideArrow3D, PartCount) == 36);
static_assert(offsetof(GuideArrow3D, Parts) == 40);
static_assert(offsetof(RoutePathPart, Flags) == 2);
static_assert(offsetof(RoutePathPart, PointCount) == 8);
static_assert(offsetof(RoutePath, PartCount) == 16);
static_assert(offsetof(TrafficLine, State) == 1);
static_assert(offsetof(TrafficLine, PointCount) == 2);

// The size equals that of DestinationRecord, and the three world coordinates stand at 28, 32 and
// 36 in both. Keep these offsets in step when either record changes.
static_assert(sizeof(DisplayRecord) == 240);
static_assert(offsetof(DisplayRecord, Kind) == 0);
static_assert(offsetof(DisplayRecord, Hidden) == 6);
static_assert(offsetof(DisplayRecord, Angle) == 8);
static_assert(offsetof(DisplayRecord, ScreenX) == 12);
static_assert(offsetof(DisplayRecord, ScreenY) == 16);
static_assert(offsetof(DisplayRecord, LabelStartY) == 24);
static_assert(offsetof(DisplayRecord, WorldX) == 28);
static_assert(offsetof(DisplayRecord, WorldY) == 32);
static_assert(offsetof(DisplayRecord, WorldZ) == 36);
// The text has 240 - 40 = 200 bytes, terminator included.
static_assert(offsetof(DisplayRecord, Text) == 40);
static_assert(sizeof(DrawLabelFont) == 8);
// Size, CharWidth and CharHeight are one byte each, so none of them can exceed 255.
static_assert(offsetof(DrawLabelFont, Size) == 1);
static_assert(offsetof(DrawLabelFont, CharWidth) == 2);
static_assert(offsetof(DrawLabelFont, CharHeight) == 3);
static_assert(offsetof(DrawLabelFont, LayoutMode) == 6);
// right comes behind two four-byte members, as it does in tagQRECT.
static_assert(offsetof(ScreenRect, right) == 8);
static_assert(offsetof(LaneMarkQuad, dx) == 8);
static_assert(offsetof(LaneMarkQuad, dh) == 14);
static_assert(offsetof(DirectionMark, angle) == 8);
static_assert(sizeof(DestinationRecord) == 240);
// Kind stands at 10 here but at 0 in DisplayRecord. Equal sizes do not make the two
// interchangeable: the type of the record must be known before Kind is read.
static_assert(offsetof(DestinationRecord, Kind) == 10);
static_assert(offsetof(DestinationRecord, X) == 28);
static_assert(offsetof(DestinationRecord, Y) == 32);
static_assert(offsetof(DestinationRecord, Z) == 36);
