// The travel schemes of a bus planning answer:
//
//   <bus><Result>OK</Result><schemes><scheme>
//     <segments><segment><attr>foot</attr><route>x,y,...</route><length>m</length></segment>
//               <segment><attr>bus</attr><name/><busFrom/><busTo/><start/><end/>
//                 <route/><passPos>x,y,...</passPos><passName>a;b</passName><length/></segment>...
//     </segments><expense/><bound>x1,y1,x2,y2</bound></scheme>...</schemes></bus>
//
// Each scheme is built in vectors first, then handed out in one allocation
// per array (malloc), so that the free function can walk it by the counts
// kept in the ids.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bus_module.h"
#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/qz_decimal.h"
#include "guidenet/qznet.h"
#include "guidenet/rds_xml.h"

namespace {

// An id is count * 1000 + index, so the first record of an array also tells its length: three
// schemes get 3000, 3001 and 3002, and 3000 / 1000 gives 3. The free functions rely on this, so a
// caller must leave the first id unchanged.
constexpr int32_t kIdFactor = 1000;
constexpr size_t kDescriptionMax = 4096;
constexpr int kBoundWords = 4;

enum StopKind : uint8_t { kFirstBoarding = 0, kFinalAlighting = 1, kPassed = 2, kTransferBoarding = 3 };

struct Walk {
  int32_t length = 0;
  std::vector<int32_t> points;  // x, y pairs
};

// The array pointers in fields stay null while the draft is built; Materialise sets them in the
// handed-out copy.
struct Ride {
  BusSegment fields{};  // texts and lengths; arrays are in the vectors
  std::vector<BusStop> stops;
  std::vector<int32_t> route;
  bool hasWalkAfter = false;
  Walk walkAfter;
};

struct SchemeDraft {
  BusTravelScheme fields{};
  Walk firstWalk;
  std::vector<Ride> rides;
};

// Pairs of numbers (an odd last number dropped).
std::vector<int32_t> Pairs(const std::string& text) {
  std::vector<int32_t> numbers = bus::Numbers(text, ',');
  // Rounds the size down to an even number, 5 becoming 4. Code that steps by two and reads i + 1
  // depends on it.
  numbers.resize(numbers.size() / 2 * 2);
  return numbers;
}

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  // Cuts the text to the field's size less one and ends it with a zero. The text goes in as an
  // argument, so a percent sign in the answer is not taken as a format.
  std::snprintf(field, N, "%s", text.c_str());
}

Walk ReadWalk(PtxElement* segment) {
  Walk walk;
  walk.points = Pairs(bus::ChildText(segment, "route"));
  walk.length = static_cast<int32_t>(std::atol(bus::ChildText(segment, "length").c_str()));
  return walk;
}

Ride ReadRide(PtxElement* segment) {
  Ride ride;
  BusSegment& fields = ride.fields;
  CopyText(fields.endStop, bus::ChildGbk(segment, "end"));
  // Holds slot 0 for the boarding stop, which CloseRides fills in, so the passed stops start at
  // index 1.
  ride.stops.push_back(BusStop{});
  const std::vector<int32_t> passes = Pairs(bus::ChildText(segment, "passPos"));
  for (size_t i = 0; i < passes.size(); i += 2) {
    BusStop stop{};
    stop.kind = kPassed;
    stop.x = passes[i];
    stop.y = passes[i + 1];
    ride.stops.push_back(stop);
  }
  CopyText(fields.busFrom, bus::ChildGbk(segment, "busFrom"));
  const std::string names = bus::ChildGbk(segment, "passName");
  size_t at = 0;
  // Names go to the passed stops by position: "a;b" names stops 1 and 2. With fewer names the
  // remaining stops keep an empty one, and surplus names are dropped. Splitting after the
  // conversion works because the second byte of a two-byte GBK character is 0x40 or higher, so it
  // is never ';' (0x3B).
  for (size_t stop = 1; stop < ride.stops.size() && at <= names.size(); ++stop) {
    size_t end = names.find(';', at);
    if (end == std::string::npos) end = names.size();
    CopyText(ride.stops[stop].name, names.substr(at, end - at));
    at = end + 1;
  }
  ride.route = Pairs(bus::ChildText(segment, "route"));
  CopyText(fields.startStop, bus::ChildGbk(segment, "start"));
  fields.length = static_cast<int32_t>(std::atol(bus::ChildText(segment, "length").c_str()));
  CopyText(fields.busTo, bus::ChildGbk(segment, "busTo"));
  CopyText(fields.lineName, bus::ChildGbk(segment, "name"));
  return ride;
}

// Lengths come from the answer: their sum is held within int32.
void AddLength(int32_t* total, int32_t length) {
  *total = clamp::TruncateNanLowest<int32_t>(static_cast<double>(*total) + length);
}

