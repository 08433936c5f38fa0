// The flight-ticket service: the request "/flight/ticket/" and the answer
// (root "flight"): "outbound" and "inbound" with one element per flight;
// each flight has its stops and a "price" with one element per fare.
#include <algorithm>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_flight.h"
#include "vas_rules.h"

namespace {

// Builds a flight-ticket request and turns the answer into one array, outbound flights first and
// inbound flights after them. Parsing takes two passes: CountFlights gives the size of the array,
// then ReadDirection fills and sorts one direction at a time, going down through ReadFlight to
// ReadStop and ReadFares. Running out of memory on the way drops the whole answer, not just one
// flight. Each flight owns its fares array and each fare its desc, and QZ_Free_FlightTicket
// releases them together with the flights.
constexpr int kFlightCityMax = 12;
constexpr int kAirlineMax = 2;
constexpr int kFlightDateMax = 10;
// The character '1', not the number 1; another value in returnFlight means a one-way request.
constexpr char kWithReturn = '1';

bool Filled(const char* field, size_t size) { return strnlen(field, size) > 0; }

// A missing child leaves its field as the zero bytes set in ReadDirection, so a flight without a
// departure time has an empty one and sorts first.
void ReadStop(PtxElement* stop, FlightStop* out) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(stop, &index)) {
    if (e->name == nullptr) continue;
    if (std::strcmp(e->name, "city") == 0) vas::Gbk(e, out->city);
    else if (std::strcmp(e->name, "port") == 0) vas::Gbk(e, out->port);
    else if (std::strcmp(e->name, "time") == 0) vas::Copied(e, out->time);
  }
}

// The fares of a "price" element, by amount (equal amounts in the answer's
// order); false when memory runs out.
bool ReadFares(PtxElement* price, FlightTicket* flight) {
  auto* fares = static_cast<FlightFare*>(vas::ListArray(price, sizeof(FlightFare)));
  // Without child nodes a null array just means no fares, which is a success.
  if (fares == nullptr) return price->nodeCount == 0;
  int count = 0;
  int index = 0;
  // A failure is only remembered: the loop runs on so that fares and fareCount get set and the
  // caller can release everything through FreeFares.
  bool ok = true;
  while (PtxElement* fare = PtxEnumElements(price, &index)) {
    FlightFare& out = fares[count++];
    int field = 0;
    while (PtxElement* e = PtxEnumElements(fare, &field)) {
      if (e->name == nullptr) continue;
      if (std::strcmp(e->name, "class") == 0) vas::Copied(e, out.fareClass);
      else if (std::strcmp(e->name, "rate") == 0) out.rate = static_cast<float>(vas::DecimalFloat(e));
      else if (std::strcmp(e->name, "amount") == 0) out.amount = vas::DecimalInt(e, 0);
      else if (std::strcmp(e->name, "desc") == 0 && out.desc == nullptr && e->nodeCount > 0) {
        T_GetFieldDataEx_GBK(&out.desc, &e->nodes[0]);
      }
    }
    // A fare without a description gets an allocated empty text, so readers of a successful answer
    // need no null test and FreeFares can treat every desc alike.
    if (out.desc == nullptr) out.desc = static_cast<char*>(qznet_calloc(1, 1));
    ok = ok && out.desc != nullptr;
  }
  // Amounts 800, 500, 800 become 500, 800, 800 with the two equal fares in their received order.
  // Each desc pointer moves with its record, so ownership is unaffected.
  std::stable_sort(fares, fares + count, [](const FlightFare& a, const FlightFare& b) { return a.amount < b.amount; });
  // Set even when ok is false, because ReadFlight frees through these two fields.
  flight->fares = fares;
  flight->fareCount = count;
  return ok;
}

// Resetting both fields lets it run twice on one flight, which happens when ReadFlight has given
// up its fares and QZ_Free_FlightTicket later walks the whole array.
void FreeFares(FlightTicket* flight) {
  for (int i = 0; i < flight->fareCount; ++i) qznet_free(flight->fares[i].desc);
  qznet_free(flight->fares);
  flight->fares = nullptr;
  flight->fareCount = 0;
}

// One flight element into out; false (and nothing held) when memory runs out.
bool ReadFlight(PtxElement* element, int direction, FlightTicket* out) {
  out->direction = direction;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(element, &index)) {
    if (e->name == nullptr) continue;
    if (std::strcmp(e->name, "number") == 0) vas::Copied(e, out->number);
    else if (std::strcmp(e->name, "airline") == 0) vas::Gbk(e, out->airline);
    else if (std::strcmp(e->name, "craft") == 0) vas::Copied(e, out->craft);
    else if (std::strcmp(e->name, "departure") == 0) ReadStop(e, &out->departure);
    else if (std::strcmp(e->name, "arrival") == 0) ReadStop(e, &out->arrival);
    else if (std::strcmp(e->name, "price") == 0 && out->fares == nullptr && !ReadFares(e, out)) {
      // Only "price" reports failure this way; a failed text field is noticed by the watch in
      // QZ_FlightTicket_Parse. Once fares are held, a further "price" is skipped, as it would
      // replace the pointer and leak them.
      FreeFares(out);
      return false;
    }
  }
  return true;
}

