// The bus planning codec's module state: the accessor, the conversion hook,
// the error word, and the readers of the answer's texts.
#include "bus_module.h"

#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_percent.h"
#include "guidenet/rds_xml.h"

namespace {

constexpr size_t kConvertedTextMax = 1024;

XmlFileAccessor g_accessor = {};
BusCodeTransFunc g_convert = nullptr;
void* g_convertValue = nullptr;
int32_t g_lastError = 0;

// The kind decides what data points to, so each case casts only to its own record. An element or
// another kind gives an empty text, as do a null node, null data and a null string.
std::string EntryText(PtxNode* node) {
  if (node == nullptr || node->data == nullptr) return {};
  switch (node->kind) {
    case PTX_NODE_TEXT: {
      const char* text = static_cast<PtxText*>(node->data)->text;
      return text != nullptr ? text : "";
    }
    case PTX_NODE_CLEAR: {
      const char* value = static_cast<PtxClear*>(node->data)->value;
      return value != nullptr ? value : "";
    }
    case PTX_NODE_ATTRIBUTE: {
      const char* value = static_cast<PtxAttribute*>(node->data)->value;
      std::string text = value != nullptr ? value : "";
      // Removes one pair of quotes. The length test leaves a lone quote, which is both the first
      // and the last character, as it is.
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      return text;
    }
    default: return {};
  }
}

}  // namespace

namespace bus {

XmlFileAccessor& Accessor() { return g_accessor; }

void EnsureAccessor() {
  // A null load marks the table as not set up. NET_ByBusRelease zeroes the table, so the next init
  // or import fills it again.
  if (g_xmlOper.load == nullptr) RdsInitXmlFileAccessor(&g_xmlOper, &g_accessor);
}

std::string ChildText(PtxElement* element, const char* name) {
  PtxNode* child = g_xmlOper.childByNameAndKind(name, element, PTX_NODE_ELEMENT);
  if (child == nullptr) return {};
  return EntryText(g_xmlOper.nodeByIndex(static_cast<PtxElement*>(child->data), 0));
}

std::string ChildGbk(PtxElement* element, const char* name) {
  std::string text = ChildText(element, name);
  if (text.size() > kConvertedTextMax) text.resize(kConvertedTextMax);
  if (g_convert == nullptr || text.empty()) return text;
  // GBK never takes more bytes than the UTF-8 it comes from.
  std::string converted(text.size() + 1, '\0');
  // The hook's return value is not used; the length comes from the first zero byte. The last byte
  // is set to zero afterwards, so the scan ends even if the hook fills the buffer. Two Chinese
  // characters of 3 UTF-8 bytes each give the hook 7 bytes of room; it writes 4 and the result is
  // cut to 4.
  g_convert(&converted[0], static_cast<int>(converted.size()), text.c_str());
  converted.back() = '\0';
  converted.resize(std::strlen(converted.c_str()));
  return converted;
}

// An empty field still takes its place as 0, but a separator at the end adds nothing: "1,,3,"
// gives 1, 0, 3.
std::vector<int32_t> Numbers(const std::string& text, char separator) {
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    numbers.push_back(static_cast<int32_t>(std::atol(text.substr(start, end - start).c_str())));
    start = end + 1;
  }
  return numbers;
}

}  // namespace bus

extern "C" {

int NET_ByBusInit(void) try {
  bus::EnsureAccessor();
  return 1;
} EXPORT_GUARD(0)

int NET_ByBusImportData(const char* answer, int length) try {
  bus::EnsureAccessor();
  // Done before the arguments are checked, so a refused or failed import also discards the earlier
  // answer.
  RdsReleaseXmlFileAccessor(&g_accessor);
  if (answer == nullptr || length <= 0) return 0;
  return g_xmlOper.load(answer, length, &g_accessor) == 1 ? 1 : 0;
} EXPORT_GUARD(0)

void NET_ByBusRelease(void) try {
  if (g_xmlOper.load != nullptr) RdsReleaseXmlFileAccessor(&g_accessor);
  std::memset(&g_xmlOper, 0, sizeof g_xmlOper);
} EXPORT_GUARD_VOID()

void Inet_SetCodeTransFunc(BusCodeTransFunc convert, void* value) try {
  g_convert = convert;
  g_convertValue = convert != nullptr ? value : nullptr;
} EXPORT_GUARD_VOID()

int32_t NET_ByBusGetLastError(void) try { return g_lastError; } EXPORT_GUARD(g_lastError)
void NET_ByBusClearError(void) try { g_lastError = 0; } EXPORT_GUARD_VOID()

int NET_ByBusReqCombStr(const BusPlanRequest* request, char* output, int outputSize) try {
  return bus::WriteQuery(request, output, outputSize);
} EXPORT_GUARD(0)

}  // extern "C"

namespace bus {

int WriteQuery(const BusPlanRequest* request, char* output, int outputSize) {
  if (request == nullptr || output == nullptr || outputSize <= 0) return 0;
  constexpr size_t kTextMax = 10;
  // At most 10 bytes of city are looked at, so it need not end with a zero.
  if (strnlen(request->city, kTextMax) == 0 || request->startLongitude <= 0 || request->startLatitude <= 0 ||
      request->endLongitude <= 0 || request->endLatitude <= 0) {
    return 0;
  }
  std::string query;
  auto pair = [&query](const char* key, const std::string& value) {
    if (value.empty()) return;
    if (!query.empty()) query += '&';
    query += key;
    query += '=';
    query += value;
  };
  auto encoded = [](const char* text) {
    // A percent-encoded byte takes three characters, so 10 bytes need at most 30, plus one for the
    // end.
    char out[kTextMax * 3 + 1];
    const size_t length = qz::PercentEncode(text, kTextMax, out, sizeof out);
    return std::string(out, length);
  };
  pair("city", encoded(request->city));
  pair("slon", std::to_string(request->startLongitude));
  pair("slat", std::to_string(request->startLatitude));
  pair("elon", std::to_string(request->endLongitude));
  pair("elat", std::to_string(request->endLatitude));
  pair("mode", std::to_string(request->mode));
  pair("encoding", encoded(request->encoding));
  // The request counts from 1 and the query from 0: number 1 is sent as 0, while number 0 leaves
  // the key out. batch works the same way.
  if (request->number > 0) pair("number", std::to_string(request->number - 1));
  if (request->batch > 0) pair("batch", std::to_string(request->batch - 1));
  // Equal length is refused too, because the terminating zero needs a byte: 100 characters need an
  // outputSize of 101. A refusal leaves output untouched.
  if (query.size() >= static_cast<size_t>(outputSize)) return 0;
  std::memcpy(output, query.c_str(), query.size() + 1);
  return static_cast<int>(query.size());
}

}  // namespace bus
