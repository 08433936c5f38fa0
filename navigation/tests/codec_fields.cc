/*
 * Turns the records of a codec parse into one flat text, so that two answers can be compared as
 * strings. Small Text overloads write one value and a comma each, and the Fields overloads join
 * them, opening each record with "|" and each fare within a flight with ";". Counts are written as
 * the codec gave them, apart from the lists, so a count whose list is missing still shows.
 */
#include "codec_fields.h"

#include <cstdint>
#include <cstring>

namespace codecfields {
namespace {

// A field up to its terminator or its end; a missing owned text is told from
// an empty one.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N)) + ",";
}
// The null test has to come first, as building a std::string from a null pointer is undefined.
// Null gives "(none)," and an empty text just ",".
std::string Text(const char* owned) { return owned != nullptr ? std::string(owned) + "," : "(none),"; }
// Callers write int64_t{...} because a plain int would convert equally well to this overload and
// to the double one, and the call would be ambiguous.
std::string Text(int64_t number) { return std::to_string(number) + ","; }
// std::to_string writes six decimals, so 0.5 becomes "0.500000," and a smaller difference does not
// show.
std::string Text(double number) { return std::to_string(number) + ","; }

std::string Text(const FlightStop& stop) { return Text(stop.city) + Text(stop.port) + Text(stop.time); }

}  // namespace

std::string Fields(const ArchSpaceItem* items, int count) {
  std::string text = Text(int64_t{count});
  // With a null list and a count of 2 the text is "2," and no "|" follows. A negative count also
  // gives no records.
  for (int i = 0; items != nullptr && i < count; ++i) {
    const ArchSpaceItem& r = items[i];
    const SpacePlace& p = r.place;
    text += "|" + Text(int64_t{r.source}) + Text(int64_t{r.folder}) + Text(int64_t{r.record_id}) + Text(p.poi_id) +
            Text(p.name) + Text(p.address) + Text(p.tel) + Text(int64_t{p.longitude}) + Text(int64_t{p.latitude}) +
            Text(p.typecode) + Text(p.type) + Text(p.deep) + Text(r.maker) + Text(r.last_update);
  }
  return text;
}

std::string Fields(const ParkingLot* lots, int count) {
  std::string text = Text(int64_t{count});
  for (int i = 0; lots != nullptr && i < count; ++i) {
    const ParkingLot& l = lots[i];
    text += "|" + Text(l.id) + Text(int64_t{l.longitude}) + Text(int64_t{l.latitude}) + Text(l.name) +
            Text(l.address) + Text(l.open_time) + Text(l.close_time) + Text(l.fees) + Text(int64_t{l.status}) +
            Text(l.last_update);
  }
  return text;
}

std::string Fields(const FlightTicket* flights, int count) {
  std::string text = Text(int64_t{count});
  for (int i = 0; flights != nullptr && i < count; ++i) {
    const FlightTicket& f = flights[i];
    text += "|" + Text(int64_t{f.direction}) + Text(f.number) + Text(f.airline) + Text(f.craft) +
            Text(f.departure) + Text(f.arrival) + Text(int64_t{f.fareCount});
    // The fare count is already in the text, so a flight that lost its fares reads differently
    // from one that had none.
    for (int j = 0; f.fares != nullptr && j < f.fareCount; ++j) {
      const FlightFare& fare = f.fares[j];
      text += ";" + Text(int64_t{fare.amount}) + Text(fare.desc) + Text(double{fare.rate}) + Text(fare.fareClass);
    }
  }
  return text;
}

std::string Fields(const PoiSearchResult& result) {
  // The three lists share one opening count: two places, one road and no crossing give "3,",
  // followed by the search's own total.
  std::string text = Text(int64_t{result.poiCount + result.roadCount + result.crossingCount}) +
                     Text(int64_t{result.total});
  // Each list has its own null test, so one missing list does not keep the others out of the text.
  for (int i = 0; result.pois != nullptr && i < result.poiCount; ++i) {
    const OnlinePoi& p = result.pois[i];
    text += "|" + Text(p.id) + Text(p.name) + Text(p.address) + Text(p.tel) + Text(int64_t{p.longitude}) +
            Text(int64_t{p.latitude}) + Text(p.typecode) + Text(p.type) + Text(int64_t{p.deepinfo}) +
            Text(int64_t{p.distance}) + Text(p.citycode) + Text(int64_t{p.weight});
  }
  for (int i = 0; result.roads != nullptr && i < result.roadCount; ++i) {
    const OnlineRoad& r = result.roads[i];
    text += "|" + Text(r.citycode) + Text(r.name) + Text(r.level) + Text(int64_t{r.width}) + Text(r.id);
  }
  for (int i = 0; result.crossings != nullptr && i < result.crossingCount; ++i) {
    const OnlineCrossing& c = result.crossings[i];
    text += "|" + Text(c.citycode) + Text(c.name) + Text(c.road1) + Text(c.road2) + Text(c.id) +
            Text(int64_t{c.longitude}) + Text(int64_t{c.latitude});
  }
  // The suggestions are not part of `result` but are asked from the codec here, so the text
  // depends on when this function is called as well as on its argument.
  PoiSuggestion* suggestions = nullptr;
  int count = 0;
  // Any answer other than 1 leaves the suggestions out without a mark. They are not in the opening
  // count either.
  if (QZ_GetPoiSuggestion(&suggestions, &count) == 1) {
    for (int i = 0; i < count; ++i) {
      const PoiSuggestion& s = suggestions[i];
      text += "|" + Text(s.citycode) + Text(s.adcode) + Text(s.name) + Text(s.ename) + Text(int64_t{s.total});
    }
  }
  return text;
}

}  // namespace codecfields
