// The gas-station service: "/ws/value_added/gas/gastype/", ".../brand/",
// ".../info/", ".../query/", signed with the services' constant; answers
// under "ats" (or "auth").
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_gas.h"
#include "vas_rules.h"

namespace {

using vas::Named;
using vas::Own;

constexpr const char kDefaultLanguage[] = "zh_cn";
constexpr const char kDefaultChannel[] = "quorvel_navigation";
constexpr int kGasPrefixMax = 10;
// One less than the channel[31] buffers below, which leaves room for the terminator.
constexpr int kGasChannelMax = 30;
constexpr int kGasidMax = 64;
constexpr int kBrandidMax = 50;
constexpr size_t kDecimalWidth = 63;
constexpr size_t kStationDecimalWidth = 127;

// The text is read as floating point and brought to int32_t by the clamp helper, because a plain
// cast of NaN or of a value outside int32_t's range is undefined in C++. Station lists pass the
// larger width; the other callers use the default.
int32_t Decimal(PtxElement* e, size_t width = kDecimalWidth) {
  return clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e, width));
}

// The language (or "zh_cn") and channel (or the default) pairs of the
// service's own query start; the channel written goes to `channel`.
size_t LanguageAndChannel(char* out, const char* languageKey, const QZCommonParam& common, char (&channel)[31]) {
  // strnlen stops at the field's size, so a language that fills its array without a terminator is
  // still measured within bounds.
  const bool hasLanguage = strnlen(common.language, sizeof common.language) > 0;
  size_t at = static_cast<size_t>(
      QZ_CombineUrlString(languageKey, hasLanguage ? common.language : kDefaultLanguage, kGasPrefixMax, out));
  const bool hasChannel = strnlen(common.channel, sizeof common.channel) > 0;
  // The precision keeps the read within 30 characters, and the copy is always terminated.
  // ListRequest signs this same copy, so a 35-character channel is cut to 30 both in the pair and
  // in the signed text.
  std::snprintf(channel, sizeof channel, "%.*s", kGasChannelMax, hasChannel ? common.channel : kDefaultChannel);
  at += static_cast<size_t>(QZ_CombineUrlString("&channel", channel, kGasChannelMax, out + at));
  return at;
}

// Writes straight into the caller's buffer, with `at` as the next free position: each pair builder
// returns the characters it added. No buffer size reaches this code, so the caller must provide
// room for the path, the pairs and the signature.
int ListRequest(const char* path, const QZCommonParam& common) {
  char* out = common.buffer;
  if (out == nullptr) return 0;
  const size_t pathLength = std::strlen(path);
  std::memcpy(out, path, pathLength);
  char channel[31];
  // The path comes without a '?', so the language key brings it; the later keys start with '&'.
  size_t at = pathLength + LanguageAndChannel(out + pathLength, "?language", common, channel);
  at += static_cast<size_t>(QZ_CombineUrlString("&from", common.from, kGasPrefixMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&output", common.output, kGasPrefixMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&compress", common.compress == 1 ? "ture" : "false", 6, out + at));
  // The list requests sign the channel text, which is why LanguageAndChannel hands back the exact
  // text it wrote.
  at += vas::AppendSignature(out + at, channel);
  out[at] = '\0';
  return 1;
}

// Prices of a "pricelist": array of all entries, elements filled in order.
bool ReadPrices(PtxElement* list, GasPrice** prices, int32_t* count, size_t width) {
  // The array is sized from the list's entries, while only elements take a slot. A list of 5 nodes
  // with 3 elements fills slots 0 to 2 and reports a count of 3.
  auto* records = static_cast<GasPrice*>(vas::ListArray(list, sizeof(GasPrice)));
  if (records == nullptr) return false;
  int filled = 0;
  int index = 0;
  while (PtxElement* price = PtxEnumElements(list, &index)) {
    int field = 0;
    while (PtxElement* e = PtxEnumElements(price, &field)) {
      if (Named(e, "gastypeid")) records[filled].gastypeid = Decimal(e, width);
      else if (Named(e, "price")) records[filled].price = static_cast<float>(vas::DecimalFloat(e, width));
    }
    ++filled;
  }
  // The old array goes only once the new one is filled. A repeated "pricelist" therefore replaces
  // the earlier prices, and a failed allocation above leaves them in place.
  qznet_free(*prices);
  *prices = records;
  *count = filled;
  return true;
}

