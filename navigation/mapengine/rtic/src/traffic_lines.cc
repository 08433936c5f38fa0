// The traffic lines of a map view (modes 0 and 1): the links of the mesh
// blocks in view, their states, and their shapes offset to the right of
// travel and projected into the fixed line store.
#include <algorithm>
#include <new>

#include "bytes/bytes.h"
#include "comm/guarded.h"
#include "modules/guide.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/rtic.h"
#include "modules/view.h"
#include "rtic/bodies.h"
#include "rtic/line_offset.h"
#include "rtic/rtic_state.h"

namespace rtic {
namespace {

constexpr int kMinScaleLevel = 3;  // below it no lines are made
// Also the last index of kLateralOffset; BuildLines clamps higher scale levels to it.
constexpr int kMaxScaleLevel = 12;
// Lateral offset of flat-view lines by scale level (1e-6 degree).
constexpr int32_t kLateralOffset[kMaxScaleLevel + 1] = {0, 0, 0, 2800, 2000, 800, 500, 180, 100, 20, 0, 0, 0};
constexpr uint32_t kGroundLinesParam = 78;  // map parameter: 1 float lines, 2 where the 3D layer has data
constexpr intptr_t kAlwaysGround = 1, kGroundWith3DData = 2;
constexpr int kMaxRouteRoads = 200;
// VIEW_ClipPolyline is not passed this size although it fills an array of this length, so the two
// have to agree.
constexpr int kMaxClipParts = 20;
constexpr size_t kFloatsPerVertex = 3;

// The result indexes both state.linkMaps and the links of a flow item. Scale levels 3 and 4 give
// 2, levels 5 and 6 give 1, and higher ones 0.
int LinkMapLevel(int scaleLevel) {
  if (scaleLevel <= 4) return 2;
  if (scaleLevel <= 6) return 1;
  return 0;
}

// The decision comes from the main map object, not from the view being drawn, and holds for every
// line of one call.
bool UsesGroundLines() {
  const tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  if (main == nullptr || main->mode != kMekView3D) return false;
  const intptr_t setting = MAP_GetParam(kGroundLinesParam);
  return setting == kAlwaysGround || (setting == kGroundWith3DData && M3D_HasViewData(main) == 1);
}

// Loading a block and reading its links again later must use the same form, so both take it from
// here.
LinkForm FormOf(const RticState& state) {
  if (state.mode == kLinkMode) return LinkForm::kLinkState;
  return state.eightByteHeaders ? LinkForm::kLocation8 : LinkForm::kLocation12;
}

// Rounds towards minus infinity, where plain division rounds towards zero: FloorDiv(-5, 4) is -2,
// not -1. The divisor b must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The view rectangle in a block's raw units (u east of x0, v south of y0).
struct RawRect {
  // 64 bits wide, because the difference of two 32-bit world coordinates may not fit in 32.
  int64_t left, top, right, bottom;
};
RawRect RawRectOf(const tagMEKMAPOBJECT& view, const MeshBlockSlot& slot, int level) {
  // Inverts the conversion in DecodeWorldShape, where x = x0 + 4k * u and y = y0 - 3k * v. The
  // sign change makes top the smaller v. With k = 1, x0 = 1000 and worldLeft = 990, left is
  // FloorDiv(-10, 4) = -3.
  const int64_t k = LevelScale(level), x0 = slot.directory.x0, y0 = slot.directory.y0;
  return {FloorDiv(view.worldLeft - x0, 4 * k), FloorDiv(y0 - int64_t(view.worldTop), 3 * k),
          FloorDiv(view.worldRight - x0, 4 * k), FloorDiv(y0 - int64_t(view.worldBottom), 3 * k)};
}

// Mode 0 with the route-only flag: the location indexes of the current
// route's roads in view; *filter false when every link counts.
std::vector<uint16_t> RouteLocations(RticState& state, const tagMEKMAPOBJECT& view, bool* filter) {
  *filter = state.mode == kLocationMode && state.routeOnly == 1 && state.linkTable.loaded();
  std::vector<uint16_t> locations;
  if (!*filter) return locations;
  uint32_t meshes[kMaxRouteRoads];
  uint16_t roads[kMaxRouteRoads];
  // The clamp keeps the loop inside the two arrays whatever count comes back.
  const int32_t count = std::clamp(GUIDE_GetRouteRoadsInRect(meshes, roads, kMaxRouteRoads, &view), 0, kMaxRouteRoads);
  for (int32_t i = 0; i < count; ++i) {
    const int meshIndex = FindMesh(state, MeshTable::kLevel0, state.linkTable.meshes, int32_t(meshes[i]));
    if (meshIndex < 0) continue;
    const LinkTableEntry* entry = state.linkTable.Entry(size_t(meshIndex), roads[i]);
    // Several roads can belong to one location, so each index is added once. Roads that have no
    // location are passed over.
    if (entry != nullptr && entry->location != kNoNeighbour &&
        std::find(locations.begin(), locations.end(), entry->location) == locations.end())
      locations.push_back(entry->location);
  }
  return locations;
}

// Fills store.selection with slot and box indexes, not copies. They are resolved by SelectedLink
// later in the same build, so the blocks must stay in their slots until then.
void SelectViewLinks(RticState& state, const tagMEKMAPOBJECT& view, int level) {
  LineStore& store = *state.lineStore;
  store.selection.clear();
  const comm::DataFile* map = state.linkMaps[size_t(level)].get();
  if (map == nullptr) return;
  int32_t columns = 0, rows = 0, east = 0, south = 0;
  MAP_GetLevel0Grid(&columns, &rows, &east, &south);
  const ViewRect rect{view.worldLeft, view.worldTop, view.worldRight, view.worldBottom};
  const std::vector<int> slots = state.blocks.Load(*map, FormOf(state), level, ViewMeshes(level, rect, columns, rows));
  bool filter = false;
  const std::vector<uint16_t> wanted = RouteLocations(state, view, &filter);
  // An empty list means two things: with the filter on, no route road is in view and nothing is
  // drawn; with it off, every link counts.
  if (filter && wanted.empty()) return;
  for (int s : slots) {
    if (s < 0) continue;
    const MeshBlockSlot& slot = state.blocks.slot(s);
    const RawRect raw = RawRectOf(view, slot, level);
    for (size_t i = 0; i < slot.boxes.size(); ++i) {
      const LinkBox& box = slot.boxes[i];
      // Boxes that only touch the edge of the view are kept.
      if (box.maxU < raw.left || box.minU > raw.right || box.maxV < raw.top || box.minV > raw.bottom) continue;
      if (filter) {
        bytes::Reader in(slot.block.data(), slot.block.size());
        uint16_t location = 0;
        // The key is the first field of the header in every link form, so the location index can
        // be read here without decoding the link.
        if (!in.seek(size_t(box.offset)) || !in.u16le(&location)) continue;
        if (std::find(wanted.begin(), wanted.end(), location) == wanted.end()) continue;
      }
      // A box wholly in view lets BuildLines project the link without clipping it.
      const bool inside = box.minU >= raw.left && box.maxU <= raw.right && box.minV >= raw.top && box.maxV <= raw.bottom;
      store.selection.push_back({int16_t(s), uint16_t(i), inside});
      // This cap also bounds LineWriter's line limit, which must fit the lines allocated by
      // MakeLineStore.
      if (store.selection.size() >= kMaxSelectedLinks) return;
    }
  }
}

// Mode 2: the links of the level of every flow item that carry a state and
// points and whose boxes meet the view.
void SelectTpegLinks(RticState& state, const tagMEKMAPOBJECT& view, int level) {
  LineStore& store = *state.lineStore;
  store.selection.clear();
  const std::vector<FlowItem>& items = state.tpeg->items;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<FlowLink>& links = items[i].links[size_t(level)];
    // ViewLink keeps the link index in 16 bits, so links past that range are not selected.
    for (size_t k = 0; k < links.size() && k <= UINT16_MAX; ++k) {
      const FlowLink& l = links[k];
      if (l.state == kStateNone || l.link.pointCount == 0) continue;
      // These boxes are in world coordinates, where y grows northwards, so the comparisons with
      // top and bottom are the reverse of those on raw v.
      if (l.maxX < view.worldLeft || l.minX > view.worldRight || l.maxY < view.worldBottom || l.minY > view.worldTop)
        continue;
      const bool inside = l.minX >= view.worldLeft && l.maxX <= view.worldRight && l.minY >= view.worldBottom &&
                          l.maxY <= view.worldTop;
      store.selection.push_back({int16_t(i), uint16_t(k), inside});
      if (store.selection.size() >= kMaxSelectedLinks) return;
    }
  }
}

// The state a link shows; kStateNone for none.
int8_t LinkState(const RticState& state, const BlockLink& link) {
  // The key indexes a different table in each mode: the link states here, the locations below. The
  // bounds checks are needed because blocks and tables come from different files.
  if (state.mode == kLinkMode)
    return link.key < state.linkStates.links.size() ? int8_t(state.linkStates.links[link.key].state) : kStateNone;
  if (link.key >= state.locations.size()) return kStateNone;
  const Location& location = state.locations[link.key];
  return link.direction != 0 ? location.positiveState : location.negativeState;
}

// World points of a block link into store.shape, at most as many as the
// view projects at once.
bool DecodeWorldShape(LineStore& store, const MeshBlockSlot& slot, const BlockLink& link, int level) {
  // The shape buffer is shared by all links, and DecodeBlockShape appends to it. Without the
  // clear, points of the previous link would lead this one.
  store.shape.clear();
  if (!DecodeBlockShape(slot.block, link, &store.shape)) return false;
  // Points beyond the capacity are dropped from the end of the link. The limit is an even number
  // of values, so pairs stay whole.
  store.shape.resize(std::min<size_t>(store.shape.size(), 2 * size_t(kViewPointCapacity)));
  const int64_t k = LevelScale(level);
  for (size_t i = 0; i + 1 < store.shape.size(); i += 2) {
    // The raw values are replaced in place by world coordinates, with the products made in 64 bits
    // through k.
    store.shape[i] = int32_t(slot.directory.x0 + 4 * k * store.shape[i]);
    store.shape[i + 1] = int32_t(slot.directory.y0 - 3 * k * store.shape[i + 1]);
  }
  return store.shape.size() >= 4;
}

// Writes lines under one byte budget, kLineStoreBytes. Room for limit_ line headers is charged at
// the start, then the points of each line as it is added. The limit is one line per selected link
// plus kExtraLines, a reserve shared by links that clipping splits into parts. The selection must
// therefore be final before the writer is made.
class LineWriter {
 public:
  explicit LineWriter(LineStore& store) : store_(store), limit_(store.selection.size() + kExtraLines) {
    std::fill_n(store_.lines.begin(), limit_, tagMEKTRAFFICLINE{});
    store_.used = limit_ * kStoredLineBytes;
    store_.lineCount = 0;
  }
  // False once the store is full or the line count reached its limit.
  bool AddScreenLine(uint8_t roadClass, int8_t state, const int32_t* points, int count) {
    tagMEKTRAFFICLINE* line = Place(roadClass, state, count, kScreenPointBytes);
    if (line == nullptr) return false;
    // pointOffset_ is in bytes and is divided to get an element index. The line points into the
    // store itself, so its points last only until the store is filled again.
    line->points = store_.screenPoints.data() + pointOffset_ / sizeof(int32_t);
    std::copy_n(points, 2 * size_t(count), line->points);
    return Commit(count * kScreenPointBytes);
  }
  bool AddGroundLine(uint8_t roadClass, int8_t state, const float* vertices, int count) {
    tagMEKTRAFFICLINE* line = Place(roadClass, state, count, kGroundVertexBytes);
    if (line == nullptr) return false;
    line->floatPoints = store_.groundVertices.data() + pointOffset_ / sizeof(float);
    std::copy_n(vertices, kFloatsPerVertex * size_t(count), line->floatPoints);
    return Commit(count * kGroundVertexBytes);
  }

