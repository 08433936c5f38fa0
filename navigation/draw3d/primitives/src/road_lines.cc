// Roads of the 2D map: queued per class as textured strips (12-byte
// vertices: i16 x, i16 y, f32 u, f32 v) or thin GL lines (i16 x, i16 y), and
// one-pixel street lines drawn per class from the 2D render infos.
#include "draw3d/client_arrays.h"
#include "draw3d/road_lines.h"

#include <algorithm>
#include <cstddef>

#include "draw3d/engine.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/road_textures.h"
#include "draw3d/scratch.h"
#include "draw3d/tessellate.h"
#include "draw_helpers.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

// Batch kind of a bucket of thin lines; other kinds are road texture numbers.
// Apart from every road texture number, so a textured road never reads as thin.
constexpr int32_t kThinBatch = -1;
// Wider lines, or GL lines no wider than this, take textured strips.
constexpr int32_t kThinMaxWidth = 2;
constexpr float kThinMinLineRange = 2.0f;
constexpr int32_t kTexturedSlotDivisor = 384;  // a textured slot holds iBufSize / 384 vertices
constexpr int32_t kLineSlotReserve = 100;
constexpr GLsizei kStripStride = sizeof(LaneVertex2D);
constexpr size_t kTexCoordOffset = offsetof(LaneVertex2D, u);

// The one style a bucket is drawn with. Queueing a road overwrites it, so colour and width are
// those of the road queued last.
struct RoadBatchInfo {
  uint16_t colour;
  int32_t width;
  int32_t kind;
};

// The slots point into the shared scratch buffer and are not owned here. Counts are in vertices,
// not roads.
struct RoadLinePool {
  bool ready = false;
  uint8_t* slots[kRoadPoolSlots] = {};
  int32_t counts[kRoadPoolSlots] = {};
  int32_t texturedCapacity = 0;
  int32_t lineCapacity = 0;
  RoadBatchInfo batches[kRoadPoolSlots] = {};
};

RoadLinePool g_pool;

// Without a scratch buffer this leaves `ready` false, so the next road tries again.
bool BuildPool() {
  BufManager& buf = bufManager();
  if (buf.pBuf == nullptr) return false;
  // Rounded down to a multiple of 4 so that each slot keeps the buffer's alignment for the float
  // texture coordinates: 1003 bytes become 1000.
  const int32_t slotBytes = (buf.iBufSize / kRoadPoolSlots) & ~3;
  for (int i = 0; i < kRoadPoolSlots; ++i) {
    g_pool.slots[i] = buf.pBuf + size_t(i) * size_t(slotBytes);
    g_pool.counts[i] = 0;
  }
  // The smaller of a fixed share of the buffer and what a slot really holds. A buffer of 384,000
  // bytes gives 1000 vertices, or 12,000 bytes, unless the slot is shorter than that.
  g_pool.texturedCapacity = std::min(buf.iBufSize / kTexturedSlotDivisor, slotBytes / kStripStride);
  // A slot of 4000 bytes holds 1000 vertices of 4 bytes, less the reserve: 900. In a tiny slot
  // this falls to zero or below, and QueueLines then turns each road away.
  g_pool.lineCapacity = slotBytes / int32_t(sizeof(ShortVertex)) - kLineSlotReserve;
  g_pool.ready = true;
  return true;
}

LaneVertex2D* StripSlot(int b) { return reinterpret_cast<LaneVertex2D*>(g_pool.slots[b]); }
ShortVertex* LineSlot(int b) { return reinterpret_cast<ShortVertex*>(g_pool.slots[b]); }

// Relies on the caller for texturing, blending and the texture mode. Clearing the count makes the
// next road start at the front of the slot.
void DrawStrip(int b) {
  const GLESEntryTable& gl = Gl();
  GLState_BindTexture2D(RoadTexture(g_pool.batches[b].kind));
  SetColour565(g_pool.batches[b].colour);
  const ClientArrays arrays({2, GL_SHORT, kStripStride, g_pool.slots[b]},
                            {2, GL_FLOAT, kStripStride, g_pool.slots[b] + kTexCoordOffset});
  gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, g_pool.counts[b]);
  g_pool.counts[b] = 0;
}

