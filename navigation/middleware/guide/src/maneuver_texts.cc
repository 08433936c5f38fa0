// The maneuver text list: one marked-up text per maneuver of a route's guide
// road list ("[c]" the road driven along, "[a]" a direction, "[d]" the
// distance, "[n]" what is reached, "[t]" the engine's maneuver phrase), in
// the phrase table's active language. A text is assembled in a buffer of
// kTextSize bytes, cut on a GBK character boundary, and kept to
// kEntryTextSize - 1 bytes in its entry.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtext_phrases.h"
#include "guidance_state.h"
#include "journey_state.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_poi.h"
#include "route_handles.h"

namespace {

constexpr size_t kTextSize = 256;
constexpr size_t kEntryTextSize = sizeof(tagQMANEUVERTEXT::text);
// Upper bound for reading a name field, so that a name without a terminating zero is read no
// further than this.
constexpr int32_t kRoadNameBytes = 200;
constexpr int32_t kEnglish = 1;

// Maneuver types of the guide road list.
constexpr int32_t kTypeStart = 21;
constexpr int32_t kTypeDestination = 22;
constexpr int32_t kTypeToll = 85;
constexpr int32_t kFirstWaypoint = 86;
constexpr int32_t kLastWaypoint = 90;
// Types from here up end a merged text and are worded with the engine's phrase; lower types only
// name the road entered, if there is one to name.
constexpr int32_t kFirstNamedManeuver = 20;
// A road of these types whose name stays the same does not end a text: MergeEnd passes over it and
// remembers the type for SecondPart.
constexpr int32_t kSameNameKinds[2] = {81, 82};
// Stands in for types below 1, and replaces the type of the driving entry in front of a named
// journey point.
constexpr int32_t kTypeAfterJourneyPoint = 5;

// Phrases of the phrase table.
enum Phrase : int32_t {
  // DirectionPhrase returns 14 to 21 as bare numbers, starting at this one.
  kDueEast = 14,
  kDrive = 24,
  kInto = 27,
  kAlong = 28,
  kNoDefinedRoad = 29,
  kAlongTheRoadTo = 37,
  kDirection = 38,
  kTo = 39,
  kContinue = 40,
  kTollStation = 43,
  kStartName = 44,
  kStartPoint = 45,
  kMidwayPoint = 47,
  kArrivedTo = 48,
  kDestinationName = 49,
  kRightOfRoad = 50,
  kLeftOfRoad = 51,
};

// TurnRoad treats these codes and the stop codes alike: the first road carrying one of either list
// supplies the entry's maneuver code.
constexpr int32_t kTurnCodes[] = {0x210801, 0x2108ff, 0x210901, 0x2109ff, 0x22ffff, 0x23ff01, 0x23ffff};
constexpr int32_t kStopCodes[] = {0x22ff01, 0x230401, 0x230501};
constexpr int32_t kSeverity[] = {5, 4, 3, 2, 6, 1, 7};  // most severe first

// Tells the list function whether a named journey point entry must follow the text; kStart and
// kOther add none.
enum class Kind { kStart, kWaypoint, kDestination, kOther };

// A missing phrase becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string PhraseText(int32_t index) {
  const char* text = MidText_GetPhrase(index);
  return text != nullptr ? text : "";
}

std::string Name(const char* name, size_t size = kRoadNameBytes) {
  if (name == nullptr) return "";
  return std::string(name, strnlen(name, size));
}

// Keeps text within size - 1 bytes without splitting a GBK character.
void CutGbk(std::string* text, size_t size) {
  size_t kept = 0;
  while (kept < text->size()) {
    // A byte from 0x81 up leads a two-byte character, so both bytes are kept or dropped together.
    const size_t step = static_cast<unsigned char>((*text)[kept]) >= 0x81 ? 2 : 1;
    // With size 256 and 254 bytes kept, a two-byte character would make 256, over the limit of
    // 255, so the text ends at 254. The second test drops a lead byte whose partner is already
    // gone.
    if (kept + step > size - 1 || kept + step > text->size()) break;
    kept += step;
  }
  text->resize(kept);
}

// A formatted part, bounded by the text buffer.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[kTextSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  std::string text(buffer);
  // vsnprintf cuts at a byte count and may leave half a character at the end; this removes it.
  CutGbk(&text, kTextSize);
  return text;
}

bool IsWaypoint(int32_t type) { return type >= kFirstWaypoint && type <= kLastWaypoint; }

bool IsIn(int32_t code, const int32_t* codes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (codes[i] == code) return true;
  }
  return false;
}

