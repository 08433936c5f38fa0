// The map module's view objects: the label list with its placement and
// collision rules, the point display filters, the object buffer with its list
// heads, the user map layer cache, and the builders of area, line, point,
// world and arrow objects and of the junction zoom map. State lives between
// MAP_Init and MAP_Release; one thread calls the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "map/roads.h"
#include "navi/mek_icon_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

namespace mapdata {

constexpr int kLabelCapacity = 500;
constexpr size_t kObjectBufferBytes = 2048000;
constexpr size_t kZoomBufferBytes = 200000;
constexpr int kNames3DCapacity = 39;
constexpr int kNameBytes = 128;
constexpr int32_t kUserMapType = 61;
constexpr int32_t kExitLabelType = 30;
constexpr int kUserMapCacheEntries = 8;
// Map parameter 34 value of single-byte (English) texts.
constexpr int32_t kEnglishTextMode = 1;
// The country overview's data level.
constexpr int kCountryDataLevel = 3;

// Label priority styles (higher wins a collision) and the requested style of
// a map-layer point of interest.
enum LabelStyle : int32_t { kStyleNoName = 1, kStyleName = 2, kStyleLowName = 3, kStylePicture = 4, kStyleTop = 5 };
constexpr int32_t kRequestedStyleLayerPoi = 6;

// A label record (tagMEKLABEL): the label object the client receives plus the
// anchor as floats, the picture size, the box (left <= right, top <= bottom in
// the placement's own units), the name length and the style.
struct Label {
  tagMEKLABELOBJECT object{};
  float anchorX = 0, anchorY = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
  float box[4] = {};
  int32_t nameLength = 0;
  int32_t style = 0;
  // Road name characters of 3D views: the box on the ground about the view
  // centre (world units), which they are tested against each other by.
  bool onGround = false;
  float groundBox[4] = {};
};

// tagMEKLABELREQ.
struct LabelRequest {
  int32_t gap = -5;               // -5, -20 or -60 by map parameter 14
  int32_t pictureWidth = 16, pictureHeight = 16;
  int32_t textSize = 18;
  int32_t fullSize = 0;           // 1: the picture keeps its full size
  int32_t type = 0;
  int32_t summaryType = 0;        // set by MAP_AddLabel
  int32_t area[4] = {0, 0, 480, 272};
  int32_t marked = 0;
  int32_t scale = 0;
  int32_t pictureIndex = 0;       // nonzero and not -1: a 32 x 32 picture
  int32_t requestedStyle = 0;
  int32_t logo = 0;
  int32_t nameLength = 0;
  uint16_t display = 0;
  int32_t mode = 0;               // the map object's mode; 2 is 3D
  int32_t worldX = 0, worldY = 0;
  float screenX = 0, screenY = 0;
  char name[kLongNameLimit] = {};
};

struct LabelLayout {
  int lines = 0;
  int breaks[3] = {};  // unit index where each line after the first starts
  int width = 0, height = 0;
};

// A list head over the object buffer: count, bytes in use and the first entry.
struct ObjectList {
  int32_t count = 0;
  size_t used = 0;
  void* items = nullptr;
};

struct UserMapEntry {
  int32_t used = 0;
  int32_t mesh = 0;
  std::vector<tagMEKLABELOBJECT> records;
};

struct ViewObjects {
  Label labels[kLabelCapacity];
  int16_t labelCount = 0;
  std::vector<std::string> names3D;  // names placed in 3D, and along zoom lines, in this pass
  std::unique_ptr<uint8_t[]> buffer;  // kObjectBufferBytes
  size_t used = 0;
  ObjectList areas, lines, points, worldLines, worldAreas, arrows;
  std::vector<int32_t> labelSizes;
  int32_t userTypeCount = 0;
  std::vector<int32_t> userTypes;
  int32_t specialCount = 0;
  std::vector<int32_t> specialPoints;
  UserMapEntry userMaps[kUserMapCacheEntries];
  std::vector<tagMEKARROWOBJECT> pathArrows;
};

// Null before MAP_Init and after MAP_Release.
ViewObjects* ViewObjectState();
void ResetViewObjects();
void ReleaseViewObjects();

// Labels.
void MAP_ClearLabels();
void MAP_InitLabelRequest(LabelRequest* request, const tagMEKMAPOBJECT* mapObject);
int MAP_AddLabel(LabelRequest* request, int forced, const tagMEKMAPOBJECT* mapObject);
void MAP_LayoutLabelText(const LabelRequest& request, LabelLayout* layout);
int32_t MAP_GetLabelSize(int32_t type, int kind, const tagMEKMAPOBJECT* mapObject);
// Turns a text into two-byte units in place (room for 128 bytes); the length is updated.
void MAP_ToTwoByteText(char* text, int32_t* length);
// Appends a ready record (the list keeps at most 499 after an append).
void AppendLabel(const Label& label);
bool BoxesMeet(const float a[4], const float b[4], float margin);
struct ObjectArena;
// Copies the label list into a list head as label objects placed in the
// arena; 1 on success, 0 when the list is empty or the objects do not fit.
int MAP_CopyLabels(ObjectArena arena, ObjectList* list);

// Point display filters.
int MAP_IsSpecialPoi(int32_t type);
int MAP_PassesUserPoiTypes(int32_t type);
int MAP_PassesTypeMask(int32_t type, int32_t pointDrawing);
int MAP_PassesFeatureList(int32_t type);
int MAP_GetAttributeBit(uint16_t attributes, int kind);
int MAP_PassesRampRule(uint32_t roadWord, int scale);
// 1 when the placed characters [first, first + count) of the label list bend
// by at most 60 degrees from one to the next (checked from the middle out).
int MAP_IsNameStraight(const Label* labels, int first, int count);
int MAP_IsOverviewScale(const tagMEKMAPOBJECT* mapObject, int* flag);
// Heading of a screen segment in whole degrees 0-359, counter-clockwise from
// east (screen y grows downward).
int ScreenHeading(float x1, float y1, float x2, float y2);
// The logo entry of a negative type code; null when there is none.
const tagMEKLOGOTYPE* LogoEntryOf(int32_t type);

// Selection of a kind in a map object's world rectangle; hits in the module's
// hit table. 1 when a worker ran.
int MAP_SelectObjectsInView(int kind, const tagMEKMAPOBJECT* mapObject, int* hitCount, int* level, int* scale);

// Point labels.
int MAP_AddMeshPointLabels(int hitCount, const tagMEKMAPOBJECT* mapObject, int kind, bool plain);
int MAP_AddCountryPointLabels(int hitCount, const tagMEKMAPOBJECT* mapObject, int textFlag);
int MAP_AddFeatureLabel(LabelRequest* request, const tagMEKMAPOBJECT* mapObject);
// Road points for drawing: first and last, and the inner points whose detail
// nibble is 1..detail.
void MAP_ThinLinePoints(const Road& road, const uint8_t* segmentBytes, int detail, std::vector<int32_t>* out);
int MAP_SampleLineMarks(const int32_t* points, int count, int32_t length, int32_t* marks, int capacity);
// Distance (metres) from the first to the second point of a direction mark.
constexpr int32_t kMarkPairGap = 2;
// Walks a polyline of `stride` words per point (x, y first) of the given
// length and offers a pair of samples every `step` along it, the second 2
// further, none 4 or less from its end: take(segment start, segment end,
// distance along the segment, pairs kept so far) keeps the pair or not. The
// number kept, at most capacity.
template <class Take>
int WalkLineMarks(const int32_t* points, int count, int stride, int64_t length, int32_t step, int capacity,
                  Take&& take) {
  constexpr int32_t kEndMargin = 4;
  if (points == nullptr || count < 2 || step <= 0) return 0;
  int made = 0;
  int64_t walked = 0, next = step;
  for (int i = 0; i + 1 < count && made < capacity; ++i) {
    const int32_t* a = points + stride * i;
    const int32_t* b = a + stride;
    const int32_t segment = COMM_CalcRoughDistance(a[0], a[1], b[0], b[1]);
    for (; next + kMarkPairGap <= walked + segment && made < capacity; next += step) {
      if (length - next <= kEndMargin) return made;
      if (take(a, b, static_cast<int32_t>(next - walked), made)) ++made;
    }
    walked += segment;
  }
  return made;
}
int MAP_BuildWorldAreaObjects(ObjectList* list, const tagMEKMAPOBJECT* mapObject);
// The level-0 meshes (at most 2 x 2) of the view's world rectangle widened
// by 10,000 units; none at scale levels of 6 or less.
int MAP_ListViewMeshes(const tagMEKMAPOBJECT* mapObject, int32_t* meshes);
// The map layer's points of interest of the view's meshes as labels; the
// number added.
int MAP_AddMapLayerPois(const tagMEKMAPOBJECT* mapObject);
// World points (x, y pairs; turned in place by the view's rotation) to the
// ground form of the world area objects: per point x' = (centre x - x) /
// units per pixel x, y' = (y - centre y) / units per pixel y, 0. False when
// the view cannot take them.
bool MAP_ProjectPointsF(std::vector<int32_t>& points, float* out, const tagMEKMAPOBJECT* mapObject);

// User map layers.
int MAP_DrawUserMapLabels(const tagMEKMAPOBJECT* mapObject, int level);
// Parses an inflated user map block into loaded records; false on damage.
bool ParseUserMapRecords(const uint8_t* data, size_t size, std::vector<tagMEKLABELOBJECT>* records);
void FreeUserMapLayers();

// Draw objects.
// Placements in an object buffer: each starts at the next multiple of 4 (of
// `align` for records that hold pointers, 8 on a 64-bit host) and fits when it
// ends within the limit.
struct ObjectArena {
  uint8_t* base;
  size_t* used;
  size_t limit;
  // Null when the placement does not fit (nothing is taken then).
  uint8_t* Take(size_t bytes, size_t align = 4) {
    if (align < 4) align = 4;
    const size_t start = (*used + align - 1) & ~(align - 1);
    if (base == nullptr || start > limit || bytes > limit - start) return nullptr;
    *used = start + bytes;
    return base + start;
  }
};
// The module's object buffer.
ObjectArena ModuleArena();
int MAP_BuildAreaObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* mapObject);
int MAP_BuildLineObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* mapObject);
// A copy of the map object for the line objects: on a screen taller than wide
// in a 3D view below 40 degrees of pitch the far edge of the ground is moved
// a fifth of the way to the near edge (a third below 25 degrees). The map
// object itself is never changed.
tagMEKMAPOBJECT MAP_LineObjectView(const tagMEKMAPOBJECT& mapObject);
int MAP_BuildPointObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* mapObject);
int MAP_BuildWorldLineObjects(ObjectList* list, const tagMEKMAPOBJECT* mapObject);
int MAP_BuildArrowObject(ObjectList* list, const tagMEKMAPOBJECT* mapObject);

