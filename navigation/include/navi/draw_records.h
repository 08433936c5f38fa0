// Records the middleware hands the drawing engine: its start-up record and the
// per-class styles. Colours are four bytes blue, green, red, alpha.
#pragma once

#include <cstdint>

struct DrawInitInfo {
  char ResPackPath[256];  // the resource pack "RESPACK.DAT"
  char FontPath[256];     // TrueType font; its folder holds the code tables
  char LogPath[256];      // debug log path; kept, never written
  int32_t GLEnable;       // non-zero: fill the GL entry table, allocate glyph tables
  int32_t Use3DRes;       // 1: the 3D resource set; 0: the 2D texture set
  int32_t Reserved;       // set to 0 by the drawing engine
};
static_assert(sizeof(DrawInitInfo) == 780, "DrawInitInfo layout");

struct DrawColour {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t alpha;
};

struct DrawLineStyle {
  uint16_t Class;  // the drawing engine writes the entry index here
  uint16_t ThinLine;
  float Width;
  DrawColour FillColour;
  DrawColour BorderColour;
};
static_assert(sizeof(DrawLineStyle) == 16, "DrawLineStyle layout");

struct DrawAreaStyle {
  uint16_t Class;
  uint16_t Kind;     // 0 not drawn as a colour group, 1 plain colour, 2 textured
  int32_t Texture1;  // -1 none
  int32_t Texture2;
  DrawColour Colour;
  int32_t Flag;
};
static_assert(sizeof(DrawAreaStyle) == 20, "DrawAreaStyle layout");

struct DrawBuildingStyle {
  uint16_t Class;
  uint16_t Kind;  // 2 textured, 0 not drawn textured
  int32_t Textures1[5];
  int32_t Textures2[5];
  DrawColour Colour1;
  DrawColour Colour2;
  int32_t Flag;
};
static_assert(sizeof(DrawBuildingStyle) == 56, "DrawBuildingStyle layout");

// ---- Styles of the flat 2D map and the records of the line, area, arrow and
// path primitives. Fields marked "not read" keep their place in the record.
// Records with pointers are laid out by the host past their first pointer.

struct DrawStrLineInfo {
  uint16_t Class;  // the drawing engine writes the entry index here
  uint16_t On;     // non-zero: drawn by the one-pixel street line pass
  float Width;     // GL line width in pixels; must be above 0 to draw
  uint16_t Colour; // RGB 5-6-5
  uint16_t Spare;
};
static_assert(sizeof(DrawStrLineInfo) == 12, "DrawStrLineInfo layout");

struct DrawStrAreaInfo {
  uint16_t Class;  // the drawing engine writes the entry index here
  uint16_t On;     // passed as 1, not read
  uint16_t FillColour;     // RGB 5-6-5
  uint16_t OutlineColour;  // RGB 5-6-5
  uint32_t Spare;
};
static_assert(sizeof(DrawStrAreaInfo) == 12, "DrawStrAreaInfo layout");

struct MapPoint2D {
  int32_t x;
  int32_t y;
};
struct MapPoint3D {
  float x;
  float y;
  float z;
};

// A road or street of the 2D map, screen pixels.
struct MapLine2D {
  int8_t Class;
  uint8_t Unread1[2];
  int8_t OnePixel;  // 1: drawn by the one-pixel pass, skipped as a road
  int32_t Unread4;
  int32_t PointCount;
  const MapPoint2D* Points;
};

// A line of the 3D line layer, world units.
struct MapLine3D {
  int8_t Class;
  int8_t LineKind;  // 0 wide only, 1 thin only, other both
  uint8_t Unread2[2];
  int32_t Unread4;
  int32_t PointCount;
  const MapPoint3D* Points;
};

// A polyline of the 2D (MapPoint2D) or 2.5D (MapPoint3D) batches.
struct MapPolyline {
  int32_t Unread0[2];
  int32_t PointCount;
  const void* Points;
};

// A triangulated 2D area or polygon.
struct MapArea2D {
  int8_t Class;
  int8_t Kind;  // 1 ordinary area
  int16_t TriangleCount;
  int32_t PointCount;
  const MapPoint2D* Points;
  const uint16_t* Triangles;  // three point indices each
};

// A triangulated 3D area, polygon or building footprint.
struct MapArea3D {
  int8_t Class;
  int8_t SubKind;  // 0 for a colour group
  int8_t Kind;     // 1 ordinary area
  uint8_t TextureVariant;
  int32_t Storeys;
  int32_t PointCount;
  int32_t TriangleCount;
  int32_t Unread16;
  float RefX;
  int32_t Unread24[4];
  float RefZ;
  int32_t Unread44;
  const MapPoint3D* Points;
  const uint16_t* Triangles;
  int32_t UnreadLast;
};