// Turns the road list into texts, one Build call per text. The calls must go through the list in
// ascending order, because the start heading, the one-shot first-road flag and the waypoint
// counter carry over from one call to the next. The road array is borrowed and must outlive the
// builder.
class TextBuilder {
 public:
  TextBuilder(const tagMEKGUIDEROAD* roads, int32_t count) : roads_(roads), count_(count) {
    // The language only decides whether the parts of a text are separated by a blank.
    english_ = MidText_GetPhrase(kDueEast) == MidText_GetPhraseFor(kEnglish, kDueEast);
    // Counted before any text is built, because the first waypoint's text already depends on
    // whether more follow.
    for (int32_t i = 0; i < count; ++i) waypointTotal_ += IsWaypoint(Type(i)) ? 1 : 0;
  }

  struct Text {
    Kind kind;
    int32_t last;  // the road that ends the text
    std::string text;
  };

  // The text of the road at index i and the roads it covers.
  Text Build(int32_t i) {
    const int32_t type = Type(i);
    if (type == kTypeStart) {
      afterStart_ = true;
      // On the start road the side field is read as the heading in degrees; on a waypoint road the
      // same field tells right from left.
      startAngle_ = roads_[i].side;
      return {Kind::kStart, i, JourneyName(kMidJourneyStart, i)};
    }
    const bool first = afterStart_;
    // Only the one text after the start road is worded as the first, with a direction.
    afterStart_ = false;
    // Must be cleared before MergeEnd, which may set it again, or SecondPart would word a maneuver
    // left from the previous text.
    remembered_ = 0;
    // Only the local index moves on. The caller still sums from its own index, which gives the
    // same distance because the skipped roads have no length.
    if (first) i = FirstRoadWithLength(i);
    const int32_t last = MergeEnd(i);
    const int32_t endType = Type(last);
    std::string text = FirstPart(i, last, first, MergedLength(i, last));
    if (text.empty()) text = "......";
    const std::string second = SecondPart(last, first);
    if (!second.empty()) text += "," + second;
    CutGbk(&text, kTextSize);
    // The first road keeps its own first part, but a journey point it ends
    // at is reached like any other: its arrival part and its named entry.
    Kind kind = Kind::kOther;
    if (endType == kTypeDestination) kind = Kind::kDestination;
    if (IsWaypoint(endType)) kind = Kind::kWaypoint;
    return {kind, last, text};
  }

  // The name of journey point slot for the road at index i.
  std::string JourneyName(int32_t slot, int32_t road) const {
    // Falls back step by step: the name in the journey store, the nearest POI, the road's name,
    // then a general phrase for the slot. The "no defined road" phrase counts as no name, and a
    // road name equal to the start name phrase is passed over too.
    const std::string point = midguide::Journey().store.points[slot].firstText;
    if (!point.empty() && point != PhraseText(kNoDefinedRoad)) return point;
    const std::string nearby = NearestPoiName(roads_[road].x, roads_[road].y);
    if (!nearby.empty()) return nearby;
    const std::string name = Name(roads_[road].roadName);
    if (!name.empty() && name != PhraseText(kNoDefinedRoad) && name != PhraseText(kStartName)) return name;
    if (slot == kMidJourneyStart) return PhraseText(kStartPoint);
    if (slot == kMidJourneyDestination) return PhraseText(kDestinationName);
    return PhraseText(kMidwayPoint);
  }

  // The name of the POI nearest to a point; empty when none is found.
  static std::string NearestPoiName(int32_t x, int32_t y) {
    tagMEKSEARCHCOND centre{};
    centre.x = x;
    centre.y = y;
    tagMEKPOI poi{};
    if (MEK_GetNearestPOI(centre, &poi) == 0) return {};
    return Name(poi.name, sizeof poi.name);
  }

  // Starts at 1, the first waypoint slot, and moves on with each call. Call it once per waypoint
  // and after Build, since SecondPart prints the counter before it advances.
  int32_t NextWaypoint() { return waypointCounter_++; }
  // The value is read as a signed byte, so 0xFF gives -1, which Entry then replaces with
  // kTypeAfterJourneyPoint.
  int32_t Type(int32_t i) const { return static_cast<int8_t>(roads_[i].maneuver); }
  // The road's own length: from the previous road's end to its end.
  int32_t Length(int32_t i) const { return roads_[i].fromPrevious > 0 ? roads_[i].fromPrevious : 0; }

 private:
  bool Unnamed(const std::string& name) const { return name.empty() || name == PhraseText(kNoDefinedRoad); }

