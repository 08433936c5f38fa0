// TPEG data sets from outside, over a writer-made location table folder:
// flows with any extent, direction, segment distances and states, events
// with any distances and references. The stores must stay within their
// bounds (100 events, 5,000 flow items, 3,000 lookup entries a level, every
// lookup state 2-5) and the lines of a view over the city must build.
//
// The bytes, read in turn (0 once they run out): update kind; flow count
// (mod 8), then per flow id, action, table, code, extent, direction, segment
// count (mod 5) and per segment a 16-bit distance and a state; event count
// (mod 8), then per event id, action, kind, reference kind (mod 3: location,
// coordinates, none), the two 16-bit distances, code, extent, direction and a
// heading index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapengine/mapengine_rtic.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/traffic_data.h"
#include "modules/rtic.h"
#include "modules/view.h"
#include "rtic/rtic_state.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return uint16_t(u8() | u8() << 8); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The writer's traffic city as TPEG table 7, the module started once in
// mode 2 and a view over the city's streets.
class TpegCity {
 public:
  TpegCity() {
    const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(mapwriter::MakeSyntheticCity());
    city_ = mapwriter::MakeTrafficCity(maps);
    mapwriter::WriteTrafficTpegMode(root_, city_);
    if (VIEW_Init() != 1) __builtin_trap();
    const mapwriter::Point at = city_.roads[0].points[0];
    VIEW_BuildMapObject(at.x, at.y, 0, 0, 480, 272, 100, 100, -1, -1, 0, 0, 0, &view_);
    VIEW_ZoomMap(&view_, 7);
    RTIC_Init(root_.path().c_str());
    RTIC_SetParam(42, 2);
    RTIC_SetParam(19, 1);
  }
  // Every case starts from an empty store: a complete set of nothing.
  void Clear() const {
    tagMEKTPEGDATA empty{};
    RTIC_SetTrafficEvent(&empty, 0);
  }
  const tagMEKMAPOBJECT& view() const { return view_; }
  uint16_t table() const { return city_.tpegTable; }

 private:
  mapwriter::DataRoot root_;
  mapwriter::TrafficCity city_;
  tagMEKMAPOBJECT view_{};
};

const TpegCity& City() {
  static TpegCity city;
  return city;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TpegCity& city = City();
  city.Clear();
  Bytes in(data, size);
  for (int round = 0; round < 2; ++round) {
    tagMEKTPEGDATA set{};
    set.updateKind = in.u8() & 1;
    const size_t flowCount = in.u8() % 8;
    std::vector<tagMEKTPEGLOCREF> flowRefs(flowCount);
    std::vector<const tagMEKTPEGLOCREF*> flowRefPointers(flowCount);
    std::vector<std::vector<tagMEKTPEGSEGMENT>> segments(flowCount);
    std::vector<tagMEKTPEGFLOW> flows(flowCount);
    for (size_t i = 0; i < flowCount; ++i) {
      tagMEKTPEGFLOW& f = flows[i];
      f.flowId = in.u8();
      f.action = in.u8() & 1;
      tagMEKTPEGLOCREF& ref = flowRefs[i];
      ref.table = (in.u8() & 1) != 0 ? city.table() : 8;
      ref.locationCode = uint16_t(1000 + in.u8() % 5);
      ref.extent = int16_t(int8_t(in.u8()));
      ref.direction = in.u8() % 3;
      flowRefPointers[i] = &ref;
      f.locRef = (in.u8() & 3) != 0 ? &flowRefPointers[i] : nullptr;
      segments[i].resize(in.u8() % 5);
      for (tagMEKTPEGSEGMENT& s : segments[i]) {
        s.distance = int16_t(in.u16());
        s.state = int32_t(in.u8() % 9) - 1;
      }
      f.segmentCount = uint16_t(segments[i].size());
      f.segments = segments[i].data();
    }
    const size_t eventCount = in.u8() % 8;
    std::vector<tagMEKTPEGDISTANCES> distances(eventCount);
    std::vector<tagMEKTPEGLOCREF> eventRefs(eventCount);
    std::vector<tagMEKTPEGCOORDREF> coordRefs(eventCount);
    std::vector<tagMEKTPEGCOORDS> coords(eventCount);
    std::vector<tagMEKTPEGLOCATION> where(eventCount);
    std::vector<uint32_t> kinds(eventCount);
    std::vector<tagMEKTPEGEVENTDESC> descriptions(eventCount);
    std::vector<tagMEKTPEGEVENT> events(eventCount);
    for (size_t i = 0; i < eventCount; ++i) {
      tagMEKTPEGEVENT& e = events[i];
      e.eventId = in.u8();
      e.action = in.u8() & 1;
      kinds[i] = in.u8();
      descriptions[i].kind = &kinds[i];
      e.description = &descriptions[i];
      const int reference = in.u8() % 3;
      distances[i] = {in.u16(), in.u16()};
      eventRefs[i].table = city.table();
      eventRefs[i].locationCode = uint16_t(1000 + in.u8() % 5);
      eventRefs[i].extent = int16_t(int8_t(in.u8()));
      eventRefs[i].direction = in.u8() % 3;
      eventRefs[i].distances = &distances[i];
      coordRefs[i].headingIndex = int32_t(in.u8() % 16) - 2;
      coords[i] = {1, &coordRefs[i]};
      where[i] = {reference == 0 ? &eventRefs[i] : nullptr, reference == 1 ? &coords[i] : nullptr};
      e.location = reference == 2 ? nullptr : &where[i];
    }
    set.flows = flows.data();
    set.flowCount = int32_t(flowCount);
    set.events = events.data();
    set.eventCount = int32_t(eventCount);
    Check(RTIC_SetTrafficEvent(&set, 0) == 1);
  }
  const rtic::RticState& state = *rtic::State();
  Check(state.eventCount <= rtic::kMaxEvents);
  Check(state.tpeg != nullptr && state.tpeg->items.size() <= rtic::kMaxFlowItems);
  for (const auto& lookup : state.tpeg->lookup) {
    Check(lookup.size() <= rtic::kMaxLookupEntries);
    for (const rtic::LookupEntry& e : lookup) Check(e.state >= 2 && e.state <= 5);
  }
  tagMEKTRAFFICLINE* lines = nullptr;
  const int count = MEK_GetTrafficInfo(&lines, &city.view());
  for (int i = 0; i < count; ++i) Check(lines[i].pointCount >= 2 && lines[i].state != 7);
  return 0;
}
