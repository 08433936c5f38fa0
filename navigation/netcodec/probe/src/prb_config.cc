// The probe service's configuration: the configuration request, the
// configuration answer (public city list and upload interval), the
// front-traffic city answer and the board picture's error answer.
//
// The public configuration of the last configuration answer is held by the
// module; front-traffic city lists belong to the caller.
#include <cstdio>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/prb_upload.h"
#include "guidenet/prb_xml.h"
#include "guidenet/qz_percent.h"
#include "guidenet/qznet.h"
#include "prb_answer.h"

namespace {

// Writes the configuration request as form text and reads the configuration, front-traffic and
// board error answers. Each parser keeps its tree in a local ProbeAnswer, which loads it on
// construction and releases it on return, so values are copied out before then. List readers count
// the matching children, allocate zeroed entries and fill them in a second pass. The public
// configuration stays in g_publicConfig and the caller gets the same pointer, so the next
// PRB_ConfigfileParse or prb::FreeConfig ends its life.
constexpr size_t kAreaMax = sizeof(PrbConfigInput::area) - 1;
constexpr size_t kAttributeText = 64;

PrbPublicConfig* g_publicConfig = nullptr;

// A parsed answer for the length of one call.
class ProbeAnswer {
 public:
  ProbeAnswer(const char* answer, int length) : loaded_(PRB_ImportXMLData(&ops_, &accessor_, answer, length) == 1) {}
  // Runs after a failed load too, so the parsers can return at any point without a release of
  // their own.
  ~ProbeAnswer() { PRB_ReleaseXmlFileAccessor(&accessor_); }
  // A copy would release the same tree a second time.
  ProbeAnswer(const ProbeAnswer&) = delete;
  ProbeAnswer& operator=(const ProbeAnswer&) = delete;

  bool loaded() const { return loaded_; }
  // Whether the answer has its root "response"; one that does not parse sets status 99.
  bool HasResponse() {
    // Only a failed load touches g_nStatus; an answer that parses but has another root gives false
    // and leaves the status as it was.
    if (!loaded_) g_nStatus = PRB_STATUS_NOT_PARSED;
    return loaded_ && ops_.rootElement("response", &accessor_) != nullptr;
  }
  XmlAccessorOps* ops() { return &ops_; }
  XmlFileAccessor* accessor() { return &accessor_; }
  // The path ends in %n here to get the element itself, whose data is a PtxElement; ChildEntry in
  // prb_answer.cc uses %t for the text.
  PtxElement* Child(const char* name) {
    PtxNode* node = ops_.findPath(&accessor_, "%r%n", "response", name);
    return node != nullptr ? static_cast<PtxElement*>(node->data) : nullptr;
  }