// Road names along roads (world shape points, x, y pairs).
// The detail class a road's label anchor needs in a view, 0 for no labels:
// by scale level (one more with the English texts; at level 6 straight
// labels only), or on the point path of a 3D view by its 3D level (view
// parameter 64 at 1), by the triangle setting (map parameter 78) and the
// camera.
int MAP_RoadLabelThreshold(const tagMEKMAPOBJECT* mapObject, bool pointPath, bool* straightOnly);
// pointPath: the 3D point objects' form (thresholds of their own, entries
// that must reach the 3D ground, no spacing test), else the line objects'.
int MAP_PlaceRoadNameLabels(const std::vector<int32_t>& points, const std::vector<uint16_t>& anchors,
                            const Road& road, int roadClass, const tagMEKMAPOBJECT* mapObject,
                            bool pointPath = false);
int MAP_BuildRoadLabelPoints(const tagMEKMAPOBJECT* mapObject);
// The anchors of a road record (after its name); empty when none.
std::vector<uint16_t> ReadRoadAnchors(const MeshSlot& slot, const RecordIndex& entry, const uint8_t** segmentBytes);

// Junction zoom map: centre, the zoom view's scale row and sub-step, mode and
// angle; the junction and the route's next point. 1 when lines were built.
int MAP_BuildZoomMapData(int32_t centerX, int32_t centerY, int32_t unitsPerPixel, int32_t mode, int32_t angle,
                         int32_t junctionX, int32_t junctionY, int32_t nextX, int32_t nextY, tagMEKZOOMMAP* zoom);
void MAP_FreeZoomMapData(tagMEKZOOMMAP* zoom);
int MAP_PointAlongLine(const int32_t* points, int count, int reversed, double distance, int32_t* out);
// A road name character by character along a projected line (screen x, y
// pairs) into the label list: reversed to read left to right, spaced evenly
// about the middle, none when it does not fit, meets a listed label or was
// placed along a line in this pass (the names list).
void MAP_PlaceRoadNameAlongLine(const int32_t* points, int count, const std::string& name, int type,
                                const tagMEKMAPOBJECT* mapObject);

}  // namespace mapdata
