// Road records of a level-0 mesh slot, as the road searches read them, and
// the small pieces every search shares: index units, the box test, the feet of
// perpendiculars, the road texts and the module's road state.
//
// Road record at an index entry's offset in the expanded buffer: 20-byte head
// (byte 0 bits 0-4 class, bits 5-7 direction code read as a signed byte >> 5;
// byte 2 name length in bytes, signed; byte 3 bits 0-4 form, bits 5-7
// structure; u16 road id at 4 (0: skipped); u16 point count n at 6; byte 10
// bit 7 a flag, bits 0-6 speed / 5; u16 length at 12; u16 value at 14; i32
// country-wide id at 16), n points of i32 x, i32 y, the detail bytes, then
// name length / 2 dictionary numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/mesh_slot.h"
#include "map/rhumb_series.h"
#include "navi/mek_map_records.h"

namespace mapdata {

enum RoadDirection { kBothWays = 1, kInPointOrder = 2, kAgainstPointOrder = 3 };
enum RoadForm {
  kFormJunctionInner = 2,
  kFormConnecting = 3,
  kFormRoundabout = 4,
  kFormSlip = 6,
  kFormSlipConnecting = 8,
  kFormExit = 9,
  kFormEntrance = 10,
};
constexpr int32_t kUnboundDistance = 1000000;
constexpr int32_t kFarDistance = 500000;  // a first candidate must be nearer than this
// Metres taken off a perpendicular foot's distance where the searches favour feet.
constexpr int32_t kFootAllowance = 2;
constexpr int kRoadNameLimit = 128;
constexpr int kLongNameLimit = 200;
constexpr uint32_t kReverseMark = 0x80000000u;  // on a form word: travel against the road

struct RoadPoint {
  int32_t x, y;
};

// One road record read out of a slot; reused from record to record so that its
// point list keeps its room.
struct Road {
  int roadClass = 0;
  int direction = 0;
  uint8_t formByte = 0;
  int form = 0;
  int structure = 0;
  uint16_t id = 0;
  uint8_t byte9 = 0, byte10 = 0;
  uint16_t length = 0, value14 = 0;
  int32_t countryId = 0;
  std::vector<RoadPoint> points;
  std::vector<uint16_t> name;
};

// Reads the record of an index entry; false when it does not fit the buffer.
bool ReadRoad(const MeshSlot& slot, const RecordIndex& entry, Road* road);
// Only the head (no points, no name): for the tests that reject most roads.
bool ReadRoadHead(const MeshSlot& slot, const RecordIndex& entry, Road* road);

// A point in the slot's index units, in 32 bits: a far point stays far.
struct IndexPoint {
  int32_t u, v;
};
IndexPoint ToIndexUnits(const MeshSlot& slot, int32_t x, int32_t y);
// Whether the box widened by the margin holds the point (strict on all sides).
inline bool BoxHolds(const RecordIndex& box, IndexPoint p, int32_t marginU, int32_t marginV) {
  return box.uMin - marginU < p.u && p.u < box.uMax + marginU && box.vMin - marginV < p.v &&
         p.v < box.vMax + marginV;
}

// The perpendicular foot of p on (a, b) through COMM_FootOnSegment: true and
// the foot when it falls on the segment.
bool FootOnSegment(RoadPoint a, RoadPoint b, RoadPoint p, RoadPoint* foot);
// The same in doubles: -1 before a (or a degenerate segment), 1 beyond b, 0
// on the segment; the foot is a + t (b - a), truncated.
int MAP_ProjectOnSegment(RoadPoint a, RoadPoint b, RoadPoint p, RoadPoint* foot);
// The nearest point of a shape through MAP_ProjectOnSegment feet, starting
// from a best distance: a foot on a segment counts its distance less the
// allowance (not below 0) and wins when strictly nearer; off the segments the
// start wins when not farther than the end and nearer than the best, the end
// when nearer than both. Rough (flat) or spherical distances.
struct ShapeHit {
  RoadPoint point{};
  int32_t distance = 0;
  int segment = -1;        // the shape point starting the segment, or the end point chosen
  bool anyInside = false;  // some foot fell on a segment
};
// sphereShrink (spherical only): the east-west shrink of SphereShrinkAt for p
// and these points, or below 0 to take it from the points.
// terms (spherical only, optional): the measure from p (RhumbSeries, made for
// p's latitude) and the Mercator terms (COMM_RhumbTerm) of each point, so
// that measures need not compute them again.
struct RhumbTerms {
  const RhumbSeries* p = nullptr;
  const double* points = nullptr;
};
ShapeHit NearestByProjection(const RoadPoint* points, size_t count, RoadPoint p, int32_t start, bool rough,
                             int32_t insideAllowance, double sphereShrink = -1, const RhumbTerms* terms = nullptr);
inline ShapeHit NearestByProjection(const std::vector<RoadPoint>& points, RoadPoint p, int32_t start, bool rough,
                                    int32_t insideAllowance, double sphereShrink = -1,
                                    const RhumbTerms* terms = nullptr) {
  return NearestByProjection(points.data(), points.size(), p, start, rough, insideAllowance, sphereShrink, terms);
}
// Whether COMM_MatchHeading(a, b, direction, heading) gives the opposite's
// code or none: the segment, travelled as the direction says, is taken
// against the heading.
bool AgainstHeading(RoadPoint a, RoadPoint b, int direction, int32_t heading);
// Heading of a segment, 0-359 counter-clockwise from east, with the x step
// shortened by the cosine of the mean latitude.
int MAP_CalcSegmentHeading(RoadPoint a, RoadPoint b);
// Metres along the shape from its first point to the point at the segment
// index, then on to p; rough or spherical distances.
int32_t AlongDistance(const Road& road, int segment, RoadPoint p, bool rough);

// Texts: single-byte English under map parameter 34 = 1, else GBK.
bool EnglishTexts();
const char* UnknownRoadText();  // "No Defined Road" / GBK "未知道路"
const char* RoundaboutText();   // "Roundabout" / GBK "环岛"
constexpr const char* kNoNameText = "--";
// Copies text into a buffer of size bytes (0: nothing), cut and terminated.
void CopyText(char* out, int size, const char* text);
// The decoded name within the limit (terminated); false when the road has no
// name or it does not decode.
bool DecodeRoadName(const Road& road, char* out, int limit);
// The name, else the roundabout or unknown-road text.
void RoadNameOrDefault(const Road& road, char* out, int limit);

// The unbound record: distance 1,000,000, mesh, road id and segment -1.
const tagMEKBINDROAD& UnboundRoad();

}  // namespace mapdata

// Road type text of a form word (head byte 3, bit 31 the reverse mark) into a
// 200-byte text, only under text mode 0: 1 written, else 0.
int MAP_GetRoadTypeText(uint32_t formWord, char* out);
