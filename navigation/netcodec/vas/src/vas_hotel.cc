// The hotel service: "/hotel/citys/", "/hotel/list/" and their answers
// (root "hotel", or "auth").
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/qz_room.h"
#include "guidenet/vas_hotel.h"
#include "vas_rules.h"

namespace {

using vas::Named;
using vas::Own;

constexpr int kHotelDateMax = 12;
constexpr int kCityNameMax = 20;
constexpr int kHotelNameMax = 64;
constexpr int kZoneMax = 32;
constexpr int kOptionTextMax = 8;
constexpr size_t kIdListMax = 511;
constexpr size_t kIdTextMax = 15;
// Applied to the parsed "Distance" before it is narrowed to float: a text of "0.5" is stored as
// 500000.
constexpr double kPlaceDistanceScale = 1000000.0;

// The buffer starts out empty, so an element that yields no text gives '\0'. Longer words shrink
// to their first letter: "True" becomes 'T'.
char FirstCharacter(PtxElement* e) {
  char text[16] = "";
  vas::Copied(e, text);
  return text[0];
}

// A hotel's own fields; false for another element.
bool ReadHotelField(PtxElement* e, HotelSummary* hotel) {
  if (Named(e, "Hotel")) {
    // The id passes through a small text buffer, 15 characters and a terminator, before Myatol
    // turns it into a number.
    char text[16] = "";
    vas::Copied(e, text);
    hotel->id = Myatol(text);
  } else if (Named(e, "HotelName")) {
    vas::Gbk(e, hotel->hotelName);
  } else if (Named(e, "Currency")) {
    vas::Copied(e, hotel->currency);
  } else if (Named(e, "CurrencyName")) {
    vas::Gbk(e, hotel->currencyName);
  } else if (Named(e, "TimeStamp")) {
    vas::Copied(e, hotel->timeStamp);
  } else if (Named(e, "Star")) {
    hotel->starRating = vas::DecimalInt(e, 0);
  } else if (Named(e, "StarLicence")) {
    char text[16] = "";
    vas::Gbk(e, text);
    // Only the exact text "False" acts, and it withdraws the rating: a "Star" of 4 followed by
    // "False" ends as 0. Other texts leave the rating as it was read.
    if (std::strcmp(text, "False") == 0) hotel->starRating = 0;
  } else if (Named(e, "HStar")) {
    hotel->hotelStar = vas::DecimalInt(e, 0);
  } else if (Named(e, "LowPrice")) {
    hotel->lowestPrice = static_cast<float>(vas::DecimalFloat(e));
  } else if (Named(e, "CustomerEval")) {
    hotel->customerRating = static_cast<float>(vas::DecimalFloat(e));
  } else {
    // Tells ReadDetail to try its own element names. QZ_HotelList_Parse ignores the result, so
    // unknown elements are simply skipped there.
    return false;
  }
  return true;
}

// The texts are written into arrays inside the place. It owns nothing separately, which is why the
// places can be freed as one block.
void ReadPlace(PtxElement* item, HotelPlace* place) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "PlaceName")) vas::Gbk(e, place->placeName);
    else if (Named(e, "TypeName")) vas::Gbk(e, place->typeName);
    else if (Named(e, "Distance")) place->distance = static_cast<float>(vas::DecimalFloat(e) * kPlaceDistanceScale);
  }
}