void DrawLines(int b) {
  const GLESEntryTable& gl = Gl();
  gl.glLineWidth(float(g_pool.batches[b].width));
  SetColour565(g_pool.batches[b].colour);
  {
    const ClientArrays arrays({2, GL_SHORT, 0, g_pool.slots[b]});
    gl.glDrawArrays(GL_LINES, 0, g_pool.counts[b]);
  }
  g_pool.counts[b] = 0;
}

// Runs in the middle of queueing, when a bucket is full, so it sets the state itself instead of
// relying on the set-up in QRE_DrawRoadLine2DFlush.
void FlushStripBucket(int b) {
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetBlend(true);
  DrawStrip(b);
}

void FlushLineBucket(int b) {
  GLState_SetTexture2D(false);
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(true);
  Gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Gl().glEnable(GL_LINE_SMOOTH);
  DrawLines(b);
}

void QueueStrip(int b, const MapLine2D& road, int32_t width, uint16_t colour, int32_t texture) {
  RoadBatchInfo& batch = g_pool.batches[b];
  if (batch.kind != texture && g_pool.counts[b] > 0) return;  // the bucket is busy with another kind
  batch = {colour, width, texture};
  // Space is set aside at four vertices per point plus two, so 10 points ask for 42. The sum is
  // 64-bit so that a huge point count cannot wrap and pass the test.
  const int64_t needed = 4 * int64_t{road.PointCount} + 2;
  // With room for 1000 and 960 waiting, a road asking for 42 makes 1002, so the waiting strip is
  // drawn first and the road starts an empty bucket.
  if (g_pool.counts[b] + needed >= g_pool.texturedCapacity) {
    if (g_pool.counts[b] > 0) FlushStripBucket(b);
    g_pool.counts[b] = 0;
  }
  // A road too long even for an empty bucket is reported but still tessellated; the tessellator is
  // given the capacity along with the slot.
  if (needed >= g_pool.texturedCapacity) Diagnose("Type = %d,", b);
  // The current count goes in and the result replaces it, so the result has to be the new total,
  // not the number added.
  g_pool.counts[b] = Tess_StripPolyline2D(road.Points, road.PointCount, float(width), texture != 0,
                                          {StripSlot(b), g_pool.texturedCapacity}, g_pool.counts[b]);
}

void QueueLines(int b, const MapLine2D& road, int32_t width, uint16_t colour) {
  RoadBatchInfo& batch = g_pool.batches[b];
  if (batch.kind != kThinBatch && g_pool.counts[b] > 0) return;
  batch = {colour, width, kThinBatch};
  // Slightly more than is written: 5 points ask for 10 vertices, while their 4 segments take 8.
  const int64_t needed = 2 * int64_t{road.PointCount};
  if (g_pool.counts[b] + needed >= g_pool.lineCapacity) {
    if (g_pool.counts[b] > 0) FlushLineBucket(b);
    g_pool.counts[b] = 0;
  }
  // Unlike a strip, an oversized road is dropped here, because AppendSegments is given no capacity
  // to stop at. A single point has no segment to draw.
  if (needed >= g_pool.lineCapacity || road.PointCount < 2) return;
  AppendSegments(road.Points, road.PointCount, LineSlot(b) + g_pool.counts[b]);
  g_pool.counts[b] += 2 * (road.PointCount - 1);
}

}  // namespace

// Drops queued roads undrawn and forgets the slot pointers, so the next road carves up the scratch
// buffer as it is then.
void ResetRoadLinePool() { g_pool = RoadLinePool{}; }

int32_t QueuedRoadVertices(int32_t roadClass) {
  const int32_t b = roadClass - kFirstRoadClass;
  return b >= 0 && b < kRoadPoolSlots ? g_pool.counts[b] : 0;
}

}  // namespace draw3d

using namespace draw3d;