// The list's records, or none and QZ_NO_CONTENT when memory runs out for the
// list or a record's field (what was read is freed with release(records, n)).
template <typename Record, typename Read, typename Release>
int ReadTypedList(const char* answer, int length, const char* listName, Record** out, int* count, char* message,
                  Read read, Release release) {
  // Zeroed before the first return, so a caller with a count sees 0 on each path that hands out no
  // records. *out is written only together with the final count.
  if (count != nullptr) *count = 0;
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if (out == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSignedOrAuth);
  // An answer that is not to be read on, judged by vas::Answer, ends here with its own status and
  // no records.
  if (!parsed.readOn()) return parsed.status();
  int index = 0;
  while (PtxElement* list = PtxEnumElements(parsed.root(), &index)) {
    if (!Named(list, listName)) continue;
    // The first list of the wanted name decides. An empty one leaves *out untouched and the count
    // at 0, and the call still returns the answer's status.
    if (list->nodeCount < 1) break;
    auto* records = static_cast<Record*>(vas::ListArray(list, sizeof(Record)));
    if (records == nullptr) return QZ_NO_CONTENT;
    int filled = 0;
    int item = 0;
    // Declared before the read loop, because the readers return nothing: a text that got no memory
    // shows up only through this watch.
    const qz::FieldMemoryWatch watch;
    while (PtxElement* e = PtxEnumElements(list, &item)) read(e, &records[filled++]);
    // The records still belong to this function here. `filled` already includes the record being
    // read when memory ran out, so its partial texts are released too.
    if (watch.ranOut()) {  // a record that lost a field is no record of the answer
      release(records, filled);
      return QZ_NO_CONTENT;
    }
    *out = records;
    *count = filled;
    break;
  }
  return parsed.status();
}

// Own takes over the new text and lets go of the one held before, so a repeated element does not
// leak. gastype_en is copied into the record itself and needs no release.
void ReadType(PtxElement* item, GasType* type) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "gastypeid")) type->gastypeid = Decimal(e);
    else if (Named(e, "gastype_zh")) Own(&type->gastype_zh, vas::OwnedGbk(e));
    else if (Named(e, "gastype_en")) vas::Copied(e, type->gastype_en);
  }
}

// Both gastype_zh and brand_img are owned texts. A further owned field added here must also be
// released in QZ_FreeGasbrandList.
void ReadBrand(PtxElement* item, GasBrand* brand) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (Named(e, "gasbrandid")) brand->gasbrandid = Decimal(e);
    else if (Named(e, "gastype_zh")) Own(&brand->gastype_zh, vas::OwnedGbk(e));
    else if (Named(e, "gastype_en")) vas::Copied(e, brand->gastype_en);
    else if (Named(e, "brand_img")) Own(&brand->brand_img, vas::OwnedGbk(e));
  }
}

// Services: each "item" element into the slot of its entry position.
bool ReadServices(PtxElement* list, GasDetail* detail) {
  // Slots follow node positions, so they can have gaps: the nodes text, item, text, item give
  // null, A, null, B with a serviceCount of 4. Users of the array must expect null slots. The
  // caller has already made sure that nodeCount is above 0.
  auto** texts = static_cast<char**>(qznet_calloc(static_cast<size_t>(list->nodeCount), sizeof(char*)));
  if (texts == nullptr) return false;
  for (int i = 0; i < list->nodeCount; ++i) {
    PtxNode& node = list->nodes[i];
    if (node.kind == PTX_NODE_ELEMENT && Named(static_cast<PtxElement*>(node.data), "item")) {
      texts[i] = vas::OwnedGbk(static_cast<PtxElement*>(node.data));
    }
  }
  // The earlier services are freed only after the new array exists. The loop trusts serviceCount
  // to match services, so the detail must come in zeroed or properly filled.
  for (int i = 0; i < detail->serviceCount; ++i) qznet_free(detail->services[i]);
  qznet_free(detail->services);
  detail->services = texts;
  detail->serviceCount = list->nodeCount;
  return true;
}