void ReadRoom(PtxElement* item, HotelRoom* room) {
  struct Mark {
    const char* name;
    char HotelRoom::*field;
  };
  // Pairs an element name with the one-character field it fills. A further flag of this kind needs
  // just a new row, as the loop at the end of the element chain handles the rows alike.
  static const Mark kMarks[] = {{"LastReserveTime", &HotelRoom::lastReserveTime}, {"KingSize", &HotelRoom::kingSize},
                                {"TwinBed", &HotelRoom::twinBed},                 {"HasBroadNet", &HotelRoom::broadband},
                                {"BroadnetFee", &HotelRoom::broadbandFee},        {"RoomStatus", &HotelRoom::roomStatus}};
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "Room")) {
      char text[16] = "";
      vas::Copied(e, text);
      room->roomId = Myatol(text);
    } else if (Named(e, "Person")) {
      room->persons = vas::DecimalInt(e, 0);
    } else if (Named(e, "Breakfast")) {
      room->breakfast = vas::DecimalInt(e, 0);
    } else if (Named(e, "Currency")) {
      vas::Gbk(e, room->currency);
    } else if (Named(e, "CurrencyName")) {
      vas::Gbk(e, room->currencyName);
    } else if (Named(e, "Price")) {
      room->price = static_cast<float>(vas::DecimalFloat(e));
    } else if (Named(e, "ListPrice")) {
      room->listPrice = static_cast<float>(vas::DecimalFloat(e));
    } else if (Named(e, "Name")) {
      vas::Gbk(e, room->name);
    } else if (Named(e, "EffectDate")) {
      vas::Copied(e, room->effectiveDate);
    } else {
      for (const Mark& mark : kMarks) {
        // The names in the table differ, so at most one row matches an element; an unknown element
        // matches none and is ignored.
        if (Named(e, mark.name)) room->*mark.field = FirstCharacter(e);
      }
    }
  }
}

// A list rule list into *array; false when its entries get no memory.
template <typename Record, typename Read>
bool ReadHotelList(PtxElement* list, Record** array, int32_t* count, Read read) {
  auto* records = static_cast<Record*>(vas::ListArray(list, sizeof(Record)));
  // No array is fine for an empty list: the caller's array and count stay as they were and the
  // result is true. With entries present, a null array means memory ran out.
  if (records == nullptr) return list->nodeCount <= 0;
  int filled = 0;
  int index = 0;
  while (PtxElement* item = PtxEnumElements(list, &index)) read(item, &records[filled++]);
  // Freed after the new records are complete, so a list named twice replaces the first. A plain
  // free is enough because places and rooms hold no owned texts.
  qznet_free(*array);
  *array = records;
  *count = filled;
  return true;
}

// One hotel's details; false when its places or rooms get no memory.
bool ReadDetail(PtxElement* element, HotelDetail* hotel) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(element, &index)) {
    // The summary's names are tried first; what it consumes must not reach the chain below.
    if (ReadHotelField(e, &hotel->summary)) continue;
    if (Named(e, "MLon")) hotel->longitude = vas::Degrees(e);
    else if (Named(e, "MLat")) hotel->latitude = vas::Degrees(e);
    else if (Named(e, "Brief")) Own(&hotel->brief, vas::OwnedGbk(e));
    else if (Named(e, "Zone")) Own(&hotel->zone, vas::OwnedGbk(e));
    else if (Named(e, "Address")) Own(&hotel->address, vas::OwnedGbk(e));
    else if (Named(e, "ForePicture")) {
      // Only the first "URL" child is taken. A later "ForePicture" that has one replaces the
      // picture through Own, which lets go of the earlier text.
      int child = 0;
      while (PtxElement* url = PtxEnumElements(e, &child)) {
        if (!Named(url, "URL")) continue;
        Own(&hotel->picture, vas::Owned(url));
        break;
      }
    } else if (Named(e, "PlaceInfoEntitys")) {
      // On false the hotel stays partly filled. QZ_HotelDetail_Parse releases it along with the
      // others.
      if (!ReadHotelList(e, &hotel->places, &hotel->placeCount, ReadPlace)) return false;
    } else if (Named(e, "RoomDetails")) {
      if (!ReadHotelList(e, &hotel->rooms, &hotel->roomCount, ReadRoom)) return false;
    }
  }
  return true;
}

// "1|2,3": pieces between '|' and ',' read with Myatol.
void ReadIds(PtxElement* e, HotelIds* ids) {
  char* text = vas::Owned(e);
  if (text == nullptr) return;
  int pieces = 1;
  // Each separator adds one piece, so "1|2,3" has two separators and three pieces. Neighbouring
  // separators make an empty piece that still takes a slot: "1||2" also counts three.
  for (const char* c = text; *c != '\0'; ++c) pieces += *c == '|' || *c == ',';
  auto* array = static_cast<int32_t*>(qznet_calloc(static_cast<size_t>(pieces), sizeof(int32_t)));
  if (array != nullptr) {
    const char* start = text;
    for (int i = 0; i < pieces; ++i) {
      const size_t length = std::strcspn(start, "|,");
      char piece[kIdTextMax + 1];
      // The copy is cut to 15 characters, as the piece in the text is not terminated at its
      // separator.
      std::snprintf(piece, sizeof piece, "%.*s", static_cast<int>(length < kIdTextMax ? length : kIdTextMax), start);
      array[i] = Myatol(piece);
      // Moves by the full piece length, not the cut one, so an overlong piece cannot shift those
      // behind it. For "12|7" the steps are 2+1 and then 1+0: on the last piece `start` rests on
      // the terminator instead of passing it.
      start += length + (start[length] != '\0' ? 1 : 0);
    }
    ids->ids = array;
    ids->count = pieces;
  }
  // The text is a working copy and is released whether or not the array was obtained.
  qznet_free(text);
}

}  // namespace