// Circles; the radius is in map units on input and the screen radius
// (radius x 100 / view scale) after drawing.
struct MapCircle2D {
  float x;
  float y;
  float Radius;
  int32_t OutlineWidth;
  DrawColour Outline;
  DrawColour Fill;
};
static_assert(sizeof(MapCircle2D) == 24, "MapCircle2D layout");
struct MapCircle3D {
  float x;
  float y;
  float z;
  float Radius;
  int32_t OutlineWidth;
  DrawColour Outline;
  DrawColour Fill;
};
static_assert(sizeof(MapCircle3D) == 28, "MapCircle3D layout");

// One shaft polyline of a guide arrow: MapPoint2D in 2D, MapPoint3D in 3D.
struct ArrowPart {
  int32_t Unread0[2];
  int32_t PointCount;
  const void* Points;
};

struct GuideArrow2D {
  int32_t HeadX;
  int32_t HeadY;
  int32_t HeadAngle;  // degrees, read as 16 bits
  int32_t PartCount;
  const ArrowPart* Parts;
  int32_t Unread[6];
};

struct GuideArrow3D {
  int32_t Unread0[3];
  int32_t PartCount2;  // read by QRE_Arrow2
  int32_t Unread4;
  float Head[3];
  int32_t HeadAngle;   // degrees
  int32_t PartCount;   // read by QRE_Arrow
  const ArrowPart* Parts;
};

struct RoutePathPart {
  uint8_t Unread0[2];
  uint8_t Flags;  // kRoutePartSecondColours selects the second colour pair
  uint8_t Unread3;
  int32_t Unread4;
  int32_t PointCount;
  const MapPoint3D* Points;
};
constexpr uint8_t kRoutePartSecondColours = 32;

struct RoutePath {
  int32_t Unread0[4];
  int32_t PartCount;
  const RoutePathPart* Parts;
};

struct TrafficLine {
  uint8_t Unread0;
  uint8_t State;  // 1 free, 2-3 slow, 4-5 congested
  int16_t PointCount;
  const MapPoint3D* Points;
};

// ---- The middleware's display record: labels, icons and marks handed to the
// text, icon and mark exports singly or in arrays 240 bytes apart. The
// drawing engine reads only the named fields; the rest is the middleware's.
struct DisplayRecord {
  int32_t Kind;          // record kind or text class (the marks read its low 16
                         // bits); merged icons: icon id, top bit = atlas icon
  uint8_t Unread4[2];
  uint16_t Hidden;       // 0 = show
  int16_t Angle;         // degrees
  uint8_t Unread10[2];
  int32_t ScreenX;       // the label character path reads the low 16 bits
  int32_t ScreenY;
  int32_t Unread20;
  uint16_t LabelStartY;
  uint8_t Unread26[2];
  float WorldX;
  float WorldY;
  float WorldZ;
  char Text[200];        // GBK, zero-terminated
};
static_assert(sizeof(DisplayRecord) == 240, "DisplayRecord layout");

// Per-class label font of QRE_Draw2DStringES2, 8 bytes an entry.
struct DrawLabelFont {
  int8_t Unread0;
  int8_t Size;        // glyph size in pixels
  int8_t CharWidth;   // measuring size
  int8_t CharHeight;  // and line step
  int16_t Unread4;
  int16_t LayoutMode;  // 2: split at spaces (Latin)
};
static_assert(sizeof(DrawLabelFont) == 8, "DrawLabelFont layout");

// ---- Screen images: rectangles of QRE_Draw2DTexEx (destination in screen
// pixels, source in image pixels), lane mark quads and direction marks.
struct ScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(ScreenRect) == 16, "ScreenRect layout");

struct LaneMarkQuad {
  int16_t sx, sy, sw, sh;  // in the lane mark sheet
  int16_t dx, dy, dw, dh;  // on screen
};
static_assert(sizeof(LaneMarkQuad) == 16, "LaneMarkQuad layout");

struct DirectionMark {
  int32_t x;
  int32_t y;
  int32_t angle;  // degrees, read as 16 bits
};
static_assert(sizeof(DirectionMark) == 12, "DirectionMark layout");

// ---- Destination markers of QRE_RendDestinationModelES, 240 bytes apart as
// the middleware lays them out; only the kind and the position are read.
struct DestinationRecord {
  uint8_t Unread0[10];
  int16_t Kind;  // 0 skipped, 5 marker B, any other marker A
  uint8_t Unread12[16];
  float X;
  float Y;
  float Z;
  uint8_t Unread40[200];
};
static_assert(sizeof(DestinationRecord) == 240, "DestinationRecord layout");