 private:
  // The order of these members matters: loaded_ comes last because its initialiser already passes
  // ops_ and accessor_ to PRB_ImportXMLData.
  XmlAccessorOps ops_{};
  XmlFileAccessor accessor_{};
  bool loaded_;
};

// The attribute's value into out (quotes removed when asked); false without it.
bool Attribute(XmlAccessorOps* ops, PtxElement* element, const char* name, bool unquote, char* out, size_t size) {
  PtxNode* node = ops->attributeByName(name, element);
  if (node == nullptr) return false;
  const char* value = static_cast<PtxAttribute*>(node->data)->value;
  if (value == nullptr) return false;
  // Both branches cut the value to size - 1 characters and terminate it.
  if (unquote) {
    prb::Unquoted(value, out, size);
  } else {
    std::snprintf(out, size, "%s", value);
  }
  return true;
}

// A missing attribute gives 0, the same as a stored "0".
int32_t NumberAttribute(XmlAccessorOps* ops, PtxElement* element, const char* name) {
  char text[kAttributeText] = "";
  return Attribute(ops, element, name, true, text, sizeof text) ? PRB_atol(text) : 0;
}

bool IsElementNamed(const PtxNode& node, const char* name) {
  // The name is tested for null before strcmp reads it, and the kind before data is taken as an
  // element.
  return node.kind == PTX_NODE_ELEMENT && static_cast<PtxElement*>(node.data)->name != nullptr &&
         std::strcmp(static_cast<PtxElement*>(node.data)->name, name) == 0;
}

int CountChildren(const PtxElement* list, const char* name) {
  int count = 0;
  for (int i = 0; i < list->nodeCount; ++i) count += IsElementNamed(list->nodes[i], name);
  return count;
}

// Calls visit(element, index) for each child element of that name.
template <typename Visit>
void ForEachChild(const PtxElement* list, const char* name, Visit visit) {
  int index = 0;
  for (int i = 0; i < list->nodeCount; ++i) {
    // The index moves on only for a match, so it stays below the CountChildren result for the same
    // name: with nodes text, city, text, city the visits get 0 and 1.
    if (IsElementNamed(list->nodes[i], name)) visit(static_cast<PtxElement*>(list->nodes[i].data), index++);
  }
}

// Gives 0 for a missing child, where prb::ReadStatus gives -1, so a status read here cannot tell
// "absent" from "0".
int32_t NumberText(ProbeAnswer& answer, const char* name) {
  char text[kAttributeText] = "";
  return prb::ChildText(answer.ops(), answer.accessor(), name, text, sizeof text) ? PRB_atol(text) : 0;
}

void Timestamp(ProbeAnswer& answer, char (&out)[16]) {
  char text[sizeof out] = "";
  // The local buffer has the size of out and starts zeroed, so the whole array can be copied; the
  // text is cut to 15 characters. Without a timestamp, out keeps its content.
  if (prb::ChildText(answer.ops(), answer.accessor(), "timestamp", text, sizeof text)) std::memcpy(out, text, sizeof out);
}

// The cities of the list; null without a list or (*failed set) without memory.
PrbCity* ReadCities(XmlAccessorOps* ops, PtxElement* public_config, int32_t* count, bool* failed) {
  PtxNode* node = ops->childByNameAndKind("citylist", public_config, PTX_NODE_ELEMENT);
  *count = 0;
  if (node == nullptr) return nullptr;
  const auto* list = static_cast<PtxElement*>(node->data);
  const int cities = CountChildren(list, "city");
  // An empty list is not a failure: null comes back with *failed untouched, and ReadPublicConfig
  // keeps the configuration.
  if (cities == 0) return nullptr;
  auto* entries = static_cast<PrbCity*>(qznet_calloc(static_cast<size_t>(cities), sizeof(PrbCity)));
  if (entries == nullptr) {
    *failed = true;
    return nullptr;
  }
  ForEachChild(list, "city", [&](PtxElement* city, int index) {
    entries[index].adcode = NumberAttribute(ops, city, "adcode");
    // The name is taken as stored, with its quotes, while PRB_FrontTrafficConfigParse strips them.
    Attribute(ops, city, "name", false, entries[index].name, sizeof entries[index].name);
  });
  *count = cities;
  return entries;
}

// The interval; null without one or (*failed set) without memory.
int32_t* ReadInterval(XmlAccessorOps* ops, PtxElement* public_config, bool* failed) {
  PtxNode* fcd = ops->childByNameAndKind("fcdconfig", public_config, PTX_NODE_ELEMENT);
  if (fcd == nullptr) return nullptr;
  PtxNode* interval = ops->childByNameAndKind("interval", static_cast<PtxElement*>(fcd->data), PTX_NODE_ELEMENT);
  if (interval == nullptr) return nullptr;
  // Allocated before the text is read, so an interval element without usable text yields a pointer
  // to 0, and null is left for a missing element or no memory.
  auto* value = static_cast<int32_t*>(qznet_calloc(1, sizeof(int32_t)));
  if (value == nullptr) {
    *failed = true;
    return nullptr;
  }
  char text[kAttributeText] = "";
  PtxNode* first = ops->nodeByIndex(static_cast<PtxElement*>(interval->data), 0);
  if (first != nullptr && PRB_GetFieldData(text, sizeof text, first) != nullptr) *value = PRB_atol(text);
  return value;
}

// The public configuration; null when memory runs out for it or a part of
// it (a configuration without its cities or interval is not the answer's).
PrbPublicConfig* ReadPublicConfig(XmlAccessorOps* ops, PtxElement* public_config) {
  auto* config = static_cast<PrbPublicConfig*>(qznet_calloc(1, sizeof(PrbPublicConfig)));
  if (config == nullptr) return nullptr;
  // Shared by both readers, since a null part alone does not tell "not in the answer" from "no
  // memory". Both run even if the first fails, and the part that did succeed is freed below.
  bool failed = false;
  config->version = NumberAttribute(ops, public_config, "ver");
  config->cities = ReadCities(ops, public_config, &config->cityCount, &failed);
  config->interval = ReadInterval(ops, public_config, &failed);
  if (!failed) return config;
  qznet_free(config->cities);
  qznet_free(config->interval);
  qznet_free(config);
  return nullptr;
}

}  // namespace