extern "C" {

int QZ_HotelCityList_CombStr(QZCommonParam common) try {
  char* out = common.buffer;
  if (out == nullptr) return 0;
  // StartRequest writes path and common pairs and returns their length, which is where the
  // terminator belongs.
  out[vas::StartRequest(out, "/hotel/citys/?", common)] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_HotelInfo_CombStr(HotelSearchRequest request) try {
  // The request is built in room.text(). After that check, the good path must leave through Hand
  // and a refusal through Refuse, so a new early return needs one of the two.
  qz::RequestRoom room(request.buffer, HOTEL_REQUEST_MAX);
  char* out = room.text();
  if (out == nullptr) return 0;
  static const char kPath[] = "/hotel/list/?";
  size_t at = sizeof kPath - 1;
  std::memcpy(out, kPath, at);
  // Any value other than 'T' is sent as "0". The path ends in '?', so this first key has no '&'.
  at += static_cast<size_t>(QZ_CombineUrlString("detail", request.detail == 'T' ? "1" : "0", 1, out + at));
  at += vas::PositiveNumber(out + at, "&city", request.city);
  at += static_cast<size_t>(QZ_CombineUrlString("&arrival", request.arrival, kHotelDateMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&departure", request.departure, kHotelDateMax, out + at));
  at += static_cast<size_t>(QZ_CombineGbkString_GET("cityname", request.cityname, kCityNameMax, out + at));
  at += static_cast<size_t>(QZ_CombineGbkString_GET("hotelname", request.hotelname, kHotelNameMax, out + at));
  at += vas::PositiveNumber(out + at, "&hprice", request.hprice);
  at += vas::PositiveNumber(out + at, "&lprice", request.lprice);
  // Without ids the "&hotel" pair is left out altogether.
  if (request.idCount >= 1 && request.ids != nullptr) {
    char list[kIdListMax + 1] = "";
    size_t length = 0;
    for (int i = 0; i < request.idCount; ++i) {
      // For ids 12 and 7 the first call writes "12" and the length becomes 2; the second writes
      // ",7" and it becomes 4. snprintf returns the length it wanted to write, so the test after
      // it notices a cut id. Since length never exceeds 511, the remaining size is at least 1.
      const int written = std::snprintf(list + length, sizeof list - length, "%s%d", i > 0 ? "," : "", request.ids[i]);
      // An id cut short would ask for another hotel: the list is whole or refused.
      if (written < 0 || length + static_cast<size_t>(written) > kIdListMax) return room.Refuse();
      length += static_cast<size_t>(written);
    }
    // The list's own length serves as the limit, so the pair is not cut short.
    at += static_cast<size_t>(QZ_CombineUrlString("&hotel", list, static_cast<int>(length), out + at));
  }
  if (const HotelSearchOptions* options = request.options) {
    // Written only for 'T'; other values leave the pair out, whereas "detail" is sent as "0".
    if (options->starLicence == 'T') at += static_cast<size_t>(QZ_CombineUrlString("&starlicence", "1", 1, out + at));
    at += vas::PositiveNumber(out + at, "&star", options->star);
    at += vas::PositiveNumber(out + at, "&lon", options->lon);
    at += vas::PositiveNumber(out + at, "&lat", options->lat);
    at += vas::PositiveNumber(out + at, "&offset", options->offset);
    at += static_cast<size_t>(QZ_CombineGbkString_GET("zone", options->zone, kZoneMax, out + at));
    at += static_cast<size_t>(QZ_CombineUrlString("&from", options->from, kOptionTextMax, out + at));
    at += static_cast<size_t>(QZ_CombineUrlString("&out", options->out, kOptionTextMax, out + at));
  }
  return room.Hand(at) ? 1 : 0;
} EXPORT_GUARD(0)

int QZ_HotelCityList_Parse(const char* answer, int length, HotelCity** cities, int* count, int* total,
                           char* message) try {
  // Cleared ahead of the argument check, so a refused call also leaves zeros behind. *cities is
  // written only when at least one city is handed out.
  if (count != nullptr) *count = 0;
  if (total != nullptr) *total = 0;
  // Nothing to hand the cities through answers like no answer.
  if (answer == nullptr || length <= 0 || cities == nullptr || count == nullptr) return QZ_NO_ANSWER;
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  char error[XML_ERROR_TEXT_SIZE] = "";
  if (T_ImportXMLData(&ops, &accessor, answer, length, error) != 1) {
    // Copies the full error buffer, so a caller's message must hold at least XML_ERROR_TEXT_SIZE
    // bytes.
    if (message != nullptr) std::memcpy(message, error, sizeof error);
    // The accessor must be released on each way out, including after a failed import.
    ReleaseXmlFileAccessor(&accessor);
    return QZ_NOT_WELL_FORMED;
  }
  PtxNode* node = ops.rootElement("hotel", &accessor);
  // An "auth" root goes through the same loop, so its "Result" and "Message" are read like those
  // of a "hotel" root.
  if (node == nullptr) node = ops.rootElement("auth", &accessor);
  if (node == nullptr) {
    ReleaseXmlFileAccessor(&accessor);
    return QZ_NO_ROOT;
  }
  auto* root = static_cast<PtxElement*>(node->data);
  // Sized from the root's entries, which include "Result", "Message" and "Total" besides the
  // cities, so `filled` cannot outrun it. A null array is not reported yet: the loop still has to
  // learn the result.
  auto* found = static_cast<HotelCity*>(vas::ListArray(root, sizeof(HotelCity)));
  char result[QZ_RESULT_TEXT_SIZE] = "";
  bool good = false;
  // A field read without memory (the result's or a city's) fails the answer.
  const qz::FieldMemoryWatch watch;
  int filled = 0;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    if (Named(e, "Result")) {
      vas::Copied(e, result);
      good = std::strcmp(result, "OK") == 0;
      // A result other than "OK" ends the reading; `good` also stays false when there is no
      // "Result" at all.
      if (!good) break;
    } else if (Named(e, "Message") && message != nullptr) {
      char text[QZ_MESSAGE_TEXT_SIZE] = "";
      vas::Copied(e, text);
      // The whole text buffer is copied, so message needs QZ_MESSAGE_TEXT_SIZE bytes whatever the
      // text's length.
      std::memcpy(message, text, sizeof text);
    } else if (Named(e, "Total")) {
      if (total != nullptr) *total = vas::DecimalInt(e, 0);
    } else if (Named(e, "City") && found != nullptr) {
      HotelCity& city = found[filled++];
      int field = 0;
      while (PtxElement* f = PtxEnumElements(e, &field)) {
        if (Named(f, "CityID")) city.cityId = vas::DecimalInt(f, 0);
        else if (Named(f, "CityName")) vas::Gbk(f, city.cityName);
        else if (Named(f, "CityEName")) vas::Gbk(f, city.cityEName);
      }
    }
  }
  // Possible here because the result, message and city fields have been copied out; no element
  // pointer may be used after this.
  ReleaseXmlFileAccessor(&accessor);
  // A failed answer hands out no total either.
  if (watch.ranOut() || !good || found == nullptr) {
    qznet_free(found);
    if (total != nullptr) *total = 0;
    // Lack of memory, or "OK" without an array, gives QZ_NO_CONTENT. Otherwise the service
    // refused, and its result text is turned into a status.
    return watch.ranOut() || good ? QZ_NO_CONTENT : T_VASCheckResult(result);
  }
  if (filled == 0 || cities == nullptr) {
    // "OK" without a "City" is a success with a count of 0; the total read from the answer is
    // kept.
    qznet_free(found);
    return QZ_OK;
  }
  *cities = found;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeHotelCityList(HotelCity* cities) try {
  qznet_free(cities);
  return 1;
} EXPORT_GUARD(0)

int QZ_HotelList_Parse(const char* answer, int length, HotelListResult* result, HotelIds* ids) try {
  // Both outputs are overwritten, not freed. An id array from an earlier answer must go through
  // QZ_FreeHotelIds before it is passed in again.
  if (result != nullptr) *result = HotelListResult{};
  if (ids != nullptr) *ids = HotelIds{};
  if (result == nullptr) return QZ_NO_ANSWER;  // nothing to hand the hotels through
  vas::Answer parsed(answer, length, "hotel", nullptr);
  if (parsed.status() != QZ_OK) return parsed.status();
  int index = 0;
  bool lost = false;  // a hotel lost a field for memory
  while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
    // Once an array is held, later "AllHotelID" elements are skipped, so it is not overwritten and
    // lost.
    if (Named(e, "AllHotelID") && ids != nullptr && ids->ids == nullptr) {
      ReadIds(e, ids);
    } else if (Named(e, "HotelDetails")) {
      int child = 0;
      // The limit covers all "HotelDetails" elements together. It is tested before the next hotel
      // is fetched, so hotels beyond HOTEL_LIST_MAX stay unread.
      while (result->count < HOTEL_LIST_MAX) {
        PtxElement* hotel = PtxEnumElements(e, &child);
        if (hotel == nullptr) break;
        int field = 0;
        HotelSummary& summary = result->hotels[result->count++];
        // One watch for each hotel, remembered in `lost`. Reading the id list lies outside of it.
        const qz::FieldMemoryWatch watch;
        while (PtxElement* f = PtxEnumElements(hotel, &field)) ReadHotelField(f, &summary);
        lost = lost || watch.ranOut();
      }
    }
  }
  if (lost) {
    *result = HotelListResult{};
    if (ids != nullptr) QZ_FreeHotelIds(ids);
    return QZ_NO_CONTENT;
  }
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeHotelIds(HotelIds* ids) try {
  if (ids == nullptr) return 1;
  // With count and pointer both cleared, the structure can be filled or released again.
  ids->count = 0;
  qznet_free(ids->ids);
  ids->ids = nullptr;
  return 1;
} EXPORT_GUARD(0)

int QZ_HotelDetail_Parse(const char* answer, int length, HotelDetail** hotels, int* count) try {
  if (count != nullptr) *count = 0;
  if (hotels == nullptr || count == nullptr) return QZ_NO_ANSWER;  // nothing to hand the hotels through
  vas::Answer parsed(answer, length, "hotel", nullptr);
  if (parsed.status() != QZ_OK) return parsed.status();
  int index = 0;
  while (PtxElement* list = PtxEnumElements(parsed.root(), &index)) {
    if (!Named(list, "HotelDetails")) continue;
    // An empty list is a success with a count of 0, and *hotels stays untouched.
    if (list->nodeCount == 0) break;
    auto* records = static_cast<HotelDetail*>(vas::ListArray(list, sizeof(HotelDetail)));
    if (records == nullptr) return QZ_NO_CONTENT;
    int filled = 0;
    int item = 0;
    // A hotel without memory for its places, rooms or a field fails the list.
    const qz::FieldMemoryWatch watch;
    // ReadDetail stands left of && in the loop, so the remaining hotels are read even after one
    // has failed, and `filled` covers them for the release.
    bool whole = true;
    while (PtxElement* hotel = PtxEnumElements(list, &item)) whole = ReadDetail(hotel, &records[filled++]) && whole;
    if (!whole || watch.ranOut()) {
      QZ_FreeHotelDetail(records, filled);
      return QZ_NO_CONTENT;
    }
    *hotels = records;
    *count = filled;
    break;
  }
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeHotelDetail(HotelDetail* hotels, int count) try {
  if (hotels == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    HotelDetail& hotel = hotels[i];
    // The four texts that ReadDetail hands to Own. The summary's texts lie inside the hotel and go
    // with the array.
    for (char** text : {&hotel.zone, &hotel.address, &hotel.brief, &hotel.picture}) Own(text, nullptr);
    qznet_free(hotel.places);
    qznet_free(hotel.rooms);
  }
  qznet_free(hotels);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
