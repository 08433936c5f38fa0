#include "map/roads.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/geometry.h"
#include "map/mesh_block_layout.h"
#include "map/road_meshes.h"
#include "map/road_shapes.h"
#include "modules/poi.h"

namespace mapdata {
namespace {

constexpr size_t kHeadBytes = meshlayout::kLineHeadBytes;
constexpr intptr_t kEnglishMode = 1;
constexpr int kIndexStepX = 4, kIndexStepY = 3;

void ReadHeadFields(const uint8_t* h, Road* road) {
  namespace ml = meshlayout;
  const auto u16At = [h](size_t at) { return static_cast<uint16_t>(h[at] | h[at + 1] << 8); };
  road->roadClass = h[ml::kLineClassAt] & ml::kLineLowBits;
  road->direction = static_cast<int8_t>(h[ml::kLineClassAt]) >> ml::kLineHighShift;
  road->formByte = h[ml::kLineFormAt];
  road->form = h[ml::kLineFormAt] & ml::kLineLowBits;
  road->structure = h[ml::kLineFormAt] >> ml::kLineHighShift;
  road->id = u16At(ml::kLineRoadIdAt);
  road->byte9 = h[ml::kLineEncodingAt];
  road->byte10 = h[ml::kLineSpeedAt];
  road->length = u16At(ml::kLineLengthAt);
  road->value14 = u16At(ml::kLineValueAt);
  const size_t c = ml::kLineCountryIdAt;
  road->countryId = static_cast<int32_t>(uint32_t(h[c]) | uint32_t(h[c + 1]) << 8 | uint32_t(h[c + 2]) << 16 |
                                         uint32_t(h[c + 3]) << 24);
}

}  // namespace

bool ReadRoadHead(const MeshSlot& slot, const RecordIndex& entry, Road* road) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  const uint8_t* head;
  if (!in.seek(entry.offset) || !in.bytes(kHeadBytes, &head)) return false;
  ReadHeadFields(head, road);
  return true;
}

bool ReadRoad(const MeshSlot& slot, const RecordIndex& entry, Road* road) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  const uint8_t* head;
  if (!in.seek(entry.offset) || !in.bytes(kHeadBytes, &head)) return false;
  ReadHeadFields(head, road);
  const int nameLength = static_cast<int8_t>(head[meshlayout::kLineNameLengthAt]);
  const size_t n = size_t(head[meshlayout::kLinePointCountAt] | head[meshlayout::kLinePointCountAt + 1] << 8);
  if (n > in.remaining() / meshlayout::kExpandedPointBytes) return false;
  road->points.resize(n);
  for (RoadPoint& p : road->points) {
    in.i32le(&p.x);
    in.i32le(&p.y);
  }
  road->name.clear();
  if (nameLength > 0 && in.skip(n > 2 ? (n - 1) / 2 : 0)) {
    road->name.resize(size_t(nameLength / 2));
    for (uint16_t& number : road->name) {
      if (!in.u16le(&number)) return false;
    }
  }
  return true;
}

IndexPoint ToIndexUnits(const MeshSlot& slot, int32_t x, int32_t y) {
  return {static_cast<int32_t>((int64_t(x) - slot.index.originX) / kIndexStepX),
          static_cast<int32_t>((int64_t(slot.index.originY) - y) / kIndexStepY)};
}

bool FootOnSegment(RoadPoint a, RoadPoint b, RoadPoint p, RoadPoint* foot) {
  *foot = p;
  return COMM_FootOnSegment(a.x, a.y, b.x, b.y, &foot->x, &foot->y) != kNoFootOnSegment;
}

int MAP_ProjectOnSegment(RoadPoint a, RoadPoint b, RoadPoint p, RoadPoint* foot) {
  constexpr double kTinySquare = 1e-6;
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double square = dx * dx + dy * dy;
  *foot = a;
  if ((a.x == b.x && a.y == b.y) || square < kTinySquare) return -1;
  const double t = (dx * (double(p.x) - a.x) + dy * (double(p.y) - a.y)) / square;
  *foot = {static_cast<int32_t>(a.x + t * dx), static_cast<int32_t>(a.y + t * dy)};
  if (t <= 0) return -1;
  return t > 1 ? 1 : 0;
}

