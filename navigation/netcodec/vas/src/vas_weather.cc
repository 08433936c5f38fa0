// The weather service: "/ws/value_added/weather/summary/", ".../info/",
// ".../support-regions/", signed with the services' constant; answers under
// "ats".
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_weather.h"
#include "vas_rules.h"

namespace {

using vas::Named;
using vas::Own;

// Limits the region to the same 128 bytes in the signed text and in the query string, so both work
// on the same span of the field. Changing one use without the other would sign a different text
// from the one sent.
constexpr int kRegionMax = 128;
constexpr int kAdcodeMax = 7;
constexpr int kTodayMax = 6;
constexpr int32_t kPagesizeMax = 100;
constexpr size_t kWeatherChannelMax = 30;
// Room for the longest text signed over a place: a region of 128 bytes, or four coordinates from
// buffers of 32, which is at most 4 * 31 = 124 characters, plus the terminator. With kRegionMax
// above 159, snprintf would cut the signed text short.
constexpr size_t kSignedFieldsMax = 160;

// The living indices by slot (GBK names, compared as bytes).
constexpr const char* kIndexNames[WEATHER_INDEX_SLOTS] = {
    "\xC0\xE4\xD2\xFB\xD6\xB8\xCA\xFD",  // 冷饮指数
    "\xB4\xA9\xD2\xC2\xD6\xB8\xCA\xFD",  // 穿衣指数
    "\xB8\xD0\xC3\xB0\xD6\xB8\xCA\xFD",  // 感冒指数
    "\xBF\xD5\xB5\xF7\xD6\xB8\xCA\xFD",  // 空调指数
    "\xCE\xDB\xC8\xBE\xD6\xB8\xCA\xFD",  // 污染指数
    "\xCF\xB4\xB3\xB5\xD6\xB8\xCA\xFD",  // 洗车指数
    "\xD2\xFB\xC1\xCF\xD6\xB8\xCA\xFD",  // 饮料指数
    "\xD4\xCB\xB6\xAF\xD6\xB8\xCA\xFD",  // 运动指数
    "\xD7\xCF\xCD\xE2\xCF\xDF",          // 紫外线
};

// Returns the length written, which the builders use as the offset of their next parameter. The
// parameter block is taken by value, so pointing its buffer at out does not touch the caller's
// copy.
size_t Common(char* out, const char* path, QZCommonParam common) {
  common.buffer = out;
  return static_cast<size_t>(QZ_CombineParamString(path, common));
}

// Gives back the node, not the attribute inside it, because the T_GetFieldData readers take a
// node. Null means the element has no such attribute, and ReadRegion then leaves the field as it
// is.
PtxNode* Attribute(PtxElement* element, const char* name) {
  for (int i = 0; i < element->nodeCount; ++i) {
    PtxNode& node = element->nodes[i];
    if (node.kind != PTX_NODE_ATTRIBUTE) continue;
    const char* own = static_cast<PtxAttribute*>(node.data)->name;
    // strcmp must not see a null name, so that test comes first.
    if (own != nullptr && std::strcmp(own, name) == 0) return &node;
  }
  return nullptr;
}

// The first child element of the root named so, with at least `entries` entries.
PtxElement* ListOf(PtxElement* root, const char* name, int entries) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    // The first element of that name decides. If it has too few entries the search ends with null,
    // and a later element of the same name is not tried. nodeCount counts nodes of any kind, so
    // attributes and text add to it too.
    if (Named(e, name)) return e->nodeCount >= entries ? e : nullptr;
  }
  return nullptr;
}

