// The traffic event service's answers: the event list and the report answer
// (JSON, read with cJSON), and the body of a raw HTTP answer.
//
// Event list: {"ac", "result", "desc", "errcode", "data": [ {<layer>: [
//   {<tile>: [ <event>, ... ]}, ... ]}, ... ]}: every object of "data", every
// array member of it, every object of those, every array member of those,
// and every object in it is one event.
#include <cjson/cJSON.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "clamp/clamp.h"
#include "evr_hooks.h"
#include "exportguard/export_guard.h"
#include "guidenet/evr_event.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_decimal.h"
#include "guidenet/qznet.h"

namespace {

// These values go out as the parse functions' int results, so callers depend on the numbers,
// including the gap before 4.
enum ParseResult { kRefused = 0, kParsed = 1, kNotJson = 4 };

// Owns the parsed tree and deletes it on every return path; a null root means that the text didn't
// parse. Copying is off because two owners would delete one tree twice. Items and their strings
// belong to the tree, so results must copy what they keep.
struct JsonDocument {
  explicit JsonDocument(const char* text) : root(cJSON_Parse(text)) {}
  ~JsonDocument() { cJSON_Delete(root); }
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;
  cJSON* root;
};

// Takes a number either as a JSON number or as a string holding one. A missing item (null) or
// another type gives 0, so callers can't tell absent from zero.
int32_t NumberOf(const cJSON* item) {
  if (cJSON_IsNumber(item)) {
    // A plain cast of a double outside the int32 range is undefined, hence the clamping helper.
    return clamp::TruncateNanLowest<int32_t>(item->valuedouble);
  }
  if (cJSON_IsString(item)) return EVR_atol(item->valuestring);
  return 0;
}

int32_t Number(const cJSON* object, const char* name) {
  return NumberOf(cJSON_GetObjectItemCaseSensitive(object, name));
}

// A missing or non-string member leaves the field as it was, so callers must pass zeroed memory.
// Text that is too long for the field is cut by snprintf on the copy path.
template <size_t N>
void Text(const cJSON* object, const char* name, char (&field)[N], bool toGbk) {
  const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
  if (!cJSON_IsString(item) || item->valuestring == nullptr) return;
  // Without a conversion hook the text is copied with its bytes unchanged.
  if (toGbk && evr::ToGbk() != nullptr) {
    // A failed conversion empties the field, so no half-written text is left.
    if (!evr::Convert(evr::ToGbk(), item->valuestring, field, N)) field[0] = '\0';
  } else {
    std::snprintf(field, N, "%s", item->valuestring);
  }
}

void ReadEvent(const cJSON* item, EvrEvent& event) {
  // The level is read at parse time, so it must still have the value that the results are wanted
  // at.
  const int level = g_ilevelOfDetail;
  int x = 0;
  int y = 0;
  PixelsToPixels(Number(item, "x"), Number(item, "y"), level, EVR_ANSWER_LEVEL, &x, &y);
  // PixelsToLatLong gives the latitude first, which is why y comes before x here.
  PixelsToLatLong(x, y, level, &event.y, &event.x);
  event.id = Number(item, "id");
  event.layer = Number(item, "layer");
  event.layertag = Number(item, "layertag");
  event.time = Number(item, "time");
  const cJSON* uids = cJSON_GetObjectItemCaseSensitive(item, "uids");
  const int uidCount = cJSON_IsArray(uids) ? cJSON_GetArraySize(uids) : 0;
  // Of several uids the last one is kept; without any, the zero from the allocation stays.
  if (uidCount > 0) event.uid = NumberOf(cJSON_GetArrayItem(uids, uidCount - 1));
  Text(item, "title", event.title, true);
  Text(item, "address", event.address, true);
  Text(item, "nick", event.nick, true);
  Text(item, "picurl", event.picurl, false);
}

// Calls visit for every member of parent that passes the test.
template <typename Test, typename Visit>
bool EachChild(const cJSON* parent, Test test, Visit visit) {
  // A parent without children passes the loop at once and counts as success. Members that fail the
  // test are skipped, and a false from visit ends the whole walk through the nested calls.
  for (const cJSON* child = parent->child; child != nullptr; child = child->next) {
    if (test(child) && !visit(child)) return false;
  }
  return true;
}

// Calls visit(event) for every event object of "data"; stops when it returns false.
template <typename Visit>
bool EachEvent(const cJSON* data, Visit visit) {
  // Shared by the nested levels. For [{"a":[{"t":[{},{}]}]}] the walk goes object, array "a",
  // object, array "t", and then visits the two inner objects as events.
  const auto isObject = [](const cJSON* item) { return cJSON_IsObject(item) != 0; };
  const auto isArray = [](const cJSON* item) { return cJSON_IsArray(item) != 0; };
  return EachChild(data, isObject, [&](const cJSON* layerObject) {
    return EachChild(layerObject, isArray, [&](const cJSON* layers) {
      return EachChild(layers, isObject, [&](const cJSON* tileObject) {
        return EachChild(tileObject, isArray,
                         [&](const cJSON* tiles) { return EachChild(tiles, isObject, visit); });
      });
    });
  });
}

// The events of "data" in one zeroed allocation (counted first); false when memory runs out.
bool ReadEvents(const cJSON* data, EvrEvent** events, int32_t* count) {
  // Two walks over the same unchanged tree with the same tests: the first counts, the second
  // fills, so filled can't pass total.
  size_t total = 0;
  EachEvent(data, [&total](const cJSON*) {
    ++total;
    return true;
  });
  *events = nullptr;
  *count = 0;
  // No events is a success with a null pointer and count 0.
  if (total == 0) return true;
  if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  // The zeroed memory is what ReadEvent relies on for members that the answer leaves out.
  auto* out = static_cast<EvrEvent*>(qznet_calloc(total, sizeof(EvrEvent)));
  if (out == nullptr) return false;
  size_t filled = 0;
  EachEvent(data, [&](const cJSON* item) {
    ReadEvent(item, out[filled++]);
    return true;
  });
  *events = out;
  *count = static_cast<int32_t>(filled);
  return true;
}

const char* FindIgnoringCase(const char* text, size_t length, const char* needle) {
  const size_t needleLength = std::strlen(needle);
  // Adding on the left avoids the unsigned wrap that length - needleLength would give for a short
  // text.
  for (size_t i = 0; i + needleLength <= length; ++i) {
    if (strncasecmp(text + i, needle, needleLength) == 0) return text + i;
  }
  return nullptr;
}

// Both marks are negative, so any value from 0 up is a real length.
constexpr long long kNoLength = -1;
constexpr long long kBadLength = -2;

// The Content-Length of the head [raw, raw + headLength): kNoLength without
// one, kBadLength when it does not read as a length an int can hold.
long long ContentLength(const char* raw, size_t headLength) {
  // The leading line break makes the name match only at the start of a line, so
  // "X-Content-Length:" isn't taken for it.
  const char* field = FindIgnoringCase(raw, headLength, "\r\nContent-Length:");
  if (field == nullptr) return kNoLength;
  const char* at = field + std::strlen("\r\nContent-Length:");
  while (*at == ' ' || *at == '\t') ++at;
  // strtoll would accept a sign, so "-5" and an empty value are turned away here.
  if (!std::isdigit(static_cast<unsigned char>(*at))) return kBadLength;
  errno = 0;
  const long long value = std::strtoll(at, nullptr, 10);
  // One below the int limit leaves room for the NUL.
  if (errno == ERANGE || value > std::numeric_limits<int>::max() - 1) return kBadLength;
  return value;
}

}  // namespace

