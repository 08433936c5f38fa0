// Layout of navi/draw_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/draw_records.h"

#include <cstddef>

static_assert(sizeof(DrawInitInfo) == 780);
static_assert(offsetof(DrawInitInfo, ResPackPath) == 0);
static_assert(offsetof(DrawInitInfo, FontPath) == 256);
static_assert(offsetof(DrawInitInfo, LogPath) == 512);
static_assert(offsetof(DrawInitInfo, GLEnable) == 768);
static_assert(offsetof(DrawInitInfo, Use3DRes) == 772);
static_assert(offsetof(DrawInitInfo, Reserved) == 776);

static_assert(sizeof(DrawColour) == 4);
static_assert(offsetof(DrawColour, blue) == 0);
static_assert(offsetof(DrawColour, green) == 1);
static_assert(offsetof(DrawColour, red) == 2);
static_assert(offsetof(DrawColour, alpha) == 3);

static_assert(sizeof(DrawLineStyle) == 16);
static_assert(offsetof(DrawLineStyle, Class) == 0);
static_assert(offsetof(DrawLineStyle, ThinLine) == 2);
static_assert(offsetof(DrawLineStyle, Width) == 4);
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
static_assert(offsetof(DrawBuildingStyle, Textures1) == 4);
static_assert(offsetof(DrawBuildingStyle, Textures2) == 24);
static_assert(offsetof(DrawBuildingStyle, Colour1) == 44);
static_assert(offsetof(DrawBuildingStyle, Colour2) == 48);
static_assert(offsetof(DrawBuildingStyle, Flag) == 52);