  // A start at a junction leaves the road arriving there, of no length, at
  // the head of the route; the first text begins on the road the route sets
  // off along (its direction is that road's), never with "0m". A journey
  // point or the destination there is still reached.
  int32_t FirstRoadWithLength(int32_t i) const {
    while (i + 1 < count_ && Length(i) == 0 && !IsWaypoint(Type(i)) && Type(i) != kTypeDestination) ++i;
    return i;
  }

  // Returns the last road the text starting at i covers. If road 3 is named A and leads into A
  // with type 2, and road 4 leads into B, the result is 4: one text covers both roads and ends
  // where the name changes.
  int32_t MergeEnd(int32_t i) {
    if (i + 1 >= count_) return i;
    const std::string merge = Name(roads_[i].roadName);
    for (int32_t j = i; j < count_; ++j) {
      const std::string next = Name(roads_[j].nextRoadName);
      const std::string name = Name(roads_[j].roadName);
      const int32_t type = Type(j);
      if ((type == kSameNameKinds[0] || type == kSameNameKinds[1]) && name == next) {
        // With several such roads in one text the last one wins.
        remembered_ = type;
        continue;
      }
      // An unnamed stretch goes on only into a road carrying the "no defined road" phrase, or from
      // an empty name into an empty name.
      const bool sameName = next == merge || (Unnamed(merge) && next == PhraseText(kNoDefinedRoad));
      // The type test also stops at toll stations, waypoints and the destination, so none of them
      // is swallowed by a merge under an unchanged name.
      if (!sameName || type >= kFirstNamedManeuver) return j;
    }
    return count_ - 1;
  }

  int32_t MergedLength(int32_t i, int32_t last) const {
    if (i + 1 >= count_) return Length(i);
    int32_t sum = 0;
    for (int32_t j = i; j <= last; ++j) sum += Length(j);
    return sum;
  }

  static std::string Distance(int32_t metres) {
    // Hundredths of a kilometre are cut, not rounded: 999 gives "999m", 1050 gives "1.05km" and
    // 12349 gives "12.34km".
    if (metres < 1000) return Format("%dm", metres);
    return Format("%d.%02dkm", metres / 1000, metres % 1000 / 10);
  }

  // Only the exact right angles have phrases of their own; whatever lies between shares one phrase
  // per quadrant. So 90 gives 16, while 91 and 179 both give 17. An angle outside 0 to 360 falls
  // back to 14.
  static int32_t DirectionPhrase(int32_t angle) {
    if (angle == 0 || angle == 360) return 14;
    if (angle >= 1 && angle <= 89) return 15;
    if (angle == 90) return 16;
    if (angle >= 91 && angle <= 179) return 17;
    if (angle == 180) return 18;
    if (angle >= 181 && angle <= 269) return 19;
    if (angle == 270) return 20;
    if (angle >= 271 && angle <= 359) return 21;
    return 14;
  }

  std::string FirstPart(int32_t i, int32_t last, bool first, int32_t length) const {
    const std::string d = Distance(length);
    const std::string mergeName = Name(roads_[i].roadName);
    const std::string lastName = Name(roads_[last].roadName);
    const char* blank = english_ ? " " : "";
    // The first text names the last merged road and adds the direction taken from the start road;
    // later texts leave the direction out.
    if (first) {
      const std::string direction = PhraseText(DirectionPhrase(startAngle_));
      if (Unnamed(lastName)) {
        return Format("%s[a]%s%s[a]%s%s%s%s[d]%s%s[d]", PhraseText(kAlongTheRoadTo).c_str(), blank, direction.c_str(),
                      blank, PhraseText(kDirection).c_str(), blank, PhraseText(kDrive).c_str(), blank, d.c_str());
      }
      return Format("%s[c]%s%s[c]%s%s[a]%s%s[a]%s%s%s%s[d]%s%s[d]", PhraseText(kAlong).c_str(), blank,
                    lastName.c_str(), blank, PhraseText(kTo).c_str(), blank, direction.c_str(), blank,
                    PhraseText(kDirection).c_str(), blank, PhraseText(kDrive).c_str(), blank, d.c_str());
    }
    // True when the road before this text kept its name at its end, so the driver is told to
    // continue along the road rather than to take it anew.
    const bool continuing = i > 0 && Name(roads_[i - 1].roadName) == Name(roads_[i - 1].nextRoadName);
    if (mergeName.empty() || mergeName == lastName) {
      if (Unnamed(lastName)) return Format("%s[d]%s%s[d]", PhraseText(kDrive).c_str(), blank, d.c_str());
      if (continuing) {
        return Format("%s%s%s[c]%s%s[c]%s%s[d]%s%s[d]", PhraseText(kContinue).c_str(), blank,
                      PhraseText(kAlong).c_str(), blank, mergeName.c_str(), blank, PhraseText(kDrive).c_str(), blank,
                      d.c_str());
      }
    }
    if (Unnamed(mergeName)) return Format("%s[d]%s%s[d]", PhraseText(kDrive).c_str(), blank, d.c_str());
    return Format("%s[c]%s%s[c]%s%s[d]%s%s[d]", PhraseText(kAlong).c_str(), blank, mergeName.c_str(), blank,
                  PhraseText(kDrive).c_str(), blank, d.c_str());
  }

