// The restaurant ("/restaurant/category/", "/restaurant/search-around-of-
// latlng/", root "mapapi") and parking-lot ("/parkinglot/list/", root
// "parking") services. Coordinates go out as degree texts made from the
// single-precision value, as the services read them.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_places.h"
#include "vas_rules.h"

namespace {

using vas::Named;
using vas::Own;

constexpr int kCategoryMax = 511;
// Sent when a restaurant request carries a range of 0.
constexpr const char kDefaultRange[] = "3000";
constexpr int kPlacesCityMax = 32;
constexpr int kIdMax = 64;
constexpr int kPlacesNameMax = 32;
constexpr int kPlacesPrefixMax = 10;
constexpr int kTotalWidth = 5;
constexpr int kStatusWidth = 19;
constexpr int kMinListEntries = 2;

// Leaves an empty string in the buffer, so a refused request cannot be mistaken for an earlier one
// still standing there. Callers pass `out` before checking it, hence the null test.
int PlacesFail(char* out) {
  if (out != nullptr) out[0] = '\0';
  return 0;
}

// The texts are stored inside the record, so QZ_FreeCategory needs neither a count nor a loop.
void ReadCategory(PtxElement* item, RestaurantCategory* category) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "type")) vas::Copied(e, category->type);
    else if (Named(e, "name")) vas::Gbk(e, category->name);
    else if (Named(e, "keytype2")) vas::Gbk(e, category->keytype2);
    else if (Named(e, "keytype")) vas::Gbk(e, category->keytype);
  }
}

struct OwnedText {
  const char* name;
  char* RestaurantItem::*field;
};
// Drives both ReadRestaurant and QZ_FreeRestInfo: a text listed here is read and released without
// further code. An owned text filled outside the table would not be released.
constexpr OwnedText kItemTexts[] = {
    {"type_name", &RestaurantItem::type_name},       {"category", &RestaurantItem::category},
    {"name", &RestaurantItem::name},                 {"address", &RestaurantItem::address},
    {"phone", &RestaurantItem::phone},               {"recommend", &RestaurantItem::recommend},
    {"atsmosphere", &RestaurantItem::atsmosphere},   {"characteristic", &RestaurantItem::characteristic},
    {"businessHours", &RestaurantItem::businessHours}, {"busInfo", &RestaurantItem::busInfo},
    {"description", &RestaurantItem::description},   {"imageUrl", &RestaurantItem::imageUrl},
};

struct ShortScore {
  const char* name;
  int16_t RestaurantItem::*field;
};
// Kept apart from the texts because these fields are 16-bit numbers, read through LongText and
// narrowed.
constexpr ShortScore kScores[] = {{"score", &RestaurantItem::score},
                                  {"taste_score", &RestaurantItem::taste_score},
                                  {"environment_score", &RestaurantItem::environment_score},
                                  {"service_score", &RestaurantItem::service_score}};

// Starts from an empty buffer of 15 characters and a terminator, which Myatol then reads.
int32_t LongText(PtxElement* e) {
  char text[16] = "";
  vas::Copied(e, text);
  return Myatol(text);
}

void ReadRestaurant(PtxElement* item, RestaurantItem* out) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (e->name == nullptr) continue;
    if (Named(e, "type_code")) vas::Copied(e, out->type_code);
    else if (Named(e, "x")) out->x = vas::Degrees(e);
    else if (Named(e, "y")) out->y = vas::Degrees(e);
    else if (Named(e, "average")) out->average = LongText(e);
    else if (Named(e, "distance")) out->distance = LongText(e);
    // The names of the chain above and of both tables do not overlap, so an element fills at most
    // one field, although both loops run each time.
    for (const ShortScore& score : kScores) {
      if (Named(e, score.name)) out->*score.field = static_cast<int16_t>(LongText(e));
    }
    for (const OwnedText& text : kItemTexts) {
      // The first text wins. Storing a second one over it would lose the only pointer to the
      // first.
      if (Named(e, text.name) && out->*text.field == nullptr) out->*text.field = vas::OwnedGbk(e);
    }
  }
}

// "lat,lng" in degrees; nothing without a comma.
void ReadLatLng(PtxElement* e, ParkingLot* lot) {
  char* text = vas::Owned(e);
  if (text == nullptr) return;
  // Splits the copy in place: "39.9,116.4" becomes "39.9" and "116.4", latitude first. Without a
  // comma both coordinates keep their values.
  if (char* comma = std::strchr(text, ',')) {
    *comma = '\0';
    lot->latitude = vas::DegreesOf(text);
    lot->longitude = vas::DegreesOf(comma + 1);
  }
  // The working copy is released on both paths, with or without a comma.
  qznet_free(text);
}

