// The saved guide route file, little-endian:
//
//      0  u32 sum of every following byte, each taken unsigned
//      4  the 112-byte header: u32 form (1 full, 0 compact), "V 6.0.01", zeros
//    116  the route object image (6,724 bytes, route_image.cc)
//   6840  full form: per guidance point in order: its first 100 bytes
//         (below), the shape (count x 2 x i32), the sign text (byte 42
//         bytes, no terminator), the name (byte 43 bytes), the extra data
//         (byte 45 bytes)
//   6840  compact form: per point an i32: -1 for the continuation of a road
//         split at a waypoint, else guide road << 1 | travel direction
//
// The older layout has a 6,696-byte image whose seven journey POIs are 420
// bytes long (no word at 20: the POI's fields from 20 on sit 4 bytes
// earlier, and everything after the POIs 28 bytes earlier); its point data
// starts at 6812. A file is read in the layout whose point data fills it
// exactly.
//
// A point's 100 bytes: i32 index, last maneuver, next maneuver, next notice,
// next code-6 point, guide road; u32 mesh; u16 road, shape count, last used
// shape, sign shape; bytes flags, class, kind, journey slot, roundabout,
// code, sign text length, name bytes, picture checks, extra size, extra kind,
// reverse; i32 start distance; bytes leaving links, width class; u16 length;
// i32 x 3 junction pictures, x 2 signpost pictures, signpost road, sign
// value, box x 4.
#include "guide/saved_route.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bytes/bytes.h"
#include "ownedpath/ownedpath.h"
#include "comm/file_sum.h"
#include "guide/guide_queries.h"

namespace guide {
namespace {

constexpr size_t kSumBytes = 4, kHeaderBytes = 112;
constexpr size_t kImageAt = kSumBytes + kHeaderBytes;
constexpr size_t kPointsAt = kImageAt + kRouteImageBytes;  // 6840
constexpr char kVersionText[] = "V 6.0.01";
// The older image layout: journey POIs 4 bytes shorter.
constexpr size_t kOlderImageBytes = 6696;
constexpr size_t kOlderPointsAt = kImageAt + kOlderImageBytes;  // 6812
constexpr size_t kJourneyPoisAt = 1720, kPoiBytes = 424, kOlderPoiBytes = 420, kPoiWordAt = 20;
constexpr int32_t kContinuationWord = -1;
// Guide road numbers a plan node can carry (its link word keeps 4 bits of flags).
constexpr uint32_t kMaxNodeRoad = UINT32_MAX >> kLinkIdShift;
constexpr mode_t kSavedRouteMode = S_IRUSR | S_IWUSR;
constexpr size_t kPointHeadBytes = 100;
// One point's data must stay below the writer's flush threshold.
constexpr size_t kMaxPointBytes = 20992;
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr uint32_t kPictureMark = 0x80000000u;

// Reads or writes the 100 stored bytes of a point field by field.
template <typename Io>
bool VisitPointHead(Io& io, tagMEKGUIDEPOINT& p) {
  return io.i32(p.index) && io.i32(p.lastManeuver) && io.i32(p.nextManeuver) && io.i32(p.nextNotice) &&
         io.i32(p.nextCode6) && io.i32(p.guideRoadNo) && io.u32(p.meshNo) && io.u16(p.roadNo) &&
         io.u16(p.shapeCount) && io.u16(p.lastShape) && io.u16(p.signShape) && io.u8(p.flags) &&
         io.i8(p.roadClass) && io.u8(p.roadKind) && io.u8(p.journeySlot) && io.u8(p.roundabout) &&
         io.i8(p.maneuver) && io.i8(p.signTextLength) && io.i8(p.nameBytes) && io.u8(p.pictureChecks) &&
         io.i8(p.extraSize) && io.u8(p.extraKind) && io.i8(p.reverse) && io.i32(p.startDistance) &&
         io.i8(p.leavingLinks) && io.u8(p.widthClass) && io.u16(p.length) && io.i32(p.junctionPictures[0]) &&
         io.i32(p.junctionPictures[1]) && io.i32(p.junctionPictures[2]) && io.i32(p.signpostPictures[0]) &&
         io.i32(p.signpostPictures[1]) && io.i32(p.signpostRoadNo) && io.i32(p.signValue) && io.i32(p.bound[0]) &&
         io.i32(p.bound[1]) && io.i32(p.bound[2]) && io.i32(p.bound[3]);
}

struct PointWriter {
  bytes::Writer& out;
  bool i32(int32_t v) { return out.i32le(v), true; }
  bool u32(uint32_t v) { return out.u32le(v), true; }
  bool u16(uint16_t v) { return out.u16le(v), true; }
  bool u8(uint8_t v) { return out.u8(v), true; }
  bool i8(int8_t v) { return out.u8(static_cast<uint8_t>(v)), true; }
};

struct PointReader {
  bytes::Reader& in;
  bool i32(int32_t& v) { return in.i32le(&v); }
  bool u32(uint32_t& v) { return in.u32le(&v); }
  bool u16(uint16_t& v) { return in.u16le(&v); }
  bool u8(uint8_t& v) { return in.u8(&v); }
  bool i8(int8_t& v) {
    uint8_t b;
    return in.u8(&b) ? (v = static_cast<int8_t>(b), true) : false;
  }
};

size_t PointDataBytes(const tagMEKGUIDEPOINT& p) {
  return kPointHeadBytes + size_t(p.shapeCount) * 8 + size_t(std::max<int8_t>(p.signTextLength, 0)) +
         size_t(std::max<int8_t>(p.nameBytes, 0)) + size_t(std::max<int8_t>(p.extraSize, 0));
}

void PutPoint(bytes::Writer& out, const tagMEKGUIDEPOINT& cp) {
  auto& p = const_cast<tagMEKGUIDEPOINT&>(cp);  // the visitor only reads through the writer
  PointWriter w{out};
  VisitPointHead(w, p);
  for (int i = 0; i < 2 * p.shapeCount; ++i) out.i32le(p.shape[i]);
  if (p.signTextLength > 0) out.bytes(p.signText, static_cast<size_t>(p.signTextLength));
  for (int i = 0; i < p.nameBytes / 2; ++i) out.u16le(p.name[i]);
  if (p.extraSize > 0) out.bytes(p.extra, static_cast<size_t>(p.extraSize));
}

// The file replaced whole through a synced temporary beside it: a crash
// leaves the old route or the new one, never a part.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& data) {
  const ownedpath::Place place = ownedpath::CallerFilePlace(path);
  return !place.folder.empty() && ownedpath::Replace(place, data.data(), data.size(), kSavedRouteMode, false);
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(kPointsAt) || size > static_cast<std::streamoff>(kMaxFileBytes)) return false;
  in.seekg(0);
  data->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(data->data()), size));
}