void ReadSegments(PtxElement* segments, SchemeDraft& draft) {
  bool first = true;
  int index = 0;
  while (PtxNode* entry = g_xmlOper.nodeByIndex(segments, index++)) {
    // Only an element's data may be cast to PtxElement; other entries between the segments are
    // passed over.
    if (entry->kind != PTX_NODE_ELEMENT) continue;
    auto* segment = static_cast<PtxElement*>(entry->data);
    const std::string kind = bus::ChildText(segment, "attr");
    if (kind == "foot") {
      Walk walk = ReadWalk(segment);
      AddLength(&draft.fields.totalLength, walk.length);
      // True until a walk or ride has been read. A later walk is attached to the ride before it.
      if (first) {
        draft.fields.firstWalkLength = walk.length;
        draft.fields.firstWalkLengthAgain = walk.length;
        draft.firstWalk = std::move(walk);
      } else if (!draft.rides.empty()) {
        draft.fields.lastWalkLength = walk.length;
        draft.rides.back().hasWalkAfter = true;
        draft.rides.back().walkAfter = std::move(walk);
      }
    } else if (kind == "bus") {
      draft.rides.push_back(ReadRide(segment));
      AddLength(&draft.fields.totalLength, draft.rides.back().fields.length);
    } else {
      // Jumps over the clearing of first, so a segment of another kind does not stop the next walk
      // from being the first.
      continue;
    }
    first = false;
  }
}

// The boarding and final stops of each ride, its id and the scheme's stop count.
void CloseRides(SchemeDraft& draft) {
  const size_t count = draft.rides.size();
  for (size_t i = 0; i < count; ++i) {
    Ride& ride = draft.rides[i];
    const bool last = i + 1 == count;
    // Needs the final number of rides, so it is set after the segments are read: two rides get
    // 2000 and 2001.
    ride.fields.id = static_cast<int32_t>(count * kIdFactor + i);
    BusStop& boarding = ride.stops.front();
    boarding.kind = i == 0 ? kFirstBoarding : kTransferBoarding;
    // The route's first pair is where the ride begins and its last pair where it ends. Without a
    // route both stops stay at 0, 0.
    if (ride.route.size() >= 2) {
      boarding.x = ride.route[0];
      boarding.y = ride.route[1];
    }
    CopyText(boarding.name, ride.fields.startStop);
    BusStop alighting{};
    alighting.kind = last ? kFinalAlighting : kPassed;
    if (ride.route.size() >= 2) {
      alighting.x = ride.route[ride.route.size() - 2];
      alighting.y = ride.route.back();
    }
    CopyText(alighting.name, ride.fields.endStop);
    // boarding refers into this vector and may dangle once it grows, so it must not be used after
    // this point.
    ride.stops.push_back(alighting);
    // Counts both ends: three passed stops make 5 for the ride.
    draft.fields.stopCount += static_cast<int32_t>(ride.stops.size());
  }
}

// The GBK sentence of the scheme; a direct transfer counts its stop once.
std::string Describe(SchemeDraft& draft) {
  std::string text;
  char sentence[kDescriptionMax];
  const size_t count = draft.rides.size();
  for (size_t i = 0; i < count; ++i) {
    const Ride& ride = draft.rides[i];
    const BusSegment& fields = ride.fields;
    // The boarding stop is left out: a list of 5 stops reads as 4 in the sentence.
    const int stops = static_cast<int>(ride.stops.size()) - 1;
    if (i == 0) {
      // "步行%ld米，到达%s站，乘%s坐%d站，到达%s站下车"
      std::snprintf(sentence, sizeof sentence,
                    "\xB2\xBD\xD0\xD0%ld\xC3\xD7\xA3\xAC\xB5\xBD\xB4\xEF%s\xD5\xBE\xA3\xAC\xB3\xCB%s\xD7\xF8%d"
                    "\xD5\xBE\xA3\xAC\xB5\xBD\xB4\xEF%s\xD5\xBE\xCF\xC2\xB3\xB5",
                    static_cast<long>(draft.fields.firstWalkLength), fields.startStop, fields.lineName, stops,
                    fields.endStop);
    } else {
      // "，在%s站转乘%s坐%d站，到达%s站下车"
      std::snprintf(sentence, sizeof sentence,
                    "\xA3\xAC\xD4\xDA%s\xD5\xBE\xD7\xAA\xB3\xCB%s\xD7\xF8%d\xD5\xBE\xA3\xAC\xB5\xBD\xB4\xEF%s"
                    "\xD5\xBE\xCF\xC2\xB3\xB5",
                    fields.startStop, fields.lineName, stops, fields.endStop);
    }
    text += sentence;
    const bool last = i + 1 == count;
    if (ride.hasWalkAfter && last) {
      // "，再步行%ld米左右，到达目的地。"
      std::snprintf(sentence, sizeof sentence,
                    "\xA3\xAC\xD4\xD9\xB2\xBD\xD0\xD0%ld\xC3\xD7\xD7\xF3\xD3\xD2\xA3\xAC\xB5\xBD\xB4\xEF\xC4\xBF"
                    "\xB5\xC4\xB5\xD8\xA1\xA3",
                    static_cast<long>(ride.walkAfter.length));
      text += sentence;
    } else if (ride.hasWalkAfter) {
      // "，再步行%ld米左右，到达%s站"
      std::snprintf(sentence, sizeof sentence,
                    "\xA3\xAC\xD4\xD9\xB2\xBD\xD0\xD0%ld\xC3\xD7\xD7\xF3\xD3\xD2\xA3\xAC\xB5\xBD\xB4\xEF%s\xD5\xBE",
                    static_cast<long>(ride.walkAfter.length), draft.rides[i + 1].fields.startStop);
      text += sentence;
    } else if (!last) {
      // This ride ends where the next begins, and CloseRides counted that stop in both: rides of 5
      // and 4 stops make 9, then 8. The draft itself is changed, so a second call of Describe
      // would subtract again.
      --draft.fields.stopCount;
    }
  }
  // One byte less than the limit, so that the zero added by HandOutText still fits in 4096.
  if (text.size() >= kDescriptionMax) text.resize(kDescriptionMax - 1);
  return text;
}