// Name, address and fees are owned, and the null tests keep the first of each so that no pointer
// is lost. The other texts are copied into the lot itself, and a repeated one overwrites.
void ReadLot(PtxElement* item, ParkingLot* lot) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "id")) vas::Copied(e, lot->id);
    else if (Named(e, "name") && lot->name == nullptr) lot->name = vas::OwnedGbk(e);
    else if (Named(e, "address") && lot->address == nullptr) lot->address = vas::OwnedGbk(e);
    else if (Named(e, "fees") && lot->fees == nullptr) lot->fees = vas::OwnedGbk(e);
    else if (Named(e, "latlng")) ReadLatLng(e, lot);
    else if (Named(e, "open_time")) vas::Copied(e, lot->open_time);
    else if (Named(e, "close_time")) vas::Copied(e, lot->close_time);
    else if (Named(e, "status")) lot->status = static_cast<int16_t>(vas::DecimalInt(e, 0, kStatusWidth));
    else if (Named(e, "last_update")) vas::Copied(e, lot->last_update);
  }
}

// The root's first child named listName when it has at least two entries.
PtxElement* LongList(PtxElement* root, const char* listName) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    // The first list of that name settles it: one that is too short gives null, and the search
    // does not go on to a later one. Both callers treat null as a good answer without records.
    if (Named(e, listName)) return e->nodeCount >= kMinListEntries ? e : nullptr;
  }
  return nullptr;
}

}  // namespace