  // Returns an empty string when there is nothing to announce, and Build then leaves out the comma
  // as well. Journey points are tested first because their types also lie above
  // kFirstNamedManeuver and would otherwise be worded as maneuvers.
  std::string SecondPart(int32_t last, bool first) const {
    const tagMEKGUIDEROAD& road = roads_[last];
    const int32_t type = Type(last);
    const char* blank = english_ ? " " : "";
    const std::string next = Name(road.nextRoadName);
    if (IsWaypoint(type)) {
      const std::string side = PhraseText(road.side == 1 ? kRightOfRoad : kLeftOfRoad);
      // A single waypoint is announced without a number; from two on, each carries its number.
      if (waypointTotal_ < 2) {
        return Format("%s[n]%s%s[n](%s)", PhraseText(kArrivedTo).c_str(), blank, PhraseText(kMidwayPoint).c_str(),
                      side.c_str());
      }
      return Format("%s[n]%s%s%s%d[n](%s)", PhraseText(kArrivedTo).c_str(), blank, PhraseText(kMidwayPoint).c_str(),
                    blank, waypointCounter_, side.c_str());
    }
    if (type == kTypeDestination) {
      return Format("%s[n]%s%s[n](%s)", PhraseText(kArrivedTo).c_str(), blank, PhraseText(kDestinationName).c_str(),
                    next.c_str());
    }
    // In the first text a toll station is not named here but goes on to the general maneuver
    // wording below.
    if (!first && type == kTypeToll) {
      const std::string toll = Name(road.exitText);
      return Format("%s[n]%s%s[n]", PhraseText(kInto).c_str(), blank,
                    toll.empty() ? PhraseText(kTollStation).c_str() : toll.c_str());
    }
    // A maneuver passed over while merging takes precedence over the type of the road that ends
    // the text.
    const int32_t maneuver = remembered_ != 0 ? remembered_ : type;
    // The road entered is named only when it has a name and that name differs from the present
    // one.
    const bool intoNamed = !Unnamed(next) && next != Name(road.roadName);
    if (maneuver >= kFirstNamedManeuver) {
      const std::string phrase = ManeuverPhrase(maneuver);
      if (intoNamed) {
        return Format("[t]%s[t]%s%s[n]%s%s[n]", phrase.c_str(), blank, PhraseText(kInto).c_str(), blank, next.c_str());
      }
      return Format("[t]%s[t]", phrase.c_str());
    }
    if (intoNamed) return Format("%s[n]%s%s[n]", PhraseText(kInto).c_str(), blank, next.c_str());
    return "";
  }

  // The engine's maneuver phrase without its '#' and '*' marks and its
  // bracketed parts.
  static std::string ManeuverPhrase(int32_t code) {
    const char* text = MEK_GetManeuverString(code);
    std::string phrase;
    int depth = 0;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
      if (*p == '[') ++depth;
      if (depth == 0 && *p != '#' && *p != '*') phrase += *p;
      // The depth falls only after the append test, so the closing bracket is dropped with its
      // contents: "#Turn[left]*" becomes "Turn".
      if (*p == ']' && depth > 0) --depth;
    }
    return phrase;
  }

  const tagMEKGUIDEROAD* roads_;
  int32_t count_;
  bool english_ = false;
  bool afterStart_ = false;
  // The start entry alone carries the heading the route sets off in.
  int32_t startAngle_ = 0;
  int32_t remembered_ = 0;
  int32_t waypointTotal_ = 0;
  int32_t waypointCounter_ = 1;
};

// Severity is the outer loop, so the worst state wins wherever it stands in the range: states 1,
// 4, 2 give 4. A range with no listed state gives 1.
int32_t MostSevere(const tagMEKGUIDEROAD* roads, int32_t from, int32_t to) {
  for (int32_t state : kSeverity) {
    for (int32_t j = from; j <= to; ++j) {
      if (roads[j].trafficState == state) return state;
    }
  }
  return 1;
}