// Must select the same elements as ReadDirection, which writes without a bounds check into an
// array sized by this count.
int CountFlights(PtxElement* root, const char* direction) {
  int flights = 0;
  int index = 0;
  while (PtxElement* list = PtxEnumElements(root, &index)) {
    if (list->name == nullptr || std::strcmp(list->name, direction) != 0) continue;
    int child = 0;
    while (PtxEnumElements(list, &child) != nullptr) ++flights;
  }
  return flights;
}

// Appends the flights of the root's lists of that direction, ordered by
// departure time; the new count. A flight without memory for its fares sets
// *lost.
int ReadDirection(PtxElement* root, const char* name, int direction, FlightTicket* flights, int count, bool* lost) {
  // Marks where this direction starts, so the sort below leaves flights already in the array in
  // place.
  const int first = count;
  int index = 0;
  while (PtxElement* list = PtxEnumElements(root, &index)) {
    if (list->name == nullptr || std::strcmp(list->name, name) != 0) continue;
    int child = 0;
    while (PtxElement* flight = PtxEnumElements(list, &child)) {
      FlightTicket& out = flights[count++];
      // The null tests on fares and desc further down depend on a zeroed record.
      std::memset(&out, 0, sizeof out);
      // Reading goes on after a loss, and the failed flight stays counted with no fares held.
      if (!ReadFlight(flight, direction, &out)) *lost = true;
    }
  }
  // The times are compared as text, which follows the clock only at equal width: "09:30" comes
  // before "14:00", but "9:30" would come after it. Equal times keep the answer's order.
  std::stable_sort(flights + first, flights + count, [](const FlightTicket& a, const FlightTicket& b) {
    return std::strcmp(a.departure.time, b.departure.time) < 0;
  });
  return count;
}

}  // namespace

extern "C" {

int QZ_FlightTicket_CombStr(FlightTicketRequest request) try {
  char* out = request.common.buffer;
  const bool withReturn = request.returnFlight == kWithReturn;
  // The checks come before the first write, so a refused request leaves the buffer untouched. The
  // return date matters only when a return flight is wanted.
  if (out == nullptr || !Filled(request.departure, sizeof request.departure) ||
      !Filled(request.arrival, sizeof request.arrival) || !Filled(request.go, sizeof request.go) ||
      (withReturn && !Filled(request.returnDate, sizeof request.returnDate))) {
    return 0;
  }
  size_t at = vas::StartRequest(out, "/flight/ticket/?", request.common);
  at += static_cast<size_t>(QZ_CombineGbkString_GET("departure", request.departure, kFlightCityMax, out + at));
  at += static_cast<size_t>(QZ_CombineGbkString_GET("arrival", request.arrival, kFlightCityMax, out + at));
  at += static_cast<size_t>(QZ_CombineGbkString_GET("airline", request.airline, kAirlineMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&go", request.go, kFlightDateMax, out + at));
  // A one-way request carries neither parameter.
  if (withReturn) {
    at += static_cast<size_t>(QZ_CombineUrlString("&oneway", "false", kFlightDateMax, out + at));
    at += static_cast<size_t>(QZ_CombineUrlString("&return", request.returnDate, kFlightDateMax, out + at));
  }
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_FlightTicket_Parse(const char* answer, int length, FlightTicket** flights, int* count, char* message) try {
  if (count != nullptr) *count = 0;
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if (flights == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "flight", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  const int total = CountFlights(parsed.root(), "outbound") + CountFlights(parsed.root(), "inbound");
  // No flights is a success with count 0, and *flights is not written.
  if (total == 0) return QZ_OK;
  auto* array = static_cast<FlightTicket*>(qznet_calloc(static_cast<size_t>(total), sizeof(FlightTicket)));
  if (array == nullptr) return QZ_NO_CONTENT;
  // A flight that lost its fares or a field for memory fails the answer:
  // none is handed out.
  const qz::FieldMemoryWatch watch;
  // Set when a fares array or a description could not be allocated; the watch covers the field
  // reads, and either one fails the answer.
  bool lost = false;
  int filled = ReadDirection(parsed.root(), "outbound", FLIGHT_OUTBOUND, array, 0, &lost);
  // Continues at the index where the outbound flights ended.
  filled = ReadDirection(parsed.root(), "inbound", FLIGHT_INBOUND, array, filled, &lost);
  if (lost || watch.ranOut()) {
    QZ_Free_FlightTicket(array, filled);
    return QZ_NO_CONTENT;
  }
  *flights = array;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Free_FlightTicket(FlightTicket* flights, int count) try {
  // A count of 0 frees nothing, which fits the parse: it hands out an array only with at least one
  // flight. Pass its count unchanged.
  if (flights == nullptr || count <= 0) return 1;
  for (int i = 0; i < count; ++i) FreeFares(&flights[i]);
  qznet_free(flights);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
