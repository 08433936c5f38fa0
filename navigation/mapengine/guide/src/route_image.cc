// The route object's saved image: its 6,724 bytes field by field as the
// original target lays them out (little-endian words; texts in fixed
// zero-terminated fields; the point table's address written as 0).
//
//    0  point count, reserved, largest shape count, box (4 words), city count
//   32  200 city pairs (point index, admin code)
// 1632  statistic (21 words)
// 1716  journey count
// 1720  7 journey POIs of 424 bytes: x, y, category, POI number, u16 flags,
//       u16 reserved, score, distance, admin code, record word, i16 entrance
//       dx, dy, name[128], address[128], telephone[64], district[64]
// 4688  7 journey records of 268 bytes: 17 words, name[200]
// 6564  7 connector lines (4 words), destination side, 7 join indexes,
//       avoided-roads flag, plan kind, option, point table address (0)
#include <algorithm>
#include <cstring>
#include <memory>

#include "bytes/bytes.h"
#include "guide/route_object.h"

namespace guide {
namespace {

constexpr int kCityPairs = 200;
// Kind 5 is the straight route.
constexpr int32_t kLastPlanKind = 5;
constexpr int32_t kLastSide = 2;

// Writes the full field, with whatever follows the terminator, so the image's layout does not
// depend on text length.
template <size_t N>
void PutText(bytes::Writer& out, const char (&text)[N]) {
  out.bytes(text, N);
}

// A field with no zero byte among its N bytes is refused, so a 200-byte name that fills its field
// fails the load. TerminateJourneyNames keeps built routes within this rule.
template <size_t N>
bool GetText(bytes::Reader& in, char (&text)[N]) {
  return in.copy(text, N) && std::memchr(text, 0, N) != nullptr;
}

void PutWords(bytes::Writer& out, const int32_t* words, size_t n) {
  for (size_t i = 0; i < n; ++i) out.i32le(words[i]);
}

// Stops at the first short read and leaves the remaining words untouched. ReadRouteImage fills a
// temporary, so a half-read array does not reach its caller.
bool GetWords(bytes::Reader& in, int32_t* words, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!in.i32le(&words[i])) return false;
  }
  return true;
}

// 2 + 5 + 3 + 10 + 1 words make 21, or 84 bytes, which takes the image from 1632 to 1716.
// GetStatistic must read in the same order.
void PutStatistic(bytes::Writer& out, const tagMEKPATHSTATISTIC& s) {
  const int32_t words[] = {s.length, s.reserved0};
  PutWords(out, words, 2);
  PutWords(out, s.classLength, 5);
  out.i32le(s.reserved1);
  out.i32le(s.tollGates);
  out.i32le(s.stopPoints);
  PutWords(out, s.ahead, 10);
  out.i32le(s.minutesAhead);
}

bool GetStatistic(bytes::Reader& in, tagMEKPATHSTATISTIC* s) {
  return in.i32le(&s->length) && in.i32le(&s->reserved0) && GetWords(in, s->classLength, 5) &&
         in.i32le(&s->reserved1) && in.i32le(&s->tollGates) && in.i32le(&s->stopPoints) && GetWords(in, s->ahead, 10) &&
         in.i32le(&s->minutesAhead);
}

// 16 + 4 + 16 + 4 bytes of numbers and 384 of text make the 424 bytes of one POI. A field added
// here shifts everything after it and needs the same change in GetPoi.
void PutPoi(bytes::Writer& out, const tagMEKPOI& p) {
  const int32_t head[] = {p.x, p.y, p.category, p.poiNumber};
  PutWords(out, head, 4);
  out.u16le(p.flags);
  out.u16le(p.reserved);
  const int32_t tail[] = {p.score, p.distance, p.adminCode, p.recordWord};
  PutWords(out, tail, 4);
  out.i16le(p.secondDx);
  out.i16le(p.secondDy);
  PutText(out, p.name);
  PutText(out, p.address);
  PutText(out, p.telephone);
  PutText(out, p.district);
}

bool GetPoi(bytes::Reader& in, tagMEKPOI* p) {
  return in.i32le(&p->x) && in.i32le(&p->y) && in.i32le(&p->category) && in.i32le(&p->poiNumber) &&
         in.u16le(&p->flags) && in.u16le(&p->reserved) && in.i32le(&p->score) && in.i32le(&p->distance) &&
         in.i32le(&p->adminCode) && in.i32le(&p->recordWord) && in.i16le(&p->secondDx) && in.i16le(&p->secondDy) &&
         GetText(in, p->name) && GetText(in, p->address) && GetText(in, p->telephone) && GetText(in, p->district);
}

// 17 words and the 200-byte name make 268 bytes. The word order is the file format, not a matter
// of style.
void PutBindRoad(bytes::Writer& out, const tagMEKBINDROAD& r) {
  const int32_t words[] = {r.meshNo,       r.roadId,    r.nodePosition, r.bindKind, r.sideFlag,  r.chinaRoadId,
                           r.roadClass,    r.x,         r.y,            r.perpendicular, r.segmentIndex, r.segmentX,
                           r.segmentY,     r.nearestX,  r.nearestY,     r.distance, r.alongDistance};
  PutWords(out, words, sizeof words / sizeof words[0]);
  PutText(out, r.name);
}