namespace {

// NearestByProjection for one measure, made for each (rough, spherical, or
// spherical with kept terms) so that no measure asks which it is.
template <bool rough, bool withTerms>
ShapeHit NearestOnShape(const RoadPoint* points, size_t count, RoadPoint p, int32_t start, int32_t insideAllowance,
                        double sphereShrink, const RhumbTerms* terms) {
  // q is the shape point k, or a foot (k == SIZE_MAX).
  const auto distance = [&](RoadPoint q, size_t k) {
    if constexpr (rough) {
      return COMM_CalcRoughDistance(p.x, p.y, q.x, q.y);
    } else if constexpr (!withTerms) {
      return COMM_CalcDistance(p.x, p.y, q.x, q.y);
    } else {
      return terms->p->Distance(p.x, p.y, q.x, q.y,
                                [&] { return k != SIZE_MAX ? terms->points[k] : COMM_RhumbTerm(q.y); });
    }
  };
  ShapeHit best;
  best.distance = start;
  // Spherical measures: a segment, foot or end whose box is already too far
  // is not measured (an end so passed over counts as farther than any).
  double shrink = sphereShrink;
  if (!rough && shrink < 0) {
    double farthest = std::abs(double(p.y));
    for (size_t k = 0; k < count; ++k) farthest = std::max(farthest, std::abs(double(points[k].y)) + 1);
    shrink = LatitudeShrink(farthest * kRadiansPerUnit);
  }
  // A foot or end is weighed before its measure only for the logarithm's
  // measure: the series' costs about what the bound would save.
  constexpr bool weighPoints = !rough && !withTerms;
  const auto notBelow = [&](RoadPoint q, int64_t limit) {
    return weighPoints && SphereNotBelow(PointBox{q.x, q.x, q.y, q.y}, p, shrink, limit);
  };
  constexpr int32_t kPassedOver = INT32_MAX;
  // The measure of the last segment's end (or kPassedOver: not below the best
  // of then), kept for the next segment's start.
  int32_t carried = 0;
  size_t carriedAt = SIZE_MAX;
  // An end's measure, or kPassedOver when it cannot come below the limit.
  const auto endDistance = [&](size_t k, int64_t limit) {
    if (k == carriedAt) return carried;
    const RoadPoint q = points[k];
    if (notBelow(q, limit)) return kPassedOver;
    return distance(q, k);
  };
  for (size_t i = 0; i + 1 < count; ++i) {
    const RoadPoint a = points[i], b = points[i + 1];
    // A segment too far is not projected either once some foot fell inside.
    const bool tooFar =
        !rough && SphereNotBelow(PointBox{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)},
                                 p, shrink, int64_t{best.distance} + insideAllowance);
    if (tooFar && best.anyInside) continue;
    RoadPoint foot;
    const int side = MAP_ProjectOnSegment(a, b, p, &foot);
    const bool inside = side == 0;
    best.anyInside = best.anyInside || inside;
    if (tooFar) continue;
    if (inside) {
      if (notBelow(foot, int64_t{best.distance} + insideAllowance)) continue;
      const int32_t d = std::max(distance(foot, SIZE_MAX) - insideAllowance, 0);
      if (d < best.distance) {
        best.point = foot;
        best.distance = d;
        best.segment = static_cast<int>(i);
      }
      continue;
    }
    // Spherical: the end the foot falls beyond (nearer in coordinate units)
    // is measured first unless the start's measure is kept, the other only
    // when it could still win (the start wins a tie); one passed over counts
    // as farther than any.
    const int64_t bestNow = best.distance;
    const bool endFirst = !rough && carriedAt != i && side > 0;
    const int32_t first = endDistance(endFirst ? i + 1 : i, bestNow);
    const int64_t limit = rough ? bestNow : std::min(int64_t{first} + (endFirst ? 1 : 0), bestNow);
    const int32_t second = endDistance(endFirst ? i : i + 1, limit);
    const int32_t da = endFirst ? second : first, db = endFirst ? first : second;
    carried = db;
    carriedAt = endFirst || db != kPassedOver || limit == bestNow ? i + 1 : SIZE_MAX;
    if (da <= db && da < best.distance) {
      best.point = a;
      best.distance = da;
      best.segment = static_cast<int>(i);
    } else if (db < best.distance && db < da) {
      best.point = b;
      best.distance = db;
      best.segment = static_cast<int>(i + 1);
    }
  }
  return best;
}

}  // namespace