// Reads one point after its 100 bytes; false when its counts run past the file.
bool ReadPointData(bytes::Reader& in, tagMEKGUIDEPOINT& p) {
  if (p.shapeCount < 2 || p.lastShape >= p.shapeCount || p.signTextLength < 0 || p.nameBytes < 0 ||
      p.nameBytes % 2 != 0 || p.extraSize < 0 || PointDataBytes(p) >= kMaxPointBytes) {
    return false;
  }
  p.shape = new int32_t[2 * size_t(p.shapeCount)];
  for (int i = 0; i < 2 * p.shapeCount; ++i) {
    if (!in.i32le(&p.shape[i])) return false;
  }
  p.shapeDistances = new uint16_t[p.shapeCount]();
  p.shapeDistances[0] = 1;  // worked out on first use
  if (p.signTextLength > 0) {
    const uint8_t* raw = nullptr;
    if (!in.bytes(size_t(p.signTextLength), &raw)) return false;
    p.signText = new char[size_t(p.signTextLength) + 1]();
    std::memcpy(p.signText, raw, size_t(p.signTextLength));
  }
  if (p.nameBytes > 0) {
    p.name = new uint16_t[size_t(p.nameBytes) / 2]();
    for (int i = 0; i < p.nameBytes / 2; ++i) {
      if (!in.u16le(&p.name[i])) return false;
    }
  }
  if (p.extraSize > 0) {
    const uint8_t* raw = nullptr;
    if (!in.bytes(size_t(p.extraSize), &raw)) return false;
    p.extra = new uint8_t[size_t(p.extraSize)];
    std::memcpy(p.extra, raw, size_t(p.extraSize));
  }
  for (int32_t* id : {&p.junctionPictures[0], &p.signpostPictures[0], &p.signpostPictures[1]}) {
    *id = static_cast<int32_t>(static_cast<uint32_t>(*id) & ~kPictureMark);
  }
  return true;
}

