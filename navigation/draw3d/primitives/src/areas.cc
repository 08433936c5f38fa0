// The area layers of the 2D and the 3D map: pre-triangulated areas grouped
// by class (two textured ground groups, a textured group for classes 41-53
// in 3D, one plain colour group per class), each group drawn in one call.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "draw3d/client_arrays.h"
#include "draw3d/engine.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/params.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/scratch.h"
#include "draw3d/tessellate.h"
#include "draw_helpers.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

// The group arrays start here in the scratch buffer.
constexpr int32_t kAreaArraysOffset = 5400;
// Three groups are fixed, which leaves room for 147 colour groups.
constexpr int kMaxGroups = kStyleClasses;
constexpr int kGroundGroup = 0;
constexpr int kSecondGroundGroup = 1;
constexpr int kBuildingAreaGroup = 2;  // 3D classes 41-53
constexpr int kFirstColourGroup = 3;
// Ids of the fixed groups. They lie outside classes 41-53, so the 2D draw loop, which tests ids
// against that range, puts these groups in its first pass.
constexpr int32_t kGroupIds[kFirstColourGroup] = {255, 254, 253};
constexpr int32_t kGroundClass = 1;
constexpr int32_t kSecondGroundClass = 17;
constexpr int32_t kTopFirstClass = 41, kTopLastClass = 53;
constexpr int32_t kOutlineFirstClass = 25, kOutlineLastClass = 40;
constexpr int32_t kAreaBuildingTexture = 37;
constexpr int32_t kTwoDGroundTexture = 1, kTwoDSecondGroundTexture = 0;
constexpr float kStart = 10000.0f;  // the first minimum of a 2D area's points
constexpr float kTexelsPerScale = 128.0f;
constexpr float kTwoDTileFactor = 10.0f, kThreeDTileFactor = 20.0f;
constexpr int8_t kOrdinaryArea = 1;

// One draw call's worth of areas. The totals come from the counting pass and size the arrays; the
// filled counters advance while records are copied in and give the next free place. The pointers
// lead into the shared scratch buffer, so the group owns no memory and its arrays last only until
// something else writes there.
struct AreaGroup {
  uint8_t* vertices = nullptr;
  uint16_t* indices = nullptr;
  int32_t vertexTotal = 0;
  int32_t indexTotal = 0;
  int32_t vertexFilled = 0;
  int32_t indexFilled = 0;
  GLuint texture = 0;
  int32_t id = 0;
};