int32_t TurnRoad(const tagMEKGUIDEROAD* roads, int32_t from, int32_t to) {
  for (int32_t j = from; j <= to; ++j) {
    const int32_t code = roads[j].trafficEvent;
    if (IsIn(code, kTurnCodes, std::size(kTurnCodes)) || IsIn(code, kStopCodes, std::size(kStopCodes))) return j;
  }
  // Without a listed event the road that ends the text supplies the code.
  return to;
}

tagQMANEUVERTEXT Entry(const tagMEKGUIDEROAD* roads, int32_t routeLength, int32_t last, int32_t length,
                       const std::string& text) {
  const tagMEKGUIDEROAD& road = roads[last];
  tagQMANEUVERTEXT entry{};
  entry.key = road.pointNumber;
  const int32_t type = static_cast<int8_t>(road.maneuver);
  entry.type = type < 1 ? kTypeAfterJourneyPoint : type;
  entry.distance = length;
  entry.time = road.minutesFromCar;
  // Measured from the first road's point: with 10000 m in all and 7500 m still to go, this is
  // 2500.
  entry.startDistance = routeLength - road.toDestination;
  entry.secondId = road.guideRoadNo;
  entry.flag = static_cast<int8_t>(road.flags);
  entry.further = road.fromCar;
  entry.roadId = static_cast<int32_t>(road.meshNo);
  entry.attribute = road.roadNo;
  // The length passed includes the terminating zero.
  CopyBoundedGbkText(entry.text, sizeof entry.text, text.c_str(), text.size() + 1);
  return entry;
}

}  // namespace

extern "C" {

// The result lives in the shared guidance state and belongs to it, so the next call rebuilds it
// and earlier entry pointers must not be used after that.
int QZMID_GetManeuverTextList(int route, tagQMANEUVERTEXTLIST** list) try {
  if (list == nullptr) return kMidBadArgument;
  *list = nullptr;
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(midguide::RouteOfHandle(route), &roads, midguide::kEveryGuidePoint);
  if (count <= 0 || roads == nullptr) return kMidEngineNoData;
  midguide::GuidanceState& g = midguide::Guidance();
  const int32_t routeLength = roads[0].toDestination;
  try {
    g.maneuverTexts.clear();
    TextBuilder builder(roads, count);
    // There is no step in the loop header: each text covers at least road i, and the index jumps
    // past its last road at the end.
    for (int32_t i = 0; i < count;) {
      const TextBuilder::Text built = builder.Build(i);
      int32_t length = 0;
      for (int32_t j = i; j <= built.last; ++j) length += builder.Length(j);
      if (!built.text.empty()) {
        tagQMANEUVERTEXT entry = Entry(roads, routeLength, built.last, length, built.text);
        entry.trafficState = MostSevere(roads, i, built.last);
        entry.maneuverCode = roads[TurnRoad(roads, i, built.last)].trafficEvent;
        g.maneuverTexts.push_back(entry);
      }
      // Reaching a journey point gives two entries: the driving text, then the point's name with
      // distance 0.
      if (built.kind == Kind::kWaypoint || built.kind == Kind::kDestination) {
        const bool waypoint = built.kind == Kind::kWaypoint;
        const int32_t slot = waypoint ? builder.NextWaypoint() : kMidJourneyDestination;
        // This is normally the driving entry just added. It gives up the journey point's type,
        // which then stands on the named entry alone.
        if (!g.maneuverTexts.empty()) g.maneuverTexts.back().type = kTypeAfterJourneyPoint;
        tagQMANEUVERTEXT named = Entry(roads, routeLength, built.last, 0, builder.JourneyName(slot, built.last));
        named.trafficState = roads[built.last].trafficState;
        named.maneuverCode = roads[built.last].trafficEvent;
        g.maneuverTexts.push_back(named);
      }
      i = built.last + 1;
    }
  } catch (...) {
    // No half-built list stays behind: the record handed out before must not
    // point at entries the failed rebuild has freed.
    g.maneuverTexts.clear();
    g.maneuverTextList = tagQMANEUVERTEXTLIST{};
    return kMidNoMemory;
  }
  // The data pointer is taken only after the last push_back, because a growing vector moves its
  // entries.
  g.maneuverTextList = {static_cast<int32_t>(g.maneuverTexts.size()), g.maneuverTexts.data()};
  g.roadListBuiltLast = false;
  *list = &g.maneuverTextList;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