SchemeDraft ReadScheme(PtxElement* scheme) {
  SchemeDraft draft;
  int index = 0;
  while (PtxNode* entry = g_xmlOper.nodeByIndex(scheme, index++)) {
    if (entry->kind != PTX_NODE_ELEMENT) continue;
    auto* child = static_cast<PtxElement*>(entry->data);
    if (child->name == nullptr) continue;
    if (std::strcmp(child->name, "segments") == 0) ReadSegments(child, draft);
  }
  draft.fields.expense = std::atoi(bus::ChildText(scheme, "expense").c_str());
  const std::vector<int32_t> bound = bus::Numbers(bus::ChildText(scheme, "bound"), ',');
  // Fewer than four numbers leave the rest at zero; more are ignored.
  for (int i = 0; i < kBoundWords && static_cast<size_t>(i) < bound.size(); ++i) draft.fields.bound[i] = bound[i];
  CloseRides(draft);
  return draft;
}

template <typename T>
T* HandOut(const std::vector<T>& items) {
  // An empty list is handed out as null, beside a count of zero.
  if (items.empty()) return nullptr;
  auto* out = static_cast<T*>(qznet_malloc(items.size() * sizeof(T)));
  if (out == nullptr) throw std::bad_alloc();
  std::memcpy(out, items.data(), items.size() * sizeof(T));
  return out;
}