// Reads a region from the attributes of its element, not from child elements. The record comes
// zeroed from ReadRegions, so a missing attribute leaves zero or an empty text. A number whose
// text can't be fetched is set to 0 explicitly, because the scratch buffer then holds nothing to
// convert.
void ReadRegion(PtxElement* element, WeatherRegion* region) {
  char text[32];
  if (PtxNode* a = Attribute(element, "adcode")) T_GetFieldData(region->adcode, sizeof region->adcode, a);
  if (PtxNode* a = Attribute(element, "province")) T_GetFieldData_GBK(region->province, sizeof region->province, a);
  if (PtxNode* a = Attribute(element, "city")) T_GetFieldData_GBK(region->city, sizeof region->city, a);
  if (PtxNode* a = Attribute(element, "longitude")) {
    region->longitude = T_GetFieldData(text, sizeof text, a) != nullptr ? vas::DegreesOf(text) : 0;
  }
  if (PtxNode* a = Attribute(element, "latitude")) {
    region->latitude = T_GetFieldData(text, sizeof text, a) != nullptr ? vas::DegreesOf(text) : 0;
  }
  if (PtxNode* a = Attribute(element, "level")) {
    region->level =
        T_GetFieldData(text, sizeof text, a) != nullptr ? clamp::TruncateNanLowest<int32_t>(Myatof(text)) : 0;
  }
  if (PtxNode* a = Attribute(element, "last_update")) {
    T_GetFieldData(region->last_update, sizeof region->last_update, a);
  }
}

// No usable list is not an error: the result is QZ_OK, with the caller's pointer untouched and the
// count still 0 from QZ_Weather_Parse. The outputs are written at the very end, so a failure hands
// out no half-filled array.
int ReadRegions(PtxElement* ats, WeatherRegion** regions, int* count) {
  PtxElement* list = ListOf(ats, "regions", 2);
  if (list == nullptr) return QZ_OK;
  // One entry of the list is no region: the array holds one record fewer.
  const int capacity = list->nodeCount - 1;
  // ListOf asked for two entries, so capacity is at least 1 here. A list with one attribute and
  // three regions has four entries and gets three records.
  auto* records = static_cast<WeatherRegion*>(qznet_calloc(static_cast<size_t>(capacity), sizeof(WeatherRegion)));
  if (records == nullptr) return QZ_NO_CONTENT;
  int filled = 0;
  int index = 0;
  const qz::FieldMemoryWatch watch;
  // The capacity test guards the array: a list whose entries are all elements has one more element
  // than there are records, and reading stops before it.
  while (filled < capacity) {
    PtxElement* e = PtxEnumElements(list, &index);
    if (e == nullptr) break;
    ReadRegion(e, &records[filled++]);
  }
  if (watch.ranOut()) {  // a region that lost a field is no region of the answer
    // One free is enough, since the fields of a region are stored inside the record and own no
    // memory.
    qznet_free(records);
    return QZ_NO_CONTENT;
  }
  *regions = records;
  *count = filled;
  return QZ_OK;
}

// The day/night value carries over from item to item and day to day.
void ReadDay(PtxElement* day, WeatherForecast* forecast, int* daynight) {
  int index = 0;
  while (PtxElement* item = PtxEnumElements(day, &index)) {
    if (!Named(item, "item")) continue;
    int field = 0;
    while (PtxElement* e = PtxEnumElements(item, &field)) {
      // Worked out anew for each field, because a daynight element changes the slot for the fields
      // after it. The value comes from the answer, so it is checked against the array size before
      // it is used as an index.
      const bool slot = *daynight >= 0 && *daynight < WEATHER_DAYNIGHT_SLOTS;
      if (Named(e, "date")) vas::Copied(e, forecast->date);
      else if (Named(e, "daynight"))
        *daynight = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
      else if (Named(e, "weather_desc") && slot) Own(&forecast->weather_desc[*daynight], vas::OwnedGbk(e));
      else if (Named(e, "wind_power") && slot) Own(&forecast->wind_power[*daynight], vas::OwnedGbk(e));
      else if (Named(e, "wind_direction") && slot) Own(&forecast->wind_direction[*daynight], vas::OwnedGbk(e));
      else if (Named(e, "last_update")) vas::Copied(e, forecast->last_update);
      else if (Named(e, "temperature")) {
        const int temperature = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
        // The day value sets both ends and the night value then lowers only one. For 30 with
        // daynight 1 and 18 with daynight 2, high and low first become 30, then low becomes 18. In
        // the reverse order the day value would overwrite the night's low.
        if (*daynight == 1) forecast->high = forecast->low = temperature;
        if (*daynight == 2) forecast->low = temperature;
      }
    }
  }
}