// One "gasinfo"; false when an array cannot be had.
bool ReadDetail(PtxElement* info, GasDetail* detail) {
  // The "services" branch does its reading inside its own condition. A successful read makes that
  // condition false, and control falls on to the "pricelist" test, which does not match the name.
  int index = 0;
  while (PtxElement* e = PtxEnumElements(info, &index)) {
    if (Named(e, "id")) vas::Copied(e, detail->id);
    else if (Named(e, "name")) Own(&detail->name, vas::OwnedGbk(e));
    else if (Named(e, "address")) Own(&detail->address, vas::OwnedGbk(e));
    else if (Named(e, "company")) Own(&detail->company, vas::OwnedGbk(e));
    else if (Named(e, "companytype")) Own(&detail->companytype, vas::OwnedGbk(e));
    else if (Named(e, "discountdesc")) Own(&detail->discountdesc, vas::OwnedGbk(e));
    else if (Named(e, "brandid")) detail->brandid = Decimal(e);
    else if (Named(e, "isdiscount")) detail->isdiscount = Decimal(e);
    else if (Named(e, "latitude")) detail->latitude = vas::Degrees(e);
    else if (Named(e, "longitude")) detail->longitude = vas::Degrees(e);
    else if (Named(e, "telephone")) vas::Copied(e, detail->telephone);
    else if (Named(e, "services") && e->nodeCount > 0 && !ReadServices(e, detail)) return false;
    else if (Named(e, "pricelist")) {
      // An empty price list ends this "gasinfo" successfully: elements after it, such as a
      // telephone, are not read.
      if (e->nodeCount == 0) return true;
      if (!ReadPrices(e, &detail->prices, &detail->priceCount, kDecimalWidth)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" {

// The function body is a try block and EXPORT_GUARD closes it, keeping C++ exceptions from
// crossing the C interface. Its argument is the function's failure value, here 0.
int QZ_GastypeSearch_CombStr(QZCommonParam common) try {
  return ListRequest("/ws/value_added/gas/gastype/", common);
} EXPORT_GUARD(0)
int QZ_GasbrandSearch_CombStr(QZCommonParam common) try {
  return ListRequest("/ws/value_added/gas/brand/", common);
} EXPORT_GUARD(0)

int QZ_GasDetailSearch_CombStr(GasDetailRequest request) try {
  char* out = request.common.buffer;
  if (out == nullptr) return 0;
  static const char kPath[] = "/ws/value_added/gas/info/?";
  // sizeof counts the terminator, so one is taken off: 26 characters are copied. The path already
  // ends in '?', hence "gasid" without '&' and "&language" after it.
  size_t at = sizeof kPath - 1;
  std::memcpy(out, kPath, at);
  at += static_cast<size_t>(QZ_CombineUrlString("gasid", request.gasid, kGasidMax, out + at));
  // Needed by LanguageAndChannel, but not signed here: a detail request signs the station id
  // instead.
  char channel[31];
  at += LanguageAndChannel(out + at, "&language", request.common, channel);
  at += static_cast<size_t>(QZ_CombineUrlString("&from", request.common.from, kGasPrefixMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&out", request.common.output, kGasPrefixMax, out + at));
  char gasid[kGasidMax + 1];
  // Cut at the same 64 characters as the "gasid" pair above, so the signed id does not run longer
  // than the limit used for the pair.
  std::snprintf(gasid, sizeof gasid, "%.*s", kGasidMax, request.gasid);
  at += vas::AppendSignature(out + at, gasid);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_GasInfoSearch_CombStr(GasSearchRequest request) try {
  char* out = request.common.buffer;
  // Coordinates are integers here, and a value of 0 or below counts as no position. The request is
  // refused before anything is written to the buffer.
  if (out == nullptr || request.latitude < 1 || request.longitude < 1) return 0;
  // Path and common pairs are written by QZ_CombineParamString, which takes the buffer from
  // request.common; the position's pairs continue behind them.
  size_t at = static_cast<size_t>(QZ_CombineParamString("/ws/value_added/gas/query/", request.common));
  at += vas::DegreeText(out + at, "&latitude", request.latitude);
  at += vas::DegreeText(out + at, "&longitude", request.longitude);
  at += vas::PositiveNumber(out + at, "&range", request.range);
  at += vas::PositiveNumber(out + at, "&sort", request.sort);
  at += vas::PositiveNumber(out + at, "&gastypeid", request.gastypeid);
  at += static_cast<size_t>(QZ_CombineUrlString("&brandid", request.brandid, kBrandidMax, out + at));
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  char latitude[32], longitude[32], fields[64];
  vas::FormatDegrees(request.latitude, latitude);
  vas::FormatDegrees(request.longitude, longitude);
  // The signed text is latitude directly followed by longitude, with no separator: "39.9" and
  // "116.4" would be signed as "39.9116.4". Two texts of at most 31 characters and a terminator
  // fit the 64 bytes.
  std::snprintf(fields, sizeof fields, "%s%s", latitude, longitude);
  at += vas::AppendSignature(out + at, fields);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_GastypeList_Parse(const char* answer, int length, GasType** types, int* count, char* message) try {
  return ReadTypedList(answer, length, "gastypelist", types, count, message, ReadType, QZ_FreeGastypeList);
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeGastypeList(GasType* types, int count) try {
  if (types == nullptr || count <= 0) return 1;
  // gastype_zh is the one text a type owns separately. It must go before the array, which holds
  // the pointers to it.
  for (int i = 0; i < count; ++i) Own(&types[i].gastype_zh, nullptr);
  qznet_free(types);
  return 1;
} EXPORT_GUARD(0)

int QZ_GasbrandList_Parse(const char* answer, int length, GasBrand** brands, int* count, char* message) try {
  return ReadTypedList(answer, length, "brandlist", brands, count, message, ReadBrand, QZ_FreeGasbrandList);
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeGasbrandList(GasBrand* brands, int count) try {
  if (brands == nullptr || count <= 0) return 1;
  for (int i = 0; i < count; ++i) {
    // These are the two texts ReadBrand hands to Own; gastype_en lies inside the record. `count`
    // must be the one the parse returned.
    Own(&brands[i].gastype_zh, nullptr);
    Own(&brands[i].brand_img, nullptr);
  }
  qznet_free(brands);
  return 1;
} EXPORT_GUARD(0)

int QZ_GetGasInfoItem(GasStation* station, PtxElement* element) try {
  // Fields go straight into the caller's station. On a return of 0 it may be partly filled, and
  // its texts and prices still have to be released by the caller, as QZ_GetGasInfoItems does.
  if (station == nullptr || element == nullptr) return 0;
  // A station that lost a field for memory is not the answer's station.
  const qz::FieldMemoryWatch watch;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(element, &index)) {
    if (Named(e, "gasid")) vas::Copied(e, station->gasid);
    else if (Named(e, "name")) Own(&station->name, vas::OwnedGbk(e));
    else if (Named(e, "address")) Own(&station->address, vas::OwnedGbk(e));
    else if (Named(e, "brandid")) station->brandid = Decimal(e, kStationDecimalWidth);
    else if (Named(e, "latitude")) station->latitude = vas::Degrees(e);
    else if (Named(e, "longitude")) station->longitude = vas::Degrees(e);
    else if (Named(e, "adcode")) vas::Copied(e, station->adcode);
    else if (Named(e, "pricelist")) {
      // An empty list, or one without memory, ends the station's reading.
      if (e->nodeCount == 0) break;
      if (!ReadPrices(e, &station->prices, &station->priceCount, kStationDecimalWidth)) return 0;
    }
  }
  return watch.ranOut() ? 0 : 1;
} EXPORT_GUARD(0)

int QZ_GetGasInfoItems(PtxElement* ats, GasSearchResult* result) try {
  if (ats == nullptr || result == nullptr) return 0;
  // The total or a station that lost a field for memory (or a station its
  // prices) fails the answer: no station is handed out, and the total is
  // left as the caller had it.
  const int32_t callersTotal = result->total;
  const qz::FieldMemoryWatch watch;
  bool whole = true;
  bool read = false;  // the stations are this answer's
  int index = 0;
  while (PtxElement* e = PtxEnumElements(ats, &index)) {
    if (Named(e, "total")) {
      result->total = Decimal(e, kStationDecimalWidth);
    } else if (Named(e, "gaslist") && result->stations == nullptr) {
      // This branch is entered only while result->stations is null, so stations already present
      // are kept and a second "gaslist" is passed over. An empty list ends the loop, and a "total"
      // behind it is not read.
      if (e->nodeCount == 0) break;
      auto* stations = static_cast<GasStation*>(vas::ListArray(e, sizeof(GasStation)));
      if (stations == nullptr) {
        result->total = callersTotal;
        return 0;
      }
      // Attached to the result before any station is read, so that QZ_FreeGasInfo can release them
      // if a later one fails.
      result->stations = stations;
      result->stationCount = 0;
      read = true;
      int item = 0;
      while (PtxElement* station = PtxEnumElements(e, &item)) {
        if (!Named(station, "item")) continue;
        // The count grows before the station is read, which puts a half-read one within reach of
        // the release. The call stands left of &&, so reading goes on after a failure: results 1,
        // 0, 1 leave `whole` false with three stations counted.
        whole = QZ_GetGasInfoItem(&stations[result->stationCount++], station) != 0 && whole;
      }
    }
  }
  if (whole && !watch.ranOut()) return 1;
  // Without this test, a failure in the total alone would free stations that the caller brought
  // along.
  if (read) {
    QZ_FreeGasInfo(result);
    // QZ_FreeGasInfo clears the pointer but not the count.
    result->stationCount = 0;
  }
  result->total = callersTotal;
  return 0;
} EXPORT_GUARD(0)

int QZ_GasInfo_Parse(const char* answer, int length, GasSearchResult* result, char* message) try {
  if (result == nullptr) return QZ_NO_ANSWER;  // nothing to hand the stations through
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSignedOrAuth);
  if (!parsed.readOn()) return parsed.status();
  if (!QZ_GetGasInfoItems(parsed.root(), result)) return QZ_NO_CONTENT;
  return parsed.status();
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeGasInfo(GasSearchResult* result) try {
  if (result == nullptr) return 1;
  // The null test belongs to the loop condition, so a result with a count but no array is
  // accepted.
  for (int i = 0; result->stations != nullptr && i < result->stationCount; ++i) {
    GasStation& station = result->stations[i];
    Own(&station.name, nullptr);
    Own(&station.address, nullptr);
    qznet_free(station.prices);
    station.prices = nullptr;
  }
  qznet_free(result->stations);
  // Clearing the pointer keeps a second call from freeing twice, and lets QZ_GetGasInfoItems fill
  // the result again, since it reads a list only into a null pointer.
  result->stations = nullptr;
  return 1;
} EXPORT_GUARD(0)

int QZ_GetGasDetailInfo(PtxElement* ats, GasDetail* detail) try {
  if (ats == nullptr || detail == nullptr) return 0;
  // A detail without memory for its lists or a field is none.
  const qz::FieldMemoryWatch watch;
  bool whole = true;
  int index = 0;
  // Stops at the first "gasinfo" that fails. Several good ones are read into the same detail,
  // where later fields replace earlier ones.
  while (whole) {
    PtxElement* e = PtxEnumElements(ats, &index);
    if (e == nullptr) break;
    if (Named(e, "gasinfo")) whole = ReadDetail(e, detail);
  }
  if (whole && !watch.ranOut()) return 1;
  // Unlike the station search, a failure also releases what the detail held on entry. The reset
  // after it clears the counts and plain fields, which the release leaves standing.
  QZ_FreeGasDetailInfo(detail);
  *detail = GasDetail{};
  return 0;
} EXPORT_GUARD(0)

int QZ_GasDetailInfo_Parse(const char* answer, int length, GasDetail* detail, char* message) try {
  if (detail == nullptr) return QZ_NO_ANSWER;  // nothing to hand the station through
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSignedOrAuth);
  if (!parsed.readOn()) return parsed.status();
  if (!QZ_GetGasDetailInfo(parsed.root(), detail)) return QZ_NO_CONTENT;
  return parsed.status();
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeGasDetailInfo(GasDetail* detail) try {
  if (detail == nullptr) return 1;
  // The five texts that ReadDetail hands to Own; id and telephone are copied into the detail
  // itself.
  for (char** text : {&detail->name, &detail->address, &detail->company, &detail->discountdesc, &detail->companytype}) {
    Own(text, nullptr);
  }
  // Runs over serviceCount slots, the same node positions that ReadServices laid out, so gaps are
  // visited too.
  for (int i = 0; detail->services != nullptr && i < detail->serviceCount; ++i) qznet_free(detail->services[i]);
  qznet_free(detail->services);
  detail->services = nullptr;
  qznet_free(detail->prices);
  detail->prices = nullptr;
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