char* HandOutText(const std::string& text) {
  auto* out = static_cast<char*>(qznet_malloc(text.size() + 1));
  if (out == nullptr) throw std::bad_alloc();
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Takes the pointer by reference, so the field in the record is cleared as well.
template <typename T>
void Release(T*& block) {
  qznet_free(block);
  block = nullptr;
}

void FreeSegment(BusSegment& segment) {
  Release(segment.stops);
  Release(segment.routePoints);
  Release(segment.walkAfterPoints);
}

void FreeScheme(BusTravelScheme& scheme) {
  if (scheme.segments != nullptr) {
    // After a failure in Materialise the count may cover segments not yet filled. They are still
    // zero from the calloc, so they hold only null pointers.
    const int32_t count = scheme.segments[0].id / kIdFactor;
    for (int32_t i = 0; i < count; ++i) FreeSegment(scheme.segments[i]);
  }
  Release(scheme.segments);
  Release(scheme.description);
  Release(scheme.firstWalkPoints);
}

// Fills the handed-out scheme from its draft. On a failure what it took so far
// stands in the scheme and goes back with the array (see NET_ByBusGetTravelScheme).
void Materialise(SchemeDraft& draft, BusTravelScheme& out) {
  out.totalLength = draft.fields.totalLength;
  out.firstWalkLength = draft.fields.firstWalkLength;
  out.lastWalkLength = draft.fields.lastWalkLength;
  out.expense = draft.fields.expense;
  out.stopCount = draft.fields.stopCount;
  std::memcpy(out.bound, draft.fields.bound, sizeof out.bound);
  out.firstWalkLengthAgain = draft.fields.firstWalkLengthAgain;
  const std::string description = Describe(draft);
  // Taken again because Describe may have lowered it for direct transfers.
  out.stopCount = draft.fields.stopCount;
  out.description = HandOutText(description);
  out.firstWalkPoints = HandOut(draft.firstWalk.points);
  out.firstWalkPointCount = static_cast<int32_t>(draft.firstWalk.points.size() / 2);
  if (!draft.rides.empty()) {
    out.segments = static_cast<BusSegment*>(qznet_calloc(draft.rides.size(), sizeof(BusSegment)));
    if (out.segments == nullptr) throw std::bad_alloc();
  }
  out.segmentCount = static_cast<int32_t>(draft.rides.size());
  for (size_t i = 0; i < draft.rides.size(); ++i) {
    Ride& ride = draft.rides[i];
    BusSegment& segment = out.segments[i];
    // Comes before the arrays are attached, because the copy would overwrite their pointers with
    // nulls. It also writes the id, from which FreeScheme learns how many segments to walk if a
    // later allocation fails.
    segment = ride.fields;
    segment.stopCount = static_cast<int32_t>(ride.stops.size());
    segment.stops = HandOut(ride.stops);
    segment.routePointCount = static_cast<int32_t>(ride.route.size() / 2);
    segment.routePoints = HandOut(ride.route);
    segment.walkAfterLength = ride.walkAfter.length;
    segment.walkAfterPointCount = static_cast<int32_t>(ride.walkAfter.points.size() / 2);
    segment.walkAfterPoints = HandOut(ride.walkAfter.points);
  }
}

bool AnswerIsUsable(PtxElement** schemes) {
  XmlFileAccessor& accessor = bus::Accessor();
  // A null load means that the module was released or never set up, so this is checked before the
  // table is called. A null root means that there is no answer to read.
  if (g_xmlOper.load == nullptr || accessor.root == nullptr) return false;
  PtxNode* root = g_xmlOper.rootElement("bus", &accessor);
  if (root == nullptr) return false;
  auto* busElement = static_cast<PtxElement*>(root->data);
  PtxNode* list = g_xmlOper.childByNameAndKind("schemes", busElement, PTX_NODE_ELEMENT);
  if (list == nullptr || bus::ChildText(busElement, "Result") != "OK") return false;
  *schemes = static_cast<PtxElement*>(list->data);
  return true;
}

}  // namespace

extern "C" {

int NET_ByBusGetTravelScheme(BusTravelScheme** schemes, int* count) try {
  if (schemes == nullptr || count == nullptr) return 0;
  *schemes = nullptr;
  *count = 0;
  PtxElement* list = nullptr;
  if (!AnswerIsUsable(&list)) return 0;
  // Sizes the array only. Slots can remain unused, so the caller's count comes from taken.
  const int total = list->nodeCount;
  // An empty list is a success with null schemes and a count of 0.
  if (total <= 0) return 1;
  // Until it is handed out, the array and what its schemes took go back on any failure.
  std::unique_ptr<BusTravelScheme, decltype(&NET_ByBusFreeTravelScheme)> out(
      static_cast<BusTravelScheme*>(qznet_calloc(static_cast<size_t>(total), sizeof(BusTravelScheme))),
      &NET_ByBusFreeTravelScheme);
  if (out == nullptr) return 0;
  // Every slot gets its id before any scheme is built, since the free function takes the number of
  // slots from the first one. Slots that are never filled are otherwise zero, so freeing them
  // meets only null pointers.
  for (int i = 0; i < total; ++i) out.get()[i].id = total * kIdFactor + i;
  int taken = 0;
  // Walked to its end, so that the iterator is given back.
  int iterator = 0;
  for (PtxElement* scheme = g_xmlOper.firstChild("scheme", list, &iterator); scheme != nullptr;
       scheme = g_xmlOper.nextChild(iterator)) {
    if (taken == total) continue;
    SchemeDraft draft = ReadScheme(scheme);
    Materialise(draft, out.get()[taken]);
    ++taken;
  }
  *schemes = out.release();
  *count = taken;
  return 1;
} EXPORT_GUARD(0)

void NET_ByBusFreeTravelScheme(BusTravelScheme* schemes) try {
  if (schemes != nullptr) {
    const int32_t count = schemes[0].id / kIdFactor;
    for (int32_t i = 0; i < count; ++i) FreeScheme(schemes[i]);
    qznet_free(schemes);
  }
  // The imported answer goes together with its schemes, so another NET_ByBusGetTravelScheme needs
  // a new import first. This also happens for a null argument, and when a failure in
  // NET_ByBusGetTravelScheme drops a half-built array.
  if (g_xmlOper.load != nullptr) RdsReleaseXmlFileAccessor(&bus::Accessor());
} EXPORT_GUARD_VOID()

}  // extern "C"