// The index name carries over from item to item.
void ReadLivingIndex(PtxElement* day, WeatherForecast* forecast, char (&name)[20]) {
  int index = 0;
  while (PtxElement* item = PtxEnumElements(day, &index)) {
    if (!Named(item, "item")) continue;
    int field = 0;
    while (PtxElement* e = PtxEnumElements(item, &field)) {
      if (Named(e, "name")) {
        // Cleared before the conversion, so that a name which can't be converted does not leave
        // the previous index's name in force. A name equal to no table entry makes the texts after
        // it drop out.
        name[0] = '\0';
        vas::Gbk(e, name);
        continue;
      }
      const bool value = Named(e, "value");
      if (!value && !Named(e, "description")) continue;
      for (int slot = 0; slot < WEATHER_INDEX_SLOTS; ++slot) {
        if (std::strcmp(name, kIndexNames[slot]) != 0) continue;
        Own(value ? &forecast->index_value[slot] : &forecast->index_description[slot], vas::OwnedGbk(e));
      }
    }
  }
}

// Each "day" element of list fills the record at its entry position.
template <typename Read>
void ForEachDay(PtxElement* list, Read read) {
  for (int i = 0; i < list->nodeCount; ++i) {
    PtxNode& node = list->nodes[i];
    if (node.kind == PTX_NODE_ELEMENT && Named(static_cast<PtxElement*>(node.data), "day")) {
      read(static_cast<PtxElement*>(node.data), i);
    }
  }
}

// Fills the records in two passes over sibling lists: "forecast" allocates them and "livingindex"
// adds to them. A living index list that stands before the forecast is skipped, because there are
// no records yet.
int ReadForecast(PtxElement* ats, WeatherForecast** forecasts, int* count) {
  PtxElement* weather = nullptr;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(ats, &index)) {
    if (Named(e, "weather")) {
      weather = e;
      break;
    }
  }
  if (weather == nullptr) return QZ_OK;
  const qz::FieldMemoryWatch watch;
  WeatherForecast* records = nullptr;
  int total = 0;
  int entry = 0;
  while (PtxElement* e = PtxEnumElements(weather, &entry)) {
    // Only the first forecast list with entries is taken. A second one would replace the array and
    // lose the texts already read into it.
    if (Named(e, "forecast") && records == nullptr && e->nodeCount >= 1) {
      total = e->nodeCount;
      records = static_cast<WeatherForecast*>(qznet_calloc(static_cast<size_t>(total), sizeof(WeatherForecast)));
      if (records == nullptr) return QZ_NO_CONTENT;
      int daynight = 0;
      ForEachDay(e, [&](PtxElement* day, int i) { ReadDay(day, &records[i], &daynight); });
    } else if (Named(e, "livingindex") && records != nullptr && e->nodeCount == total) {
      char name[20] = "";
      ForEachDay(e, [&](PtxElement* day, int i) { ReadLivingIndex(day, &records[i], name); });
    }
  }
  if (records == nullptr) return QZ_OK;
  if (watch.ranOut()) {  // a day that lost a field is no day of the answer
    // Days own separately allocated texts, so the whole array goes through the forecast's own
    // release function.
    QZ_Weather_FreeForecast(records, total);
    return QZ_NO_CONTENT;
  }
  *forecasts = records;
  *count = total;
  return QZ_OK;
}

// Short fields are copied into the record, while the description and the two wind texts are
// allocated and belong to it. QZ_FreeWeatherSummaryInfo has to release exactly those three.
void ReadSummary(PtxElement* item, WeatherSummary* summary) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "adcode")) vas::Copied(e, summary->adcode);
    else if (Named(e, "temperature")) vas::Copied(e, summary->temperature);
    else if (Named(e, "province")) vas::Gbk(e, summary->province);
    else if (Named(e, "city")) vas::Gbk(e, summary->city);
    else if (Named(e, "weather_desc")) Own(&summary->weather_desc, vas::OwnedGbk(e));
    else if (Named(e, "wind_direction")) Own(&summary->wind_direction, vas::OwnedGbk(e));
    else if (Named(e, "wind_power")) Own(&summary->wind_power, vas::OwnedGbk(e));
  }
}

}  // namespace