// The answer is 0 for a null or one-pixel road and 1 otherwise, even if nothing was queued.
// One-pixel lines belong to QRE_DrawOnePixelStrLine2D.
QRE_API int32_t QRE_DrawRoadLine2D(const MapLine2D* road, int32_t width, uint16_t colour, int32_t texture) try {
  if (road == nullptr) return 0;
  if (road->OnePixel == 1) return 0;
  if (width == 0) return 1;
  const int32_t b = road->Class - kFirstRoadClass;
  // Only buckets 0-29 are ever flushed; other classes have no bucket.
  if (b < 0 || b >= kRoadBuckets || road->Points == nullptr || road->PointCount < 1 || !GlReady()) return 1;
  if (!g_pool.ready && !BuildPool()) return 1;
  // Width 2 without a texture goes to thin lines if the driver's range exceeds 2. Width 3, texture
  // 1 or a range of just 2 each force a strip.
  if (MaxAliasedLineWidth() <= kThinMinLineRange || width > kThinMaxWidth || texture != 0) {
    QueueStrip(b, *road, width, colour, texture);
  } else {
    QueueLines(b, *road, width, colour);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawRoadLine2DFlush() try {
  if (!GlReady() || !g_pool.ready) return 1;
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetBlend(true);
  // All strips go before all thin lines, so texturing is switched once and thin roads are drawn
  // after textured ones, whatever their class.
  for (int b = 0; b < kRoadBuckets; ++b) {
    if (g_pool.counts[b] > 0 && g_pool.batches[b].kind != kThinBatch) DrawStrip(b);
  }
  GLState_SetTexture2D(false);
  Gl().glEnable(GL_LINE_SMOOTH);
  for (int b = 0; b < kRoadBuckets; ++b) {
    if (g_pool.counts[b] > 0 && g_pool.batches[b].kind == kThinBatch) DrawLines(b);
  }
  std::fill(std::begin(g_pool.batches), std::end(g_pool.batches), RoadBatchInfo{});
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawOnePixelStrLine2D(const MapLine2D* lines, int32_t count) try {
  if (lines == nullptr || count < 1 || !GlReady()) return 0;
  // Both passes below use this one test. If they chose different lines, the filling pass could
  // take more room than the counting pass had asked for.
  auto drawn = [](const MapLine2D& line) {
    const DrawStrLineInfo* info = StrLineInfo(line.Class);
    return line.OnePixel == 1 && info != nullptr && info->On != 0 && info->Width > 0 && line.Points != nullptr;
  };
  // The order matters: count the points of each class, lay out the arrays, then take room and fill
  // it.
  ClassLineArrays arrays(sizeof(ShortVertex));
  for (int32_t i = 0; i < count; ++i) {
    if (drawn(lines[i])) arrays.Count(lines[i].Class, lines[i].PointCount);
  }
  if (!arrays.Layout()) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const MapLine2D& line = lines[i];
    if (!drawn(line) || line.PointCount < 2) continue;
    // Four points make three separate segments, hence six vertices.
    auto* out = reinterpret_cast<ShortVertex*>(arrays.Take(line.Class, 2 * (line.PointCount - 1)));
    AppendSegments(line.Points, line.PointCount, out);
  }
  const GLESEntryTable& gl = Gl();
  GLState_SetDepthTest(false);
  GLState_SetTexture2D(false);
  GLState_SetBlend(true);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int32_t cls = 0; cls < kStyleClasses; ++cls) {
    const DrawStrLineInfo* info = StrLineInfo(cls);
    // The count is tested first: a class with vertices passed `drawn`, which proved that its info
    // is not null.
    if (arrays.Filled(cls) == 0 || info->On == 0) continue;
    gl.glLineWidth(info->Width);
    gl.glEnable(GL_LINE_SMOOTH);
    SetColour565(info->Colour);
    const ClientArrays pointers({2, GL_SHORT, 0, arrays.Data(cls)});
    gl.glDrawArrays(GL_LINES, 0, arrays.Filled(cls));
  }
  return 1;
} EXPORT_GUARD(0)
