// The map-layer requests: login ("/auth/login/"), searches
// ("/layer/ugcsearch/", "/layer/searchbyid/") and the layer update document,
// and the module's holders and start and release.
#include <cstdio>
#include <cstring>
#include <string>

#include "exportguard/export_guard.h"
#include "guidenet/mly_layer.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_escape.h"
#include "guidenet/qznet.h"
#include "mly_text.h"

namespace {

// Builds the request texts for the map-layer service and owns the memory they live in. Searches
// are put together from percent-encoded query pairs and the update from XML elements, first in a
// std::string; HandOut then copies the result into a global holder and lends the caller its
// pointer. Such a text stays valid until its holder is filled again or freed, so callers must not
// free it themselves. The login differs: it writes straight into the caller's buffer and uses no
// holder.
constexpr int kLoginFieldMax = 50;
// Also the least length of a phone number in the login.
constexpr size_t kNameAccountMin = 3;
constexpr size_t kMailAccountMin = 5;
constexpr size_t kPasswordMin = 6;
constexpr int kKeywordMax = 256;
constexpr int kIdListMax = 511;
// A query pair: a key and up to 511 characters encoded three times over.
constexpr size_t kPairMax = 1600;

// Replaces the holder's text with a copy of text; false without memory.
bool Hold(MlyRequestHolder* holder, const std::string& text) {
  // Freed before the new allocation, so a failure leaves the holder empty and not with an outdated
  // text. The length stored below leaves out the terminator, which is copied too.
  SafeFreeCombStrData(holder);
  auto* copy = static_cast<char*>(qznet_malloc(text.size() + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  holder->text = copy;
  holder->length = static_cast<int32_t>(text.size());
  return true;
}

// Lends the holder's text and length to the caller; either output may be null. On failure neither
// is written.
int HandOut(MlyRequestHolder* holder, const std::string& text, char** out, int* length) {
  if (!Hold(holder, text)) return 0;
  if (out != nullptr) *out = holder->text;
  if (length != nullptr) *length = holder->length;
  return 1;
}

// The longest value, 511 characters at three bytes each, takes 1533 of the 1600 bytes, leaving 67
// for the key and the rest. A larger limit or a long key needs a larger kPairMax.
std::string UrlPair(const char* key, const char* value, int limit) {
  char pair[kPairMax];
  const int written = MLY_CombineUrlString(key, value, limit, pair);
  return std::string(pair, static_cast<size_t>(written));
}

// The longest value, -2147483648, has 11 characters and fits the 16 bytes with its terminator.
std::string Number(const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return UrlPair(key, text, static_cast<int>(sizeof text));
}

// Writes the form that ReadTime in the answers expects; a zeroed time becomes "0000-00-00
// 00:00:00". Even the widest values, -32768 and five times -128, give 6 + 20 + 5 separators = 31
// characters, well within the buffer.
std::string TimeText(const MlyTime& time) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return text;
}

// A field of `width` bytes, read with its bound.
template <size_t N>
std::string Field(const char (&field)[N]) {
  // A field filled to its last byte without a terminator yields all N characters and no read
  // beyond it.
  return std::string(field, strnlen(field, N));
}

// Escaped for an element's text.
std::string Escaped(const std::string& value) {
  // Six bytes for each character cover the longest predefined XML entities, those for the
  // quotation mark and the apostrophe, plus one byte for the terminator. The resize then cuts the
  // text to the length really written.
  std::string out(value.size() * 6 + 1, '\0');
  out.resize(qz::EscapeXml(value.c_str(), &out[0], out.size()));
  return out;
}

// Wrapped as character data; a "]]>" inside is split over two sections.
std::string CData(const std::string& value) {
  std::string out = "<![CDATA[";
  size_t at = 0;
  // The cut falls behind the two brackets: for "a]]>b" the first section ends with "a]]" and the
  // search resumes at found + 2, so the second holds ">b". Neither section contains the full end
  // mark.
  for (size_t found; (found = value.find("]]>", at)) != std::string::npos; at = found + 2) {
    out.append(value, at, found + 2 - at).append("]]><![CDATA[");
  }
  return out.append(value, at, std::string::npos).append("]]>");
}

std::string Decimal(int32_t value) { return std::to_string(value); }

void WritePoi(std::string* out, const MlyPoi& poi) {
  *out += "<item>";
  *out += mly::Element("id", Escaped(Field(poi.id)));
  *out += mly::Element("action", Decimal(poi.action));
  *out += mly::Element("updatetime", TimeText(poi.updatetime));
  *out += mly::Element("classtype", Decimal(poi.classtype));
  // A POI with another action is sent with just its id, action, time and class type.
  if (poi.action == MLY_ACTION_ADD || poi.action == MLY_ACTION_CHANGE) {
    *out += mly::Element("name", CData(Field(poi.name)));
    *out += mly::Element("lon", Decimal(poi.lon));
    *out += mly::Element("lat", Decimal(poi.lat));
    *out += mly::Element("admincode", Decimal(poi.admincode));
    *out += mly::Element("adminarea", CData(Field(poi.adminarea)));
    *out += mly::Element("pic", CData(Field(poi.pic)));
    *out += mly::Element("address", CData(Field(poi.address)));
    *out += mly::Element("tel", Escaped(Field(poi.tel)));
    *out += mly::Element("note", CData(Field(poi.note)));
    *out += mly::Element("public", Decimal(poi.is_public));
  }
  *out += "</item>";
}

// Describes one layer as the sole item of "layers", with its POIs nested inside. The id list and
// the edges of the layer are not part of the document.
std::string UpdateDocument(const MlyLayer& layer) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><layerupdate>";
  out += mly::Element("lasttime", TimeText(layer.lasttime));
  out += "<layers><item>";
  out += mly::Element("id", Escaped(Field(layer.id)));
  out += mly::Element("savelatest", Decimal(layer.savelatest));
  out += mly::Element("updatetime", TimeText(layer.updatetime));
  out += mly::Element("action", Decimal(layer.action));
  if (layer.action == MLY_ACTION_ADD || layer.action == MLY_ACTION_CHANGE) {
    out += mly::Element("name", CData(Field(layer.name)));
    out += mly::Element("pic", CData(Field(layer.pic)));
    out += mly::Element("note", Escaped(Field(layer.note)));
  }
  out += "<pois>";
  // With a null array poiCount is ignored, and an empty "pois" element is written.
  for (int i = 0; layer.pois != nullptr && i < layer.poiCount; ++i) WritePoi(&out, layer.pois[i]);
  out += "</pois></item></layers></layerupdate>";
  return out;
}

}  // namespace