namespace prb {

void FreeConfig() {
  if (g_publicConfig == nullptr) return;
  qznet_free(g_publicConfig->cities);
  qznet_free(g_publicConfig->interval);
  qznet_free(g_publicConfig);
  // Reset so that a second call returns early instead of freeing the same blocks again.
  g_publicConfig = nullptr;
}

}  // namespace prb

extern "C" {

int PRB_ConfigfileCombStr(const PrbConfigInput* input, char* output) try {
  if (input == nullptr || output == nullptr) return 0;
  // Percent encoding turns one byte into at most three characters, plus the terminator.
  char area[kAreaMax * 3 + 1];
  qz::PercentEncode(input->area, kAreaMax, area, sizeof area);
  // The caller's output must hold PRB_CONFIG_REQUEST_MAX bytes.
  std::snprintf(output, PRB_CONFIG_REQUEST_MAX, "cmdtype=configfile&public=%d&userbatch=0&area=%s", input->isPublic,
                area);
  return 1;
} EXPORT_GUARD(0)

int PRB_ConfigfileParse(const char* answer, int length, PrbConfigResult* result) try {
  if (result == nullptr) return 0;
  // Done before the new answer is looked at, so a configuration from an earlier result is gone
  // even when this parse fails.
  prb::FreeConfig();
  result->publicConfig = nullptr;
  ProbeAnswer parsed(answer, length);
  if (!parsed.HasResponse()) return 0;
  result->status = NumberText(parsed, "status");
  Timestamp(parsed, result->timestamp);
  if (PtxElement* public_config = parsed.Child("public")) {
    g_publicConfig = ReadPublicConfig(parsed.ops(), public_config);
    if (g_publicConfig == nullptr) return 0;  // no memory for the configuration
    result->publicConfig = g_publicConfig;
  }
  return 1;
} EXPORT_GUARD(0)

int PRB_FrontTrafficConfigParse(const char* answer, int length, PrbFrontTrafficResult* result) try {
  if (result == nullptr) return 0;
  ProbeAnswer parsed(answer, length);
  if (!parsed.HasResponse()) return 0;
  result->status = NumberText(parsed, "status");
  // A positive status ends the parse and is passed on through g_nStatus; 0, also the value for a
  // missing status, goes on to the cities.
  if (result->status > 0) {
    g_nStatus = result->status;
    return 0;
  }
  Timestamp(parsed, result->timestamp);
  PtxElement* cities = parsed.Child("cities");
  if (cities == nullptr) return 1;
  XmlAccessorOps* ops = parsed.ops();
  Attribute(ops, cities, "ver", true, result->version, sizeof result->version);
  const int count = CountChildren(cities, "city");
  if (count == 0) return 1;
  // Zeroed memory leaves adcode 0 and empty texts for attributes a city lacks.
  auto* entries = static_cast<PrbFrontCity*>(qznet_calloc(static_cast<size_t>(count), sizeof(PrbFrontCity)));
  if (entries == nullptr) return 0;
  ForEachChild(cities, "city", [&](PtxElement* city, int index) {
    entries[index].adcode = NumberAttribute(ops, city, "adcode");
    Attribute(ops, city, "name", true, entries[index].name, sizeof entries[index].name);
    Attribute(ops, city, "ver", true, entries[index].version, sizeof entries[index].version);
  });
  // Set only once the list is complete; returns before this leave both fields as the caller had
  // them.
  result->cities = entries;
  result->cityCount = count;
  return 1;
} EXPORT_GUARD(0)

void PRB_FrontTrafficCityListRealse(PrbFrontCity* cities) try { qznet_free(cities); } EXPORT_GUARD_VOID()

int PRB_BoardPicErrorParse(const char* answer, int length, int32_t* status) try {
  if (status == nullptr) return 0;  // nothing to hand the status through
  ProbeAnswer parsed(answer, length);
  // The root's type is not checked; a failed load counts like a missing status, -1.
  const int32_t read = parsed.loaded() ? prb::ReadStatus(parsed.ops(), parsed.accessor()) : -1;
  // A negative reading is stored as PRB_STATUS_NOT_PARSED. Status "5" gives 5 and returns 1; no
  // status stores PRB_STATUS_NOT_PARSED and returns 0.
  g_nStatus = read >= 0 ? read : PRB_STATUS_NOT_PARSED;
  *status = g_nStatus;
  return read >= 0 && read != PRB_STATUS_NOT_PARSED ? 1 : 0;
} EXPORT_GUARD(0)

}  // extern "C"