extern "C" {

double EVR_atof(const char* text) try { return qz::ReadDecimal<double>(text); } EXPORT_GUARD(0.0)
int32_t EVR_atol(const char* text) try { return Myatol(text); } EXPORT_GUARD(0)

int EVR_GetTraffic_Event_Parse(const char* json, int flag, EvrEventList* result) try {
  if (json == nullptr || flag == 0 || result == nullptr) return kRefused;
  // Clears the result before parsing, so it is also empty when the text isn't JSON. A list from an
  // earlier parse must be freed first, because this drops its pointer.
  std::memset(result, 0, sizeof *result);
  JsonDocument document(json);
  if (document.root == nullptr) return kNotJson;
  Text(document.root, "ac", result->ac, false);
  Text(document.root, "result", result->result, false);
  Text(document.root, "desc", result->desc, true);
  result->errcode = Number(document.root, "errcode");
  const cJSON* data = cJSON_GetObjectItemCaseSensitive(document.root, "data");
  // An answer without a "data" array still counts as parsed and has no events.
  if (!cJSON_IsArray(data)) return kParsed;
  return ReadEvents(data, &result->events, &result->count) ? kParsed : kRefused;
} EXPORT_GUARD(kRefused)

void EVR_FreeGetTraffic(EvrEventList* result) try {
  if (result == nullptr) return;
  qznet_free(result->events);
  // Resetting the pointer keeps a second call from freeing the same events again.
  result->events = nullptr;
  result->count = 0;
} EXPORT_GUARD_VOID()

int EVR_UserTrafficUpload_Parse(const char* json, int flag, EvrReportResult* result) try {
  if (json == nullptr || flag == 0 || result == nullptr) return kRefused;
  std::memset(result, 0, sizeof *result);
  JsonDocument document(json);
  if (document.root == nullptr) return kNotJson;
  result->code = Number(document.root, "code");
  result->timestamp = Number(document.root, "timestamp");
  result->id = Number(document.root, "id");
  Text(document.root, "version", result->version, false);
  Text(document.root, "message", result->message, false);
  const cJSON* flagItem = cJSON_GetObjectItemCaseSensitive(document.root, "result");
  // Takes JSON true or the exact string "true"; "True" or the number 1 gives 0.
  result->result = cJSON_IsTrue(flagItem) || (cJSON_IsString(flagItem) && std::strcmp(flagItem->valuestring, "true") == 0);
  return kParsed;
} EXPORT_GUARD(kRefused)

int EVR_GetJsonString(const char* raw, char** body, int* length) try {
  // Outputs are cleared before the arguments are checked, so a refused call leaves no stale values
  // in whichever was given.
  if (length != nullptr) *length = 0;
  if (body != nullptr) *body = nullptr;
  if (raw == nullptr || body == nullptr || length == nullptr) return 0;
  const char* headEnd = std::strstr(raw, "\r\n\r\n");
  if (headEnd == nullptr) return 0;
  const char* start = headEnd + 4;
  const size_t available = std::strlen(start);
  const long long declared = ContentLength(raw, static_cast<size_t>(headEnd - raw) + 2);
  if (declared == kBadLength) return 0;
  size_t taken = available;
  if (declared >= 0) {
    // A body shorter than declared is incomplete and refused, while bytes past the declared length
    // are dropped: a length of 2 with "{}xx" gives "{}".
    if (static_cast<unsigned long long>(declared) > available) return 0;
    taken = static_cast<size_t>(declared);
  }
  // Without a Content-Length this is the only bound on the size.
  if (taken > static_cast<size_t>(std::numeric_limits<int>::max() - 1)) return 0;
  auto* copy = static_cast<char*>(qznet_malloc(taken + 1));
  if (copy == nullptr) return 0;
  std::memcpy(copy, start, taken);
  copy[taken] = '\0';
  *body = copy;
  *length = static_cast<int>(taken);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