// The current image from an older one: each journey POI gets its word at
// 20 back (as 0), everything after the POIs moves 28 bytes on.
std::vector<uint8_t> ImageFromOlder(const uint8_t* older) {
  std::vector<uint8_t> image(older, older + kJourneyPoisAt);
  image.reserve(kRouteImageBytes);
  for (int k = 0; k < kJourneyRecords; ++k) {
    const uint8_t* poi = older + kJourneyPoisAt + size_t(k) * kOlderPoiBytes;
    image.insert(image.end(), poi, poi + kPoiWordAt);
    image.insert(image.end(), kPoiBytes - kOlderPoiBytes, 0);
    image.insert(image.end(), poi + kPoiWordAt, poi + kOlderPoiBytes);
  }
  image.insert(image.end(), older + kJourneyPoisAt + kJourneyRecords * kOlderPoiBytes, older + kOlderImageBytes);
  return image;
}

// Journey records whose position was cleared (passed waypoints) take that of
// their journey POI, moved by the POI's entrance offset.
void RestoreJourneyPositions(tagMEKROUTE* route) {
  for (int i = 0; i < route->journeyCount; ++i) {
    tagMEKBINDROAD& r = route->journey[i];
    const tagMEKPOI& poi = route->journeyPois[i];
    if (r.x != 0 && r.y != 0) continue;
    r.x = poi.x + poi.secondDx;
    r.y = poi.y + poi.secondDy;
  }
}

// The continuation of a road split at a waypoint repeats the road and
// travel of the point before it; no plan drives one road twice in a row.
bool IsSplitContinuation(const tagMEKROUTE& route, int32_t i) {
  if (i == 0) return false;
  const tagMEKGUIDEPOINT &p = route.points[i], &before = route.points[i - 1];
  return p.guideRoadNo == before.guideRoadNo && p.reverse == before.reverse;
}

void PutCompactPoints(bytes::Writer& out, const tagMEKROUTE& route) {
  for (int32_t i = 0; i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    out.i32le(IsSplitContinuation(route, i) ? kContinuationWord
                                            : static_cast<int32_t>(static_cast<uint32_t>(p.guideRoadNo) << 1 |
                                                                   static_cast<uint32_t>(p.reverse & 1)));
  }
}

void PutFullPoints(bytes::Writer& out, const tagMEKROUTE& route) {
  for (int32_t i = 0; i < route.pointCount; ++i) PutPoint(out, route.points[i]);
}

using SavedRouteHolder = std::unique_ptr<tagMEKROUTE, void (*)(tagMEKROUTE*)>;

// The points of the full form after the image; null when they do not fill
// the rest of the file exactly.
tagMEKROUTE* ReadFullRoute(const tagMEKROUTE& image, bytes::Reader& in) {
  SavedRouteHolder route(new tagMEKROUTE(image), GUIDE_FreeRoute);
  if (route->pointCount < 1 || static_cast<size_t>(route->pointCount) > kMaxRoutePoints ||
      static_cast<size_t>(route->pointCount) * (kPointHeadBytes + 16) > in.remaining()) {
    return nullptr;
  }
  const int32_t count = route->pointCount;
  route->pointCount = 0;  // counts only the points that hold their arrays
  route->points = new tagMEKGUIDEPOINT[size_t(count)]();
  for (int32_t i = 0; i < count; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    PointReader r{in};
    if (!VisitPointHead(r, p)) return nullptr;
    ++route->pointCount;
    if (!ReadPointData(in, p)) return nullptr;
  }
  if (in.remaining() != 0) return nullptr;
  tagMEKPATHSTATISTIC& s = route->statistic;
  const int32_t whole[10] = {s.length, s.reserved0, s.classLength[0], s.classLength[1], s.classLength[2],
                             s.classLength[3], s.classLength[4], s.reserved1, s.tollGates, s.stopPoints};
  std::copy(std::begin(whole), std::end(whole), s.ahead);
  return route.release();
}

// The plan chain the compact words stand for: one node per road, carrying
// the waypoint continuations that follow it. False for words that name no
// road, or a continuation before any road.
bool CompactChain(bytes::Reader& in, size_t words, std::vector<tagMEKPATHNODE>* nodes) {
  nodes->reserve(words);
  for (size_t i = 0; i < words; ++i) {
    int32_t word = 0;
    if (!in.i32le(&word)) return false;
    if (word == kContinuationWord) {
      if (nodes->empty()) return false;
      ++nodes->back().journeyPoints;
      continue;
    }
    const uint32_t road = static_cast<uint32_t>(word) >> 1, travel = static_cast<uint32_t>(word) & 1;
    if (word < 0 || road == 0 || road > kMaxNodeRoad) return false;
    tagMEKPATHNODE node{};
    node.link = road << kLinkIdShift | travel;
    nodes->push_back(node);
  }
  for (size_t i = 0; i + 1 < nodes->size(); ++i) (*nodes)[i].next = &(*nodes)[i + 1];
  return true;
}