 private:
  // Reserves nothing: it fills the next line header and notes where the points go, and Commit then
  // counts both. A line that does not fit leaves the totals unchanged. Callers must stop after a
  // false result, since the line index is not checked here.
  tagMEKTRAFFICLINE* Place(uint8_t roadClass, int8_t state, int count, size_t pointBytes) {
    if (store_.used + size_t(count) * pointBytes > kLineStoreBytes) {
      return nullptr;
    }
    pointOffset_ = store_.used - limit_ * kStoredLineBytes;
    tagMEKTRAFFICLINE* line = &store_.lines[store_.lineCount];
    *line = tagMEKTRAFFICLINE{roadClass, state, int16_t(count), nullptr, nullptr};
    return line;
  }
  bool Commit(size_t bytes) {
    // Rounds up to a multiple of 4, so 10 bytes count as 12 and the next offset again falls on a
    // whole element.
    store_.used += (bytes + 3) & ~size_t(3);
    ++store_.lineCount;
    // False here still means the line was stored, only that no further one may follow. A null from
    // Place means the line was not stored.
    return store_.lineCount < limit_;
  }

  LineStore& store_;
  size_t limit_;
  size_t pointOffset_ = 0;
};

// The class, state and world shape (into store.shape) of a selected link;
// false for a link not drawn.
bool SelectedLink(RticState& state, const ViewLink& selected, int level, uint8_t* roadClass, int8_t* linkState) {
  // The shared store.shape is overwritten here, so a caller has to finish with one link before
  // asking for the next.
  LineStore& store = *state.lineStore;
  if (state.mode == kTpegMode) {
    const FlowLink& l = state.tpeg->items[size_t(selected.slot)].links[size_t(level)][selected.link];
    *roadClass = 0;
    *linkState = int8_t(l.state);
    // Limited to what the view projects at once, as in DecodeWorldShape.
    const size_t values = std::min(l.link.points.size(), 2 * size_t(kViewPointCapacity));
    store.shape.assign(l.link.points.begin(), l.link.points.begin() + std::ptrdiff_t(values));
    return store.shape.size() >= 4;
  }
  const MeshBlockSlot& slot = state.blocks.slot(selected.slot);
  BlockLink link;
  if (!ReadBlockLink(slot.block, size_t(slot.boxes[selected.link].offset), FormOf(state), &link)) return false;
  *roadClass = link.roadClass;
  *linkState = LinkState(state, link);
  // The state is tested first, so links without one are not decoded. Fewer than two points also
  // make no line.
  return *linkState != kStateNone && DecodeWorldShape(store, slot, link, level);
}

// Selects the links, then handles them one at a time: decode, offset, project or clip, and copy
// into the store. A full store ends the loop early, and the lines written so far remain.
bool BuildLines(RticState& state, const tagMEKMAPOBJECT& view, int scaleLevel, bool ground) {
  const int level = LinkMapLevel(scaleLevel);
  if (state.mode == kTpegMode) {
    SelectTpegLinks(state, view, level);
  } else {
    SelectViewLinks(state, view, level);
  }
  LineStore& store = *state.lineStore;
  LineWriter writer(store);
  // Only the upper end is clamped; RTIC_GetTrafficInfo has already turned away levels below
  // kMinScaleLevel.
  const int32_t offset = kLateralOffset[std::min(scaleLevel, kMaxScaleLevel)];
  for (const ViewLink& selected : store.selection) {
    uint8_t roadClass = 0;
    int8_t linkState = kStateNone;
    if (!SelectedLink(state, selected, level, &roadClass, &linkState)) continue;
    const int count = int(store.shape.size() / 2);
    if (ground) {
      float* vertices = nullptr;
      int32_t vertexCount = 0;
      // Ground lines are projected from the unshifted shape, without the lateral offset or
      // clipping. A result of one vertex is skipped and does not end the loop.
      VIEW_ProjectPointsF(store.shape.data(), count, &vertices, &vertexCount, &view);
      if (vertexCount > 1 && !writer.AddGroundLine(roadClass, linkState, vertices, vertexCount)) break;
      continue;
    }
    // The shift is in world units, so it has to come before projection.
    OffsetPolyline(store.shape.data(), count, offset);
    int32_t* parts = nullptr;
    int32_t partCounts[kMaxClipParts] = {};
    int partTotal = 1;
    if (selected.inside) {
      VIEW_ProjectPoints(store.shape.data(), count, &parts, &partCounts[0], &view);
    } else {
      partTotal = std::clamp(VIEW_ClipPolyline(store.shape.data(), count, &parts, partCounts, &view), 0, kMaxClipParts);
    }
    bool more = true;
    for (int p = 0; p < partTotal && more; ++p) {
      if (partCounts[p] > 1) more = writer.AddScreenLine(roadClass, linkState, parts, partCounts[p]);
      // The parts lie end to end in one array, so the pointer also moves past parts too short to
      // draw. Counts {3, 1, 4} start at values 0, 6 and 8, and the middle part is left out.
      parts += 2 * std::max(partCounts[p], 0);
    }
    if (!more) break;
  }
  return true;
}

}  // namespace