extern "C" {

// Zeroed at start, so the first release or refill finds no text. The answer parsers share this
// state: they free the update holder and set g_serverTime.
MlyRequestHolder g_stuMapLayerPoiUpdate = {};
MlyRequestHolder g_stuMapLayerSearch = {};
MlyRequestHolder g_stuMapLayerPoiDetail = {};
MlyTime g_serverTime = {};

int MLY_Parse_Init(void) try {
  MlyInitXmlFileAccessor(&g_XmlOper, &g_XmlData);
  return 1;
} EXPORT_GUARD(0)

void MLY_Parse_Release(void) try {
  // Drops the tree and all held texts, so pointers handed out earlier end here. The last server
  // time is kept.
  MlyReleaseXmlFileAccessor(&g_XmlData);
  SafeFreeCombStrData(&g_stuMapLayerPoiUpdate);
  SafeFreeCombStrData(&g_stuMapLayerSearch);
  SafeFreeCombStrData(&g_stuMapLayerPoiDetail);
} EXPORT_GUARD_VOID()

void SafeFreeCombStrData(MlyRequestHolder* holder) try {
  if (holder == nullptr) return;
  qznet_free(holder->text);
  // Cleared so that a second release cannot free the same block again.
  holder->text = nullptr;
  holder->length = 0;
} EXPORT_GUARD_VOID()

int MLY_LoginCombStr(int type, MlyLoginRequest request) try {
  char* out = request.buffer;
  if (out == nullptr) return 0;
  constexpr char kPath[] = "/auth/login/?";
  // Copies the terminator too, so a request rejected below leaves the bare path in the buffer.
  std::memcpy(out, kPath, sizeof kPath);
  const size_t account = strnlen(request.account, sizeof request.account);
  const size_t password = strnlen(request.password, sizeof request.password);
  const char* key = nullptr;
  // An unknown type other than 0 keeps this minimum and a null key: the account pair is then left
  // out and just the password is sent.
  size_t least = 1;
  switch (type) {
    case MLY_LOGIN_USERNAME: key = "username"; least = kNameAccountMin; break;
    case MLY_LOGIN_EMAIL: key = "&email"; least = kMailAccountMin; break;
    case MLY_LOGIN_PHONE: key = "&telnumber"; least = kNameAccountMin; break;
    default: break;
  }
  if (type == 0 || account < least || password < kPasswordMin) return 0;
  // Offset 13, where the path's terminator stands, so the first pair overwrites it. Two fields of
  // 50 characters at three bytes each add at most 300, leaving 199 of MLY_LOGIN_REQUEST_MAX for
  // keys and terminator.
  size_t at = sizeof kPath - 1;
  if (key != nullptr) at += static_cast<size_t>(MLY_CombineUrlString(key, request.account, kLoginFieldMax, out + at));
  at += static_cast<size_t>(MLY_CombineUrlString("&password", request.password, kLoginFieldMax, out + at));
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int MLY_MapLayerSearchCombStr(char** text, int* length, MlySearchRequest request) try {
  std::string out = "/layer/ugcsearch/";
  // Each key brings its own separator, so the pair with the question mark has to stay first and
  // unconditional, while those with an ampersand can be left out.
  out += Number("?admincode", request.admincode);
  out += Number("&lon", request.lon);
  out += Number("&lat", request.lat);
  // Zero or a negative value means not given and sends no pair; the same holds for classtype.
  if (request.rang > 0) out += Number("&rang", request.rang);
  out += UrlPair("&keyword", request.keyword, kKeywordMax);
  if (request.classtype > 0) out += Number("&classtype", request.classtype);
  if (request.type == 1) out += Number("&type", 1);
  if (request.detail == 1) out += Number("&detail", 1);
  return HandOut(&g_stuMapLayerSearch, out, text, length);
} EXPORT_GUARD(0)

int MLY_MapLayerPoiDetailCombStr(char** text, int* length, const char* ids, int detail) try {
  std::string out = "/layer/searchbyid/";
  out += UrlPair("?ids", ids, kIdListMax);
  if (detail == 1) out += Number("&detail", 1);
  return HandOut(&g_stuMapLayerSearch, out, text, length);
} EXPORT_GUARD(0)

int MLY_MapLayerPoiUpdateCombStr(const MlyLayer* layer, char** text, int* length) try {
  // Returns before the holder is touched, so a text from an earlier call stays valid.
  if (layer == nullptr) return 0;
  // The document is complete before HandOut frees the old text. The new one lasts until the next
  // build, MLY_MapLayerPoiUpdateParse or MLY_Parse_Release.
  return HandOut(&g_stuMapLayerPoiUpdate, UpdateDocument(*layer), text, length);
} EXPORT_GUARD(0)

}  // extern "C"