// The compact form's points rebuilt as a new route builds them: from the
// guidance data (or straight for plan kind 5), the waypoints split again.
tagMEKROUTE* ReadCompactRoute(const tagMEKROUTE& image, bytes::Reader& in, const RouteSource& source) {
  const size_t words = in.remaining() / 4;
  if (in.remaining() % 4 != 0 || image.pointCount < 1 || static_cast<size_t>(image.pointCount) != words ||
      words > kMaxRoutePoints) {
    return nullptr;
  }
  std::vector<tagMEKPATHNODE> nodes;
  if (!CompactChain(in, words, &nodes)) return nullptr;
  RouteSource rebuilt = source;
  rebuilt.usesAvoidedRoads = image.usesAvoidedRoads != 0;
  const bool straight = image.planKind == kStraightKind;
  if (!straight && nodes.empty()) return nullptr;
  tagMEKROUTE* route = NewRouteFromPath(rebuilt, image.journey, image.journeyCount, image.option,
                                        straight ? nullptr : nodes.data(), image.planKind, nullptr);
  if (route != nullptr) std::copy(std::begin(image.journeyPois), std::end(image.journeyPois), route->journeyPois);
  return route;
}

// The route of a file in one image layout, or null when the file does not
// read in it.
tagMEKROUTE* ReadSavedRoute(const std::vector<uint8_t>& data, bool older, SavedForm form, const RouteSource& source) {
  const size_t pointsAt = older ? kOlderPointsAt : kPointsAt;
  if (data.size() < pointsAt) return nullptr;
  const std::vector<uint8_t> image =
      older ? ImageFromOlder(data.data() + kImageAt)
            : std::vector<uint8_t>(data.begin() + kImageAt, data.begin() + static_cast<std::ptrdiff_t>(kPointsAt));
  auto route = std::make_unique<tagMEKROUTE>();
  if (!ReadRouteImage(image.data(), image.size(), route.get())) return nullptr;
  RestoreJourneyPositions(route.get());
  bytes::Reader in(data.data(), data.size());
  in.seek(pointsAt);
  return form == SavedForm::kFull ? ReadFullRoute(*route, in) : ReadCompactRoute(*route, in, source);
}

}  // namespace

int SaveGuideRoute(const tagMEKROUTE* route, const std::string& path, SavedForm form) {
  bool roads = route != nullptr && route->points != nullptr && route->pointCount > 0;
  for (int32_t i = 0; roads && i < route->pointCount; ++i) roads = route->points[i].roadNo != 0;
  if (!roads) {
    COMM_SetLastError(kErrNothingToSave);
    return 0;
  }
  bytes::Writer out;
  out.u32le(0);  // the sum, patched below
  out.u32le(static_cast<uint32_t>(form));
  out.bytes(kVersionText, sizeof kVersionText - 1);
  out.zeros(kHeaderBytes - 4 - (sizeof kVersionText - 1));
  const std::vector<uint8_t> image = WriteRouteImage(*route);
  out.bytes(image.data(), image.size());
  if (form == SavedForm::kFull) {
    PutFullPoints(out, *route);
  } else {
    PutCompactPoints(out, *route);
  }
  uint32_t sum = 0;
  COMM_CalcByteSum(out.data().data() + kSumBytes, out.size() - kSumBytes, 0, &sum);
  out.patch_u32le(0, sum);
  if (!WriteWhole(path, out.data())) {
    COMM_SetLastError(mekerr::kGuideSaveFile);
    return 0;
  }
  return 1;
}

tagMEKROUTE* LoadGuideRoute(const std::string& path, const RouteSource& source) {
  std::vector<uint8_t> data;
  if (!ReadWhole(path, &data)) return nullptr;
  uint32_t sum = 0;
  COMM_CalcByteSum(data.data() + kSumBytes, data.size() - kSumBytes, 0, &sum);
  bytes::Reader in(data.data(), data.size());
  uint32_t stored = 0, formWord = 0;
  if (!in.u32le(&stored) || stored != sum || !in.u32le(&formWord) ||
      (formWord != uint32_t(SavedForm::kFull) && formWord != uint32_t(SavedForm::kCompact)) ||
      std::memcmp(data.data() + 8, kVersionText, sizeof kVersionText - 1) != 0) {
    return nullptr;
  }
  const auto form = static_cast<SavedForm>(formWord);
  tagMEKROUTE* route = ReadSavedRoute(data, false, form, source);
  return route != nullptr ? route : ReadSavedRoute(data, true, form, source);
}

}  // namespace guide