// Allocates everything once at full size, because lines keep raw pointers into the point vectors
// and a later reallocation would break them. Returns null when memory runs out, which
// RTIC_GetTrafficInfo answers with no lines.
std::unique_ptr<LineStore> MakeLineStore() {
  try {
    auto store = std::make_unique<LineStore>();
    store->lines.resize(kMaxSelectedLinks + kExtraLines);
    // Each point vector is as large as the whole budget, so any offset LineWriter accepts is
    // inside whichever one is used.
    store->screenPoints.resize(kLineStoreBytes / sizeof(int32_t));
    store->groundVertices.resize(kLineStoreBytes / sizeof(float));
    store->selection.reserve(kMaxSelectedLinks);
    store->shape.reserve(2 * (kMaxLinkPoints + 1));
    return store;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace rtic

// Rebuilds the store on each successful call and returns the number of lines. The array belongs to
// the state, so callers must not free it or keep it past the next call. When the early checks
// return 0, *lines is not written.
int RTIC_GetTrafficInfo(tagMEKTRAFFICLINE** lines, const tagMEKMAPOBJECT* mapObject) {
  rtic::RticState* state = rtic::State();
  if (state == nullptr || !state->displayOn() || !state->lineStore || mapObject == nullptr) return 0;
  // Each mode needs its own data: loaded link states, a location table with entries, or flow
  // items.
  const bool ready = state->mode == rtic::kLinkMode       ? state->linkStates.loaded()
                     : state->mode == rtic::kLocationMode ? !state->locations.empty()
                                                          : state->tpeg && !state->tpeg->items.empty();
  const int scaleLevel = VIEW_GetScaleLevel(mapObject);
  if (!ready || scaleLevel < rtic::kMinScaleLevel) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] {
    if (!rtic::BuildLines(*state, *mapObject, scaleLevel, rtic::UsesGroundLines())) return 0;
    // A caller that passes null for lines still gets the count, and the store is built all the
    // same.
    if (lines != nullptr) *lines = state->lineStore->lines.data();
    return int(state->lineStore->lineCount);
  });
}