bool GetBindRoad(bytes::Reader& in, tagMEKBINDROAD* r) {
  // Must list the fields in PutBindRoad's order. The words carry no tags, so two swapped entries
  // would load without an error and exchange their values.
  int32_t* const fields[] = {&r->meshNo,        &r->roadId,       &r->nodePosition, &r->bindKind, &r->sideFlag,
                             &r->chinaRoadId,   &r->roadClass,    &r->x,            &r->y,        &r->perpendicular,
                             &r->segmentIndex,  &r->segmentX,     &r->segmentY,     &r->nearestX, &r->nearestY,
                             &r->distance,      &r->alongDistance};
  for (int32_t* f : fields) {
    if (!in.i32le(f)) return false;
  }
  return GetText(in, r->name);
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The fields a reader of the route would index or branch on.
bool Plausible(const tagMEKROUTE& r) {
  // Counts are held to the sizes of the arrays they index. The point count has just a lower bound,
  // as its table is not in the image.
  if (r.pointCount < 0 || r.maxShapeCount < 0 || !InRange(r.cityCount, 0, kCityPairs) ||
      !InRange(r.journeyCount, 0, kJourneyRecords) || !InRange(r.planKind, 0, kLastPlanKind) ||
      !InRange(r.destinationSide, 0, kLastSide) || !InRange(r.usesAvoidedRoads, 0, 1)) {
    return false;
  }
  // -1 stands for a join ahead of the first point. Ten points allow -1 to 9; with no points the
  // upper bound is held at 0, so entries of 0 still pass.
  return std::all_of(std::begin(r.joinPoint), std::end(r.joinPoint),
                     [&](int32_t j) { return InRange(j, -1, std::max(r.pointCount - 1, 0)); });
}

}  // namespace

// The 200 city pairs and every journey slot are written whatever their counts say, which gives
// each image the same size. ReadRouteImage checks for that exact size.
std::vector<uint8_t> WriteRouteImage(const tagMEKROUTE& route) {
  bytes::Writer out;
  out.i32le(route.pointCount);
  out.i32le(route.reserved);
  out.i32le(route.maxShapeCount);
  PutWords(out, route.bound, 4);
  out.i32le(route.cityCount);
  for (const auto& city : route.cities) PutWords(out, city, 2);
  PutStatistic(out, route.statistic);
  out.i32le(route.journeyCount);
  for (const tagMEKPOI& p : route.journeyPois) PutPoi(out, p);
  for (const tagMEKBINDROAD& r : route.journey) PutBindRoad(out, r);
  for (const auto& line : route.connectors) PutWords(out, line, 4);
  out.i32le(route.destinationSide);
  PutWords(out, route.joinPoint, kJourneyRecords);
  out.i32le(route.usesAvoidedRoads);
  out.i32le(route.planKind);
  out.i32le(route.option);
  out.u32le(0);  // the point table lives apart from the image
  return out.data();
}

// Reads into a temporary and assigns *out at the very end, so a wrong size, a short read or an
// implausible value leaves *out unchanged. On success out->points is overwritten without being
// freed; a table it held must be released beforehand.
bool ReadRouteImage(const uint8_t* data, size_t size, tagMEKROUTE* out) {
  if (data == nullptr || out == nullptr || size != kRouteImageBytes) return false;
  auto route = std::make_unique<tagMEKROUTE>();
  bytes::Reader in(data, size);
  uint32_t table = 0;
  bool ok = in.i32le(&route->pointCount) && in.i32le(&route->reserved) && in.i32le(&route->maxShapeCount) &&
            GetWords(in, route->bound, 4) && in.i32le(&route->cityCount);
  // The loops do not break on failure; once ok is false, the && skips the remaining reads.
  for (auto& city : route->cities) ok = ok && GetWords(in, city, 2);
  ok = ok && GetStatistic(in, &route->statistic) && in.i32le(&route->journeyCount);
  for (tagMEKPOI& p : route->journeyPois) ok = ok && GetPoi(in, &p);
  for (tagMEKBINDROAD& r : route->journey) ok = ok && GetBindRoad(in, &r);
  for (auto& line : route->connectors) ok = ok && GetWords(in, line, 4);
  ok = ok && in.i32le(&route->destinationSide) && GetWords(in, route->joinPoint, kJourneyRecords) &&
       in.i32le(&route->usesAvoidedRoads) && in.i32le(&route->planKind) && in.i32le(&route->option) &&
       in.u32le(&table) && in.remaining() == 0;
  if (!ok || !Plausible(*route)) return false;
  // The address word that was read is ignored. pointCount keeps the image's value although there
  // is no table yet, so code that walks the points must test the pointer first, as GUIDE_FreeRoute
  // does.
  route->points = nullptr;
  *out = *route;
  return true;
}

// Returns 1 when filled, or 0 with *out untouched when either pointer is null. The whole journey
// array is copied, unset records too, without the journey count.
int GetGuideRouteInfo(const tagMEKROUTE* route, tagMEKGUIDEROUTEINFO* out) {
  if (route == nullptr || out == nullptr) return 0;
  out->planKind = route->planKind;
  out->usesAvoidedRoads = route->usesAvoidedRoads;
  std::copy(std::begin(route->journey), std::end(route->journey), out->journey);
  return 1;
}

}  // namespace guide