extern "C" {

int QZ_WeatherSummaryComStr(WeatherSummaryRequest request) try {
  char* out = request.common.buffer;
  const bool region = strnlen(request.region, sizeof request.region) > 0;
  const bool rectangle = request.x1 >= 1 && request.y1 >= 1 && request.x2 >= 1 && request.y2 >= 1;
  const bool circle = request.longitude >= 1 && request.latitude >= 1 && request.radius >= 1;
  // The three flags add up as 0 or 1, so the sum is 1 only if exactly one kind of area is given. A
  // region together with a full rectangle makes 2 and is refused. This happens before the first
  // write, so a refused request leaves the buffer alone.
  if (out == nullptr || region + rectangle + circle != 1) return 0;
  char fields[kSignedFieldsMax] = "";
  char a[32], b[32], c[32], d[32];
  if (region) {
    // The precision stops the read after 128 bytes, so a region that fills its field needs no
    // terminator.
    std::snprintf(fields, sizeof fields, "%.*s", kRegionMax, request.region);
  } else if (rectangle) {
    vas::FormatDegrees(request.x1, a);
    vas::FormatDegrees(request.y1, b);
    vas::FormatDegrees(request.x2, c);
    vas::FormatDegrees(request.y2, d);
    // The values are joined without separators, in the order in which they follow in the query.
    std::snprintf(fields, sizeof fields, "%s%s%s%s", a, b, c, d);
  } else {
    vas::FormatDegrees(request.longitude, a);
    vas::FormatDegrees(request.latitude, b);
    std::snprintf(fields, sizeof fields, "%s%s%d", a, b, request.radius);
  }
  size_t at = Common(out, "/ws/value_added/weather/summary/", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&region", request.region, kRegionMax, out + at));
  const std::pair<const char*, int32_t> coordinates[] = {{"&x1", request.x1},
                                                         {"&y1", request.y1},
                                                         {"&x2", request.x2},
                                                         {"&y2", request.y2},
                                                         {"&longitude", request.longitude},
                                                         {"&latitude", request.latitude}};
  // One loop serves both the rectangle and the circle: coordinates below 1 count as not given and
  // are left out.
  for (const auto& [key, value] : coordinates) {
    if (value >= 1) at += vas::DegreeText(out + at, key, value);
  }
  at += vas::PositiveNumber(out + at, "&radius", request.radius);
  at += vas::AppendSignature(out + at, fields);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_WeatherInfoComStr(WeatherInfoRequest request) try {
  char* out = request.common.buffer;
  const bool adcode = strnlen(request.adcode, sizeof request.adcode) > 0;
  // An adcode together with a position satisfies neither flag, and so does a position with only
  // one coordinate. Both are refused.
  const bool byCode = adcode && request.longitude <= 0 && request.latitude <= 0;
  const bool byPosition = !adcode && request.longitude >= 1 && request.latitude >= 1;
  if (out == nullptr || (!byCode && !byPosition)) return 0;
  char fields[kSignedFieldsMax] = "";
  // After the check above, a coordinate below 1 can only mean a request by adcode.
  if (request.longitude < 1 || request.latitude < 1) {
    std::snprintf(fields, sizeof fields, "%.*s", kAdcodeMax, request.adcode);
  } else {
    char a[32], b[32];
    vas::FormatDegrees(request.longitude, a);
    vas::FormatDegrees(request.latitude, b);
    std::snprintf(fields, sizeof fields, "%s%s", a, b);
  }
  size_t at = Common(out, "/ws/value_added/weather/info/", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&adcode", request.adcode, kAdcodeMax, out + at));
  if (request.longitude >= 1) at += vas::DegreeText(out + at, "&longitude", request.longitude);
  if (request.latitude >= 1) at += vas::DegreeText(out + at, "&latitude", request.latitude);
  // The today field is sent but is not part of the signed text.
  at += static_cast<size_t>(QZ_CombineUrlString("&today", request.today, kTodayMax, out + at));
  at += vas::AppendSignature(out + at, fields);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Weather_CityList_CombStr(WeatherRegionRequest request) try {
  char* out = request.buffer;
  if (out == nullptr) return 0;
  size_t at = Common(out, "/ws/value_added/weather/support-regions/", vas::CommonParam(request, out));
  // A page size of 250 goes out as 100; values up to the limit pass unchanged.
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize > kPagesizeMax ? kPagesizeMax : request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  // Signed over the channel field itself (empty: the constant alone).
  char fields[kWeatherChannelMax + 1];
  std::snprintf(fields, sizeof fields, "%.*s", static_cast<int>(kWeatherChannelMax), request.channel);
  at += vas::AppendSignature(out + at, fields);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Weather_Parse(const char* answer, int length, WeatherRegion** regions, WeatherForecast** forecasts, int* count,
                     char* message, int kind) try {
  // Cleared before any check, so a caller that looks at the count after a failure finds 0.
  if (count != nullptr) *count = 0;
  // Nothing to hand the kind's records through: answered like no answer.
  if ((kind == WEATHER_KIND_REGIONS && regions == nullptr) || (kind == WEATHER_KIND_FORECAST && forecasts == nullptr) ||
      count == nullptr) {
    return QZ_NO_ANSWER;
  }
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSigned);
  if (!parsed.readOn()) return parsed.status();
  int status = QZ_OK;
  // A kind that is neither of the two reads no records and returns the status of the answer
  // itself.
  if (kind == WEATHER_KIND_REGIONS) status = ReadRegions(parsed.root(), regions, count);
  if (kind == WEATHER_KIND_FORECAST) status = ReadForecast(parsed.root(), forecasts, count);
  return status != QZ_OK ? status : parsed.status();
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Weather_FreeForecast(WeatherForecast* forecasts, int count) try {
  if (forecasts == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    WeatherForecast& f = forecasts[i];
    for (int slot = 0; slot < WEATHER_DAYNIGHT_SLOTS; ++slot) {
      qznet_free(f.weather_desc[slot]);
      qznet_free(f.wind_power[slot]);
      qznet_free(f.wind_direction[slot]);
    }
    for (int slot = 0; slot < WEATHER_INDEX_SLOTS; ++slot) {
      qznet_free(f.index_value[slot]);
      qznet_free(f.index_description[slot]);
    }
  }
  qznet_free(forecasts);
  return 1;
} EXPORT_GUARD(0)

int QZ_WeatherSummary_Parse(const char* answer, int length, WeatherSummary** summaries, int* count, char* message) try {
  if (count != nullptr) *count = 0;
  if (summaries == nullptr || count == nullptr) return QZ_NO_ANSWER;  // nothing to hand the summaries through
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSigned);
  if (!parsed.readOn()) return parsed.status();
  int index = 0;
  while (PtxElement* regions = PtxEnumElements(parsed.root(), &index)) {
    // Unlike ListOf, an empty "regions" element is passed over here and the search goes on to the
    // next one.
    if (!Named(regions, "regions") || regions->nodeCount < 1) continue;
    auto* records = static_cast<WeatherSummary*>(vas::ListArray(regions, sizeof(WeatherSummary)));
    if (records == nullptr) return QZ_NO_CONTENT;
    int filled = 0;
    int item = 0;
    const qz::FieldMemoryWatch watch;
    while (PtxElement* e = PtxEnumElements(regions, &item)) {
      if (Named(e, "item")) ReadSummary(e, &records[filled++]);
    }
    if (watch.ranOut()) {  // a summary that lost a field is no summary of the answer
      // This releases only the texts, so the array needs its own qznet_free after it.
      QZ_FreeWeatherSummaryInfo(records, filled);
      qznet_free(records);
      return QZ_NO_CONTENT;
    }
    *summaries = records;
    *count = filled;
    break;
  }
  return parsed.status();
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeWeatherSummaryInfo(WeatherSummary* summaries, int count) try {
  if (summaries == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    for (char** text : {&summaries[i].weather_desc, &summaries[i].wind_direction, &summaries[i].wind_power}) {
      qznet_free(*text);
      *text = nullptr;
    }
  }
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