ShapeHit NearestByProjection(const RoadPoint* points, size_t count, RoadPoint p, int32_t start, bool rough,
                             int32_t insideAllowance, double sphereShrink, const RhumbTerms* terms) {
  if (rough) return NearestOnShape<true, false>(points, count, p, start, insideAllowance, sphereShrink, nullptr);
  if (terms == nullptr) return NearestOnShape<false, false>(points, count, p, start, insideAllowance, sphereShrink, nullptr);
  return NearestOnShape<false, true>(points, count, p, start, insideAllowance, sphereShrink, terms);
}

// Whether the heading match calls the segment travelled against the heading:
// COMM_MatchHeading's code is the opposite's or none. For headings of whole
// degrees from -1 to 359 that is the way of travel more than a quarter turn
// off the heading, which the sign of a dot product tells; only within a hair
// of the quarter turn (the match's own degrees are a little stretched) is the
// arc cosine asked.
bool AgainstHeading(RoadPoint a, RoadPoint b, int direction, int32_t heading) {
  constexpr int kOppositeMatch = 50;
  constexpr int kFirst = -1, kLast = 359;
  constexpr double kNearQuarterTurn = 1e-6;  // cosine
  const int16_t ref = static_cast<int16_t>(heading);
  if (ref >= kFirst && ref <= kLast) {
    static const auto* const units = [] {
      static double table[kLast - kFirst + 1][2];
      for (int d = kFirst; d <= kLast; ++d) {
        const double radians = d / 180.0 * 3.14159265358979323846;
        table[d - kFirst][0] = std::cos(radians);
        table[d - kFirst][1] = std::sin(radians);
      }
      return table;
    }();
    const bool forward = direction == kBothWays || direction == kInPointOrder;
    const double vx = forward ? double(b.x) - a.x : double(a.x) - b.x;
    const double vy = forward ? double(b.y) - a.y : double(a.y) - b.y;
    if (vx == 0 && vy == 0) return false;
    const double cosine = (vx * units[ref - kFirst][0] + vy * units[ref - kFirst][1]) / std::sqrt(vx * vx + vy * vy);
    if (std::fabs(cosine) > kNearQuarterTurn) return cosine < 0;
  }
  const int match = COMM_MatchHeading(a.x, a.y, b.x, b.y, direction, ref);
  return match >= kOppositeMatch || match == -1;
}

