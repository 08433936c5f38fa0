// The traffic event service's hooks and requests: the event request (a JSON
// body in the form field "body") and the user's report (multipart/form-data
// with an optional photo, signed with the traffic-event constant).
#include <cstdio>
#include <cstring>
#include <string>

#include "evr_hooks.h"
#include "exportguard/export_guard.h"
#include "guidenet/evr_event.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_sign.h"

namespace {

// Each delimiter line is "--" plus this token, so the Content-Type header sent with the body has
// to name the same token without those two dashes.
constexpr char kBoundaryToken[] = "---------------------------7ddcc1a3104a0";
constexpr char kCrLf[] = "\r\n";
constexpr size_t kConvertedSize = 256;
constexpr size_t kSignTextSize = 512;

// Process-wide hooks, null until their setters run. Without g_md5 a report ends with result 3;
// without g_toUtf8 the text is copied and signed unconverted.
EvrMd5Func g_md5 = nullptr;
EvrCodeTransFunc g_toUtf8 = nullptr;
EvrCodeTransFunc g_toGbk = nullptr;

// A value that cannot end its part early.
bool SafePartValue(const std::string& value) {
  // find_first_of matches CR or LF alone, so a single line feed is refused as well as the pair.
  return value.find_first_of(kCrLf) == std::string::npos && value.find(kBoundaryToken) == std::string::npos;
}

// Carries no line end, because the last delimiter needs "--" between the token and its CR LF.
std::string BoundaryLine() { return std::string("--") + kBoundaryToken; }

// Writes the value unescaped: text from the report has to pass SafePartValue first, after its
// conversion.
void AppendPart(std::string& body, const char* name, const std::string& value) {
  body += BoundaryLine() + kCrLf;
  body += std::string("Content-Disposition: form-data; name=\"") + name + "\"" + kCrLf + kCrLf;
  body += value + kCrLf;
}

// Six decimals keep the micro-degree exactly: 116397128 becomes "116.397128". The body and the
// signature share this string, so both sides hash the same digits.
std::string Degrees(int32_t micro) {
  char text[32];
  std::snprintf(text, sizeof text, "%lf", micro / 1e6);
  return text;
}

// The array size is part of the parameter type, so a field that fills all 32 bytes without a NUL
// is still read within its bounds.
std::string Field(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

// The upper-case digest of channel, longitude, latitude and the constant; empty when signing is not possible.
std::string Signature(const std::string& channel, const std::string& longitude, const std::string& latitude) {
  if (g_md5 == nullptr) return {};
  char text[kSignTextSize];
  const int written = std::snprintf(text, sizeof text, "%s%s%s", channel.c_str(), longitude.c_str(), latitude.c_str());
  // snprintf returns the length it wanted, so a cut text is refused here too. The sum must stay
  // below 512 to leave room for the constant and its NUL.
  if (written < 0 || static_cast<size_t>(written) + qz::kSigningConstantLength >= sizeof text) return {};
  qz::SigningConstant(qz::SigningFamily::kTrafficEvents, text + written);
  char utf8[kSignTextSize] = "";
  const char* input = text;
  if (g_toUtf8 != nullptr) {
    const bool converted = g_toUtf8(utf8, static_cast<int>(sizeof utf8), text) > 0;
    // The text now holds the signing constant, so it is wiped before the failure path can return.
    qz::Wipe(text, sizeof text);
    if (!converted) {
      qz::Wipe(utf8, sizeof utf8);
      return {};
    }
    utf8[sizeof utf8 - 1] = '\0';
    input = utf8;
  }
  char digest[QZ_SIGN_DIGEST_SIZE] = "";
  g_md5(digest, sizeof digest, input);
  // Needed for the path without a hook, where text was itself the digest input and has not been
  // wiped yet.
  qz::Wipe(text, sizeof text);
  qz::Wipe(utf8, sizeof utf8);
  digest[sizeof digest - 1] = '\0';
  for (char& c : digest) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return digest;
}

// Returns 1 when written, 2 for a refused field, 3 when no signature can be made; output stays
// untouched for 2 and 3. No size is passed, so the caller must provide room for the whole body and
// a NUL, as EVR_UPLOAD_BODY_MAX does.
int WriteReport(const EvrReport& report, char* output, int* length) {
  const std::string appid = Field(report.appid);
  const std::string channel = Field(report.channel);
  if (appid.empty() || report.longitude <= 0 || report.latitude <= 0 || report.layerid == 0 ||
      report.layertag == 0 || report.photoLength < 0) {
    return 2;
  }
  char address[kConvertedSize] = "";
  char content[kConvertedSize] = "";
  const std::string addressText(report.address, strnlen(report.address, sizeof report.address));
  const std::string contentText(report.content, strnlen(report.content, sizeof report.content));
  evr::Convert(g_toUtf8, addressText.c_str(), address, sizeof address);
  evr::Convert(g_toUtf8, contentText.c_str(), content, sizeof content);
  const std::string longitude = Degrees(report.longitude);
  const std::string latitude = Degrees(report.latitude);
  // Checked after the conversion, since the converted bytes are the ones that go into the body. An
  // empty channel passes.
  for (const std::string& value : {appid, channel, std::string(address), std::string(content)}) {
    if (!SafePartValue(value)) return 2;
  }
  // The signature takes longitude before latitude, the reverse of the order of the parts below.
  const std::string sign = Signature(channel, longitude, latitude);
  if (sign.empty()) return 3;

  std::string body;
  AppendPart(body, "output", "json");
  AppendPart(body, "appid", appid);
  AppendPart(body, "latitude", latitude);
  AppendPart(body, "longitude", longitude);
  AppendPart(body, "content", content);
  AppendPart(body, "layerid", std::to_string(report.layerid));
  AppendPart(body, "layertag", std::to_string(report.layertag));
  AppendPart(body, "address", address);
  AppendPart(body, "channel", channel);
  AppendPart(body, "sign", sign);
  const bool withPhoto = report.photo != nullptr && report.photoLength > 0;
  if (withPhoto) {
    body += BoundaryLine() + kCrLf;
    body += std::string("Content-Disposition: form-data; name=\"file\"; filename=\"EVR.jpg\"") + kCrLf;
    body += std::string("Content-Type: image/jpg") + kCrLf + kCrLf;
    // Appended by length, so NUL bytes and line ends inside the photo survive.
    body.append(reinterpret_cast<const char*>(report.photo), static_cast<size_t>(report.photoLength));
    body += kCrLf;
  }
  body += BoundaryLine() + "--" + kCrLf;
  std::memcpy(output, body.data(), body.size());
  output[body.size()] = '\0';
  // The length leaves out the NUL written after the body.
  if (length != nullptr) *length = static_cast<int>(body.size());
  return 1;
}

}  // namespace

namespace evr {

EvrCodeTransFunc ToGbk() { return g_toGbk; }

bool Convert(EvrCodeTransFunc hook, const char* text, char* output, size_t size) {
  if (hook == nullptr) {
    std::snprintf(output, size, "%s", text);
    return true;
  }
  // A hook that fails without writing leaves an empty string; the last byte is set afterwards in
  // case the hook fills the buffer. Both writes need size to be at least 1.
  output[0] = '\0';
  const bool converted = hook(output, static_cast<int>(size), text) > 0;
  output[size - 1] = '\0';
  return converted;
}

}  // namespace evr

extern "C" {

// Level of the latest event request. Answers are placed on the map with it, so build the request
// before parsing its answer.
int32_t g_ilevelOfDetail = 0;

int EVR_Init(void) try { return 1; } EXPORT_GUARD(0)

EvrMd5Func EVR_SetMD5Func(EvrMd5Func md5) try {
  g_md5 = md5;
  return g_md5;
} EXPORT_GUARD(nullptr)

void EVR_SetCodeTransFunc(EvrCodeTransFunc toUtf8, EvrCodeTransFunc toGbk) try {
  // Both hooks are replaced together, so passing null for one removes it.
  g_toUtf8 = toUtf8;
  g_toGbk = toGbk;
} EXPORT_GUARD_VOID()

int EVR_GetTraffic_Event_CombStr(const EvrEventRequest* request, char* output, int* length) try {
  if (request == nullptr || output == nullptr) return 0;
  if (request->firstPixelSize == 0 || request->secondPixelSize == 0) return 2;
  g_ilevelOfDetail = request->level;
  char tiles[EVR_TILE_LIST_SIZE] = "";
  // tiles stays an empty string when the level is not usable, and the request is still written
  // with an empty tileids.
  GetgetTileid(tiles, request->x1, request->y1, request->x2, request->y2, request->firstPixelSize,
               request->secondPixelSize, request->level);
  const int written = std::snprintf(output, EVR_EVENT_REQUEST_MAX,
                                    "body={\"ac\":\"trafficlist\",\"tileids\":\"%s\",\"layerid\":\"1050|1055|1060\"}",
                                    tiles);
  if (length != nullptr) *length = written;
  return 1;
} EXPORT_GUARD(0)

int EVR_UserTrafficUpload_CombStr(const EvrReport* report, char* output, int* length) try {
  if (report == nullptr || output == nullptr) return 0;
  return WriteReport(*report, output, length);
} EXPORT_GUARD(0)

}  // extern "C"