bool InRange(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

// Group of a record by the rules both maps share; -1 for none. `colourClass`
// tells whether its class may open a colour group.
int FixedGroup(int32_t cls, int32_t kind) {
  // Kind matters for low classes: class 3 of kind 1 falls in the range here, but class 3 of kind 0
  // goes to the second ground group. Class 2 lands in the first group with either kind.
  if ((kind == kOrdinaryArea && InRange(cls, 1, 16)) || (cls == 2 && kind == 0)) return kGroundGroup;
  if ((kind == kOrdinaryArea && InRange(cls, 17, 24)) || (cls == 3 && kind == 0)) return kSecondGroundGroup;
  return -1;
}

// Sorts records into groups in a fixed order of calls: classify and Count every record, Layout
// once, then fill. Colour groups stand in the order in which their classes first appear, which is
// also the order they are drawn in.
class GroupTable {
 public:
  GroupTable() {
    for (int g = 0; g < kFirstColourGroup; ++g) groups_[g].id = kGroupIds[g];
  }
  // The colour group of a class, opened on first use.
  int ColourGroup(int32_t cls) {
    for (int g = kFirstColourGroup; g < used_; ++g) {
      if (groups_[g].id == cls) return g;
    }
    // With the table full the record gets no group and is left out; classes that already have a
    // group still find it above.
    if (used_ == kMaxGroups) return -1;
    // The group exists from here on even if Count then refuses the record; it stays empty and the
    // draw loops pass over it.
    groups_[used_].id = cls;
    return used_++;
  }
  // Counts a record into its group; false (not counted) when the group's u16
  // indices would not reach its points.
  bool Count(int g, int32_t points, int32_t triangles) {
    AreaGroup& group = groups_[g];
    // The sum is taken in 64 bits so that a huge point count cannot wrap past the limit. A refused
    // record leaves the totals as they were, so a smaller one later in the list may still fit.
    if (points < 1 || triangles < 1 || group.vertexTotal + int64_t{points} > kIndexableVertices) return false;
    group.vertexTotal += points;
    group.indexTotal += 3 * triangles;
    return true;
  }
  // DistributeMem: each group's vertices, then its indices, from 5,400 bytes
  // in, every group on 4 bytes; false (with the diagnostic) when they do not fit.
  bool Layout(size_t vertexBytes) {
    BufManager& buf = bufManager();
    int64_t offset = kAreaArraysOffset;
    for (int g = 0; g < used_; ++g) {
      AreaGroup& group = groups_[g];
      // Rounds up to the next multiple of 4. In 3D, 3 points of 20 bytes and one triangle take 60
      // + 6 bytes: from 5400 to 5466, so the next group starts at 5468.
      offset = (offset + 3) & ~int64_t{3};
      const int64_t bytes = int64_t{group.vertexTotal} * int64_t(vertexBytes) + int64_t{group.indexTotal} * 2;
      // Checked before the pointers are formed. One group that does not fit fails the whole call,
      // so nothing is drawn rather than part of the map. Even an empty group needs its start
      // inside the buffer.
      if (offset >= buf.iBufSize || offset + bytes > buf.iBufSize) {
        Diagnose("iMemOff >= bufManager.iBufSize in DistributeMem()\n");
        return false;
      }
      group.vertices = buf.pBuf + offset;
      group.indices = reinterpret_cast<uint16_t*>(buf.pBuf + offset + int64_t{group.vertexTotal} * int64_t(vertexBytes));
      offset += bytes;
    }
    return true;
  }
  AreaGroup& operator[](int g) { return groups_[g]; }
  int used() const { return used_; }

 private:
  AreaGroup groups_[kMaxGroups];
  int used_ = kFirstColourGroup;
};

// Appends an area's triangles, offset by the group's vertex count; triangles
// naming a point the area does not have are dropped.
void AppendTriangles(AreaGroup* g, const uint16_t* triangles, int32_t count, int32_t points) {
  for (int32_t t = 0; t < count; ++t) {
    const uint16_t* tri = triangles + 3 * size_t(t);
    // A dropped triangle leaves indexFilled below indexTotal, which only wastes space, since
    // drawing goes by indexFilled.
    if (tri[0] >= points || tri[1] >= points || tri[2] >= points) continue;
    // With 10 points already in the group, triangle 0, 1, 2 becomes 10, 11, 12. The sum fits 16
    // bits because Count limited the group's vertices.
    for (int k = 0; k < 3; ++k) g->indices[g->indexFilled++] = static_cast<uint16_t>(g->vertexFilled + tri[k]);
  }
}

// Map units covered by one repeat of a texture. At scale 64 and factor 20 it is 128 / 64 * 20 =
// 40, so a point 50 units from the origin gets coordinate 1.25. A scale of 0 or less gives 0,
// which TexCoord turns into coordinate 0 instead of dividing by it.
float TileSize(float factor) {
  const int32_t scale = ViewScale();
  return scale > 0 ? kTexelsPerScale / float(scale) * factor : 0.0f;
}
float TexCoord(float offset, float tile) { return tile > 0 ? offset / tile : 0.0f; }

void DrawGroup(const AreaGroup& g, GLint positionSize, GLenum positionType, GLsizei stride, bool textured) {
  if (g.vertexFilled == 0 || g.indexFilled == 0) return;
  ClientArray texCoords;
  // Texture coordinates follow the position inside each vertex: 4 bytes in after two shorts, 12
  // bytes in after three floats. A change to the vertex structs must keep this layout.
  if (textured) texCoords = {2, GL_FLOAT, stride, g.vertices + positionSize * (positionType == GL_SHORT ? 2 : 4)};
  const ClientArrays arrays({positionSize, positionType, stride, g.vertices}, texCoords);
  Gl().glDrawElements(GL_TRIANGLES, g.indexFilled, GL_UNSIGNED_SHORT, g.indices);
}

// 2D ----------------------------------------------------------------------

int Group2D(const MapArea2D& a, GroupTable* table) {
  const int fixed = FixedGroup(a.Class, a.Kind);
  if (fixed >= 0) return fixed;
  const DrawAreaStyle* style = AreaStyle(a.Class);
  // A class whose style has Kind 0 is switched off: its areas get no group and therefore no fill
  // and no outline.
  if (a.Kind == kOrdinaryArea && InRange(a.Class, 25, 84) && style != nullptr && style->Kind != 0) {
    return table->ColourGroup(a.Class);
  }
  return -1;
}

uint16_t Colour2D(const AreaGroup& g, int index) {
  // A ground group mixes many classes but is drawn in one colour, that of class 1 or class 17; a
  // colour group's id is its own class.
  const int32_t cls = index == kGroundGroup ? kGroundClass : index == kSecondGroundGroup ? kSecondGroundClass : g.id;
  const DrawStrAreaInfo* info = StrAreaInfo(cls);
  return info != nullptr ? info->FillColour : 0;
}

void Fill2D(const MapArea2D& a, int g, AreaGroup* group, float tile) {
  auto* out = reinterpret_cast<LaneVertex2D*>(group->vertices) + group->vertexFilled;
  float minX = kStart, minY = kStart;
  if (g <= kSecondGroundGroup) {
    for (int32_t i = 0; i < a.PointCount; ++i) {
      minX = std::min(minX, float(a.Points[i].x));
      minY = std::min(minY, float(a.Points[i].y));
    }
  }
  for (int32_t i = 0; i < a.PointCount; ++i) {
    const MapPoint2D& p = a.Points[i];
    const bool tiled = g <= kSecondGroundGroup;
    out[i] = {int16_t(p.x), int16_t(p.y), tiled ? TexCoord(float(p.x) - minX, tile) : 0.0f,
              tiled ? TexCoord(float(p.y) - minY, tile) : 0.0f};
  }
  // Must come before vertexFilled moves on, because the indices are offset by the count of points
  // that were there before this area.
  AppendTriangles(group, a.Triangles, a.TriangleCount, a.PointCount);
  group->vertexFilled += a.PointCount;
}

// Works in two passes like the fills: count the points per class, lay the arrays out, then take
// space and write. If the layout fails, the fills already drawn stay and only the outlines are
// missing.
void Outlines2D(const MapArea2D* areas, int32_t count, const std::vector<int>& groupOf) {
  ClassLineArrays arrays(sizeof(ShortVertex));
  // Asking for a group keeps outlines off areas that were not filled.
  auto outlined = [&](int32_t i) { return groupOf[size_t(i)] >= 0 && InRange(areas[i].Class, kOutlineFirstClass, kOutlineLastClass); };
  for (int32_t i = 0; i < count; ++i) {
    if (outlined(i)) arrays.Count(areas[i].Class, areas[i].PointCount);
  }
  if (!arrays.Layout()) return;
  for (int32_t i = 0; i < count; ++i) {
    if (!outlined(i) || areas[i].PointCount < 2) continue;
    // A line of n points has n - 1 segments with two vertices each, so 5 points take 8 vertices.
    // No room is taken for a segment from the last point to the first: the ring closes only if the
    // point list repeats its start.
    auto* out = reinterpret_cast<ShortVertex*>(arrays.Take(areas[i].Class, 2 * (areas[i].PointCount - 1)));
    AppendSegments(areas[i].Points, areas[i].PointCount, out);
  }
  Gl().glLineWidth(1.0f);
  for (int32_t cls = kOutlineFirstClass; cls <= kOutlineLastClass; ++cls) {
    if (arrays.Filled(cls) == 0) continue;
    SetColour565(StrAreaInfo(cls)->OutlineColour);
    const ClientArrays pointers({2, GL_SHORT, 0, arrays.Data(cls)});
    Gl().glDrawArrays(GL_LINES, 0, arrays.Filled(cls));
  }
}

// 3D ----------------------------------------------------------------------

int Group3D(const MapArea3D& a, GroupTable* table) {
  const int fixed = FixedGroup(a.Class, a.Kind);
  if (fixed >= 0) return fixed;
  if (a.Kind != kOrdinaryArea) return -1;
  // Tested before the style, so classes 41-53 need no style and may have any SubKind. That is why
  // the colour range below is split around them, while in 2D they are ordinary colour groups.
  if (InRange(a.Class, kTopFirstClass, kTopLastClass)) return kBuildingAreaGroup;
  const DrawAreaStyle* style = AreaStyle(a.Class);
  if (a.SubKind == 0 && (InRange(a.Class, 25, 40) || InRange(a.Class, 54, 84)) && style != nullptr &&
      style->Kind != 0) {
    return table->ColourGroup(a.Class);
  }
  return -1;
}

GLuint BuildingTexture(int32_t number) {
  return number >= 0 && number < BuildingTextureCount() ? BuildingTextureNames()[number] : 0;
}

GLuint GroundTexture(int g) {
  // With the 3D resources the texture number comes from the style of class 1 or 17; otherwise
  // fixed entries of the 2D texture set are used.
  if (InitInfo().Use3DRes == 1) return BuildingTexture(AreaStyle(g == kGroundGroup ? kGroundClass : kSecondGroundClass)->Texture1);
  return TwoDTextureNames()[g == kGroundGroup ? kTwoDGroundTexture : kTwoDSecondGroundTexture];
}

void Fill3D(const MapArea3D& a, int g, AreaGroup* group, float tile) {
  auto* out = reinterpret_cast<LaneVertex3D*>(group->vertices) + group->vertexFilled;
  // Halving the tile makes this group's texture repeat twice as often: every 20 units where the
  // ground repeats every 40.
  const float t = g == kBuildingAreaGroup ? tile / 2 : tile;
  const bool tiled = g <= kBuildingAreaGroup;
  for (int32_t i = 0; i < a.PointCount; ++i) {
    const MapPoint3D& p = a.Points[i];
    // The texture lies in the x-z plane, measured from the area's own reference point; the height
    // y does not shift it.
    out[i] = {p.x, p.y, p.z, tiled ? TexCoord(p.x - a.RefX, t) : 0.0f, tiled ? TexCoord(p.z - a.RefZ, t) : 0.0f};
  }
  AppendTriangles(group, a.Triangles, a.TriangleCount, a.PointCount);
  group->vertexFilled += a.PointCount;
}

// The group of each record of a call, kept between calls so that a frame
// does not allocate once the longest list has been seen.
std::vector<int>& GroupOfRecords() {
  // Both draw calls share this one list, so its contents hold only within a call and two calls
  // must not overlap.
  static std::vector<int> groupOf;
  return groupOf;
}

template <typename Area, typename Classify>
bool Distribute(const Area* areas, int32_t count, GroupTable* table, std::vector<int>* groupOf, size_t vertexBytes,
                Classify classify) {
  // Resets every entry, whatever the last call left, and reuses the memory already held.
  groupOf->assign(size_t(count), -1);
  for (int32_t i = 0; i < count; ++i) {
    const Area& a = areas[i];
    if (a.Points == nullptr || a.Triangles == nullptr) continue;
    const int g = classify(a, table);
    // A group is noted only for a record that was counted, so the fill loops write no more than
    // Layout reserved.
    if (g >= 0 && table->Count(g, a.PointCount, a.TriangleCount)) (*groupOf)[size_t(i)] = g;
  }
  return table->Layout(vertexBytes);
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_DrawStrArea2D(const MapArea2D* areas, int32_t count) try {
  if (areas == nullptr || count < 1 || !ScratchReady()) return 0;
  GroupTable table;
  std::vector<int>& groupOf = GroupOfRecords();
  if (!Distribute(areas, count, &table, &groupOf, sizeof(LaneVertex2D), Group2D)) return 0;
  const float tile = TileSize(kTwoDTileFactor);
  for (int32_t i = 0; i < count; ++i) {
    const int g = groupOf[size_t(i)];
    if (g >= 0) Fill2D(areas[i], g, &table[g], tile);
  }
  SetPlainFillState();
  // Later groups paint over earlier ones, so the first pass draws everything but 41-53 and the
  // second those alone.
  for (const bool top : {false, true}) {  // classes 41-53 lie on top
    for (int g = 0; g < table.used(); ++g) {
      if (InRange(table[g].id, kTopFirstClass, kTopLastClass) != top || table[g].indexFilled == 0) continue;
      SetColour565(Colour2D(table[g], g));
      DrawGroup(table[g], 2, GL_SHORT, sizeof(LaneVertex2D), false);
    }
  }
  if (Param(kParamStrArea) != 0) Outlines2D(areas, count, groupOf);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawAreaES2(const MapArea3D* areas, int32_t count) try {
  if (areas == nullptr || count < 1 || !ScratchReady()) return 0;
  GroupTable table;
  std::vector<int>& groupOf = GroupOfRecords();
  if (!Distribute(areas, count, &table, &groupOf, sizeof(LaneVertex3D), Group3D)) return 0;
  const float tile = TileSize(kThreeDTileFactor);
  for (int32_t i = 0; i < count; ++i) {
    const int g = groupOf[size_t(i)];
    if (g >= 0) Fill3D(areas[i], g, &table[g], tile);
  }
  GLState_SetBlend(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  // Without depth testing the order of the draws decides what is on top: ground, second ground,
  // plain colours, then classes 41-53.
  GLState_SetDepthTest(false);
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_REPLACE);
  for (int g : {kGroundGroup, kSecondGroundGroup}) {
    GLState_BindTexture2D(GroundTexture(g));
    DrawGroup(table[g], 3, GL_FLOAT, sizeof(LaneVertex3D), true);
  }
  GLState_SetTexture2D(false);
  for (int g = kFirstColourGroup; g < table.used(); ++g) {
    if (table[g].indexFilled == 0) continue;
    // The style cannot be null here: Group3D opens a colour group only for a class that has one.
    SetColourBytes(AreaStyle(table[g].id)->Colour);
    DrawGroup(table[g], 3, GL_FLOAT, sizeof(LaneVertex3D), false);
  }
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(BuildingTexture(kAreaBuildingTexture));
  DrawGroup(table[kBuildingAreaGroup], 3, GL_FLOAT, sizeof(LaneVertex3D), true);
  GLState_SetTexture2D(false);
  return 1;
} EXPORT_GUARD(0)