int MAP_CalcSegmentHeading(RoadPoint a, RoadPoint b) {
  constexpr double kTinyLength = 1e-5, kPi = 3.14159, kFullTurn = 6.28318, kHalfPi = kPi / 2;
  const double meanLatitude = (double(a.y) + b.y) / 2 * kRadiansPerUnit;
  const double dx = (double(b.x) - a.x) * std::cos(meanLatitude), dy = double(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  double angle = length < kTinyLength ? kHalfPi : std::acos(dx / length);
  if (dy < 0) angle = kFullTurn - angle;
  return static_cast<int16_t>(angle * 180 / kPi);
}

int32_t AlongDistance(const Road& road, int segment, RoadPoint p, bool rough) {
  auto distance = rough ? COMM_CalcRoughDistance : COMM_CalcDistance;
  int32_t sum = 0;
  for (int i = 0; i < segment; ++i) {
    sum += distance(road.points[size_t(i)].x, road.points[size_t(i)].y, road.points[size_t(i) + 1].x,
                    road.points[size_t(i) + 1].y);
  }
  const RoadPoint start = road.points[size_t(segment)];
  return sum + distance(start.x, start.y, p.x, p.y);
}

bool EnglishTexts() { return MapTextMode() == kEnglishMode; }
const char* UnknownRoadText() { return EnglishTexts() ? "No Defined Road" : "\xCE\xB4\xD6\xAA\xB5\xC0\xC2\xB7"; }
const char* RoundaboutText() { return EnglishTexts() ? "Roundabout" : "\xBB\xB7\xB5\xBA"; }

void CopyText(char* out, int size, const char* text) {
  constexpr unsigned char kFirstLeadByte = 0x81;
  if (out == nullptr || size <= 0) return;
  // Whole characters only: a GBK lead byte takes its trail byte along.
  size_t n = 0;
  const size_t length = std::strlen(text);
  while (n < length) {
    const size_t width = static_cast<unsigned char>(text[n]) >= kFirstLeadByte && n + 1 < length ? 2 : 1;
    if (n + width > size_t(size) - 1) break;
    n += width;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

bool DecodeRoadName(const Road& road, char* out, int limit) {
  if (limit <= 0) return false;
  out[0] = '\0';
  if (road.name.empty()) return false;
  return POI_GetTextByIndex(road.name.data(), static_cast<int>(road.name.size()), out, limit) > 0;
}

void RoadNameOrDefault(const Road& road, char* out, int limit) {
  if (DecodeRoadName(road, out, limit)) return;
  CopyText(out, limit, road.form == kFormRoundabout ? RoundaboutText() : UnknownRoadText());
}

SearchBox BoxAround(int32_t x, int32_t y, int64_t halfWidth, int64_t halfHeight) {
  auto fit = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {fit(int64_t(x) - halfWidth), fit(int64_t(y) + halfHeight), fit(int64_t(x) + halfWidth),
          fit(int64_t(y) - halfHeight)};
}

const tagMEKBINDROAD& UnboundRoad() {
  static const tagMEKBINDROAD unbound = [] {
    tagMEKBINDROAD r{};
    r.meshNo = -1;
    r.roadId = -1;
    r.segmentIndex = -1;
    r.distance = kUnboundDistance;
    return r;
  }();
  return unbound;
}

}  // namespace mapdata

namespace {

const char* const kFormTexts[32] = {
    nullptr,
    "\xC9\xCF\xCF\xC2\xCF\xDF\xB7\xD6\xC0\xEB",  // 1 divided carriageway
    "\xBD\xBB\xB2\xE6\xC4\xDA\xB2\xBF\xB5\xE3",  // 2 junction inner link
    "\xC1\xAC\xBD\xD3\xCF\xDF",                  // 3 connecting link
    "\xBB\xB7\xB5\xBA",                          // 4 roundabout
    "\xB7\xFE\xCE\xF1\xC7\xF8",                  // 5 service area
    "\xD2\xFD\xC2\xB7",                          // 6 slip road
    "\xB8\xA8\xC2\xB7",                          // 7 side road
    "\xD2\xFD\xC2\xB7\x2B\xC1\xAC\xBD\xD3\xCF\xDF",  // 8 slip road + connecting link
    "\xB3\xF6\xBF\xDA",                          // 9 exit
    "\xC8\xEB\xBF\xDA",                          // 10 entrance
    "\xD3\xD2\xD7\xAA\xB5\xC0",                  // 11 right turn lane
    "\xD3\xD2\xD7\xAA\xB5\xC0",                  // 12 right turn lane
    "\xD7\xF3\xD7\xAA\xB5\xC0",                  // 13 left turn lane
    "\xD7\xF3\xD7\xAA\xB5\xC0",                  // 14 left turn lane
    nullptr,
    "\xD7\xF3\xD3\xD2\xD7\xAA\xB5\xC0",          // 16 left and right turn lane
};
const char* const kStructureTexts[8] = {
    nullptr,
    "\xC2\xD6\xB6\xC9\xCF\xDF",  // 1 ferry
    "\xCB\xED\xB5\xC0",          // 2 tunnel
    "\xC7\xC5",                  // 3 bridge
    "\xB8\xDF\xBC\xDC\xC2\xB7",  // 4 elevated road
    "\xB8\xDF\xCB\xD9\xC2\xB7",  // 5 expressway
    "\xBB\xB7\xC2\xB7",          // 6 ring road
    nullptr,
};
constexpr const char* kReverseText = "\xB7\xB4\xCF\xF2";
constexpr int kTypeTextBytes = 200;

}  // namespace

int MAP_GetRoadTypeText(uint32_t formWord, char* out) {
  if (out == nullptr || mapdata::MapTextMode() != 0) return 0;
  const uint32_t structure = formWord >> 5 & 0x07, form = formWord & 0x1F;
  const char* text = structure != 0 ? kStructureTexts[structure] : kFormTexts[form];
  const bool reverse = (formWord & mapdata::kReverseMark) != 0;
  if (text != nullptr) {
    char typeText[kTypeTextBytes];
    std::snprintf(typeText, sizeof typeText, "%s%s%s", text, reverse ? "," : "", reverse ? kReverseText : "");
    mapdata::CopyText(out, kTypeTextBytes, typeText);
  } else if (reverse) {
    mapdata::CopyText(out, kTypeTextBytes, kReverseText);
  }
  return 1;
}