extern "C" {

int QZ_GetCategory_CombStr(QZCommonParam common) try {
  char* out = common.buffer;
  if (out == nullptr) return 0;
  out[vas::StartRequest(out, "/restaurant/category/?", common)] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Restaurant_CombStr(RestaurantRequest request) try {
  char* out = request.common.buffer;
  // A range of 0 is allowed and means the default, whereas a negative one is refused. Both
  // coordinates must be at least 1.
  if (out == nullptr || request.category == nullptr || request.x < 1 || request.y < 1 || request.range < 0) {
    return PlacesFail(out);
  }
  size_t at = vas::StartRequest(out, "/restaurant/search-around-of-latlng/?", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&category", request.category, kCategoryMax, out + at));
  at += vas::DegreeText(out + at, "&x", request.x);
  at += vas::DegreeText(out + at, "&y", request.y);
  if (request.range == 0) {
    // sizeof counts the terminator too, so the limit is 5 for the four characters of "3000" and
    // nothing is cut.
    at += static_cast<size_t>(QZ_CombineUrlString("&range", kDefaultRange, sizeof kDefaultRange, out + at));
  } else {
    at += vas::PositiveNumber(out + at, "&range", request.range);
  }
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_ParkInfo_CombStr(ParkingRequest request) try {
  char* out = request.common.buffer;
  const bool hasCity = strnlen(request.city, sizeof request.city) > 0;
  // A city is enough by itself; without one both coordinates must be non-zero.
  if (out == nullptr || (!hasCity && (request.lon == 0 || request.lat == 0))) return PlacesFail(out);
  static const char kPath[] = "/parkinglot/list/?";
  size_t at = sizeof kPath - 1;
  std::memcpy(out, kPath, at);
  at += static_cast<size_t>(QZ_CombineUrlString("&city", request.city, kPlacesCityMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&id", request.id, kIdMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&from", request.common.from, kPlacesPrefixMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&out", request.common.output, kPlacesPrefixMax, out + at));
  at += static_cast<size_t>(QZ_CombineGbkString_GET("name", request.name, kPlacesNameMax, out + at));
  // With a city given the coordinates may be 0, and their pairs are then left out.
  if (request.lon >= 1) at += vas::DegreeText(out + at, "&lon", request.lon);
  if (request.lat >= 1) at += vas::DegreeText(out + at, "&lat", request.lat);
  at += vas::PositiveNumber(out + at, "&offset", request.offset);
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_GetCategory_Parse(const char* answer, int length, RestaurantCategory** categories, int* count,
                         char* message) try {
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if (categories == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "mapapi", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  PtxElement* list = LongList(parsed.root(), "categories");
  // Success without records: *categories and *count keep what the caller put there, so both should
  // be set before the call.
  if (list == nullptr) return QZ_OK;
  auto* records = static_cast<RestaurantCategory*>(vas::ListArray(list, sizeof(RestaurantCategory)));
  if (records == nullptr) return QZ_NO_CONTENT;
  int filled = 0;
  int index = 0;
  const qz::FieldMemoryWatch watch;
  while (PtxElement* item = PtxEnumElements(list, &index)) ReadCategory(item, &records[filled++]);
  // A text lost for memory fails the whole list. The caller's two outputs have not been written
  // yet, so freeing the array is all the undoing needed.
  if (watch.ranOut()) {
    qznet_free(records);
    return QZ_NO_CONTENT;
  }
  *categories = records;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeCategory(RestaurantCategory* categories) try {
  qznet_free(categories);
  return 1;
} EXPORT_GUARD(0)

int QZ_Restaurant_Parse(const char* answer, int length, RestaurantResult* result, char* message) try {
  if (result == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "mapapi", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  // Without memory for a list or a field of the answer nothing of it is
  // handed out: the record is left as the caller had it. The caller's items
  // are the caller's, never freed here.
  const RestaurantResult callers = *result;
  // Covers the total as well as the restaurants, whose reader returns nothing.
  const qz::FieldMemoryWatch watch;
  bool read = false;  // the items are this answer's
  bool whole = true;
  int index = 0;
  // `whole` is tested before the next element is fetched, so a list without memory stops the
  // reading at once.
  while (PtxElement* e = whole ? PtxEnumElements(parsed.root(), &index) : nullptr) {
    if (Named(e, "total")) {
      // Room for five characters and the terminator, so the total read here is at most 99999.
      char text[kTotalWidth + 1] = "";
      vas::Copied(e, text);
      result->total = Myatol(text);
    } else if (Named(e, "poi_list")) {
      auto* items = static_cast<RestaurantItem*>(vas::ListArray(e, sizeof(RestaurantItem)));
      // A null array is accepted only for an empty list, which then ends as null items with a
      // count of 0.
      whole = items != nullptr || e->nodeCount <= 0;
      int filled = 0;
      int item = 0;
      while (PtxElement* poi = whole ? PtxEnumElements(e, &item) : nullptr) ReadRestaurant(poi, &items[filled++]);
      if (read) QZ_FreeRestInfo(result->items, result->itemCount);  // a list named again replaces this answer's
      // The pointer the caller brought is overwritten, not freed, when the call succeeds. Earlier
      // items must be released or remembered before the result is used again.
      result->items = items;
      result->itemCount = filled;
      read = true;
    }
  }
  if (whole && !watch.ranOut()) return QZ_OK;
  // `read` makes sure that only this answer's items are freed. The caller's record is put back
  // afterwards, since result->items still points to them until then.
  if (read) QZ_FreeRestInfo(result->items, result->itemCount);
  *result = callers;
  return QZ_NO_CONTENT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeRestInfo(RestaurantItem* items, int count) try {
  if (items == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    // Walks the same table that ReadRestaurant fills from. `count` must be the itemCount handed
    // out with the items, as texts beyond it would not be released.
    for (const OwnedText& text : kItemTexts) {
      qznet_free(items[i].*text.field);
      items[i].*text.field = nullptr;
    }
  }
  qznet_free(items);
  return 1;
} EXPORT_GUARD(0)

int QZ_ParkInfo_Parse(const char* answer, int length, ParkingLot** lots, int* count, char* message) try {
  if (count != nullptr) *count = 0;
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if (lots == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "parking", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  // A missing or short list ends below as success, with the count already at 0.
  PtxElement* list = LongList(parsed.root(), "parking_list");
  if (list == nullptr) return QZ_OK;
  // One entry of the list is no parking place: the array holds one record
  // fewer, and elements past it are not read.
  const int capacity = list->nodeCount - 1;
  // LongList returned a list of at least two entries, so capacity is at least 1: five entries give
  // room for four records.
  auto* records = static_cast<ParkingLot*>(qznet_calloc(static_cast<size_t>(capacity), sizeof(ParkingLot)));
  if (records == nullptr) return QZ_NO_CONTENT;
  int filled = 0;
  int index = 0;
  const qz::FieldMemoryWatch watch;
  // The capacity is tested before an element is fetched, so a list made up of elements alone
  // cannot write past the array.
  while (filled < capacity) {
    PtxElement* item = PtxEnumElements(list, &index);
    if (item == nullptr) break;
    ReadLot(item, &records[filled++]);
  }
  if (watch.ranOut()) {
    // Counts the lots begun so far, the one that lost a text included, so their texts are released
    // before the array.
    QZ_FreeParkInfo(records, filled);
    return QZ_NO_CONTENT;
  }
  *lots = records;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeParkInfo(ParkingLot* lots, int count) try {
  if (lots == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    // The three texts ReadLot allocates; id, the times and last_update lie inside the lot.
    for (char** text : {&lots[i].name, &lots[i].address, &lots[i].fees}) {
      qznet_free(*text);
      *text = nullptr;
    }
  }
  qznet_free(lots);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
