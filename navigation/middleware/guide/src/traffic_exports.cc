// The traffic exports over the configuration, the registry and the map
// engine's real-time traffic module.
#include <cstring>
#include <string>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midtmc.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_view.h"
#include "navi/mek_rtic_records.h"
#include "traffic_events.h"

namespace {

// Connects the host's traffic calls to the configuration, the registry and the engine's traffic
// module. One static state holds the configuration strings, the last converted update, the event
// filter and the selected city. An update is copied into that state, given to the engine, and
// followed by a traffic refresh of the guide routes; a successful one also marks the guide road
// list dirty. The filter is only stored here, and the event listing fetches it when it runs.
// Pointers handed out refer to the static state, so later calls can change or free what they point
// at.
constexpr uint16_t kDefaultPort = 80;
constexpr int32_t kDefaultIntervalMs = 300000;
constexpr int32_t kMsPerMinute = 60000;
constexpr int32_t kSourceTpeg = 2;
constexpr size_t kMaxPortDigits = 31;
constexpr size_t kMaxDetailText = 4096;  // far above any text the codec makes
constexpr int32_t kMaxGuideRoutes = 10;
constexpr uint32_t kEngineTrafficCity = 19;
constexpr int32_t kNoCity = -1;

// The members refer to each other: records point into details, and details point into the
// characters of texts. The three are therefore filled and freed together.
struct TrafficState {
  char config[kMidTmcStringCount][kMidPathSize] = {};
  std::vector<tagMEKTRAFFICEVENT> records;
  std::vector<TrafficEventDetail> details;
  std::vector<std::string> texts;  // the details' texts, owned here
  std::vector<int32_t> filterTypes;
  int32_t filterMode = 0;
  int32_t selectedCity = 0;
};

TrafficState& Traffic() {
  static TrafficState state;
  return state;
}

// Splits the flat block into strings of kMidPathSize bytes each and forces a terminator on every
// one. Each call overwrites the strings, including those QZMID_TMC_GetConfig handed out before.
void LoadConfig() {
  char strings[kMidTmcStringCount * kMidPathSize] = {};
  MidCfg_GetTmcConfig(strings);
  TrafficState& t = Traffic();
  for (int i = 0; i < kMidTmcStringCount; ++i) {
    std::memcpy(t.config[i], strings + i * kMidPathSize, kMidPathSize);
    t.config[i][kMidPathSize - 1] = '\0';
  }
}

bool ReadWord(uint16_t id, int32_t* value) { return MidParam_Get(id, value) == kMidParamDone; }

// A copy of the codec's text that stays valid after the codec frees its own.
const char* OwnedText(const char* text) {
  if (text == nullptr) return nullptr;
  std::vector<std::string>& texts = Traffic().texts;
  texts.emplace_back(text, strnlen(text, kMaxDetailText));
  return texts.back().c_str();
}

// Clearing alone keeps a vector's capacity, so shrink_to_fit asks for the memory back as well.
void FreeUpdate() {
  TrafficState& t = Traffic();
  t.records.clear();
  t.records.shrink_to_fit();
  t.details.clear();
  t.details.shrink_to_fit();
  t.texts.clear();
  t.texts.shrink_to_fit();
}

// Every guide route recomputes its traffic.
void RefreshGuideRoutes() {
  tagMEKROUTE* routes[kMaxGuideRoutes] = {};
  const int found = MEK_GetGuideRouteList(routes, kMaxGuideRoutes);
  // Bounded by the array as well as by the answer, in case the engine reports more routes than
  // fit.
  for (int i = 0; i < found && i < kMaxGuideRoutes; ++i) {
    MEK_GUIDE_UpdateTrafficInfo(reinterpret_cast<intptr_t>(routes[i]));
  }
}

// Cuts a six-digit district code down to its city. 440305 gives 440300, while under the four
// listed province prefixes the whole province is one city, so 110105 gives 110000.
int32_t CityOfCode(int32_t code) {
  const int32_t province = code / 10000;
  const bool municipality = province == 11 || province == 12 || province == 31 || province == 50;
  return municipality ? province * 10000 : code / 100 * 100;
}

}  // namespace

extern "C" {

void QZMID_TMC_GetConfig(char** address, uint16_t* port, char** provider, char** userId, char** sid,
                         char** password) try {
  LoadConfig();
  TrafficState& t = Traffic();
  uint16_t serverPort = kDefaultPort;
  char* colon = std::strrchr(t.config[0], ':');
  if (colon != nullptr) {
    *colon = '\0';
    // The colon was overwritten in the static copy, which ends the address there; the next
    // LoadConfig restores it. "host:8080" gives "host" and 8080, while a port of 0 or 70000 leaves
    // the default 80.
    const int32_t value = MidSys_Atoi(colon + 1);
    if (value > 0 && value <= 0xFFFF) serverPort = static_cast<uint16_t>(value);
  }
  if (address != nullptr) *address = t.config[0];
  if (port != nullptr) *port = serverPort;
  char** others[4] = {provider, userId, sid, password};
  for (int i = 0; i < 4; ++i) {
    if (others[i] != nullptr) *others[i] = t.config[i + 1];
  }
} EXPORT_GUARD_VOID()

int QZMID_TMC_GetURL(char* host, int* port) try {
  LoadConfig();
  const char* server = Traffic().config[0];
  const char* colon = std::strchr(server, ':');
  // Without a colon the answer is 0 and neither output is written.
  if (colon == nullptr) return 0;
  if (host != nullptr) {
    const size_t length = static_cast<size_t>(colon - server);
    std::memcpy(host, server, length);
    host[length] = '\0';
  }
  int32_t value = 0;
  for (size_t i = 1; i <= kMaxPortDigits && colon[i] >= '0' && colon[i] <= '9'; ++i) {
    // Stops before the next digit could overflow: up to 214748363, ten times the value plus 9
    // still fits. "9999999999" therefore ends as 999999999.
    if (value > (INT32_MAX - 9) / 10) break;
    value = value * 10 + (colon[i] - '0');
  }
  if (port != nullptr) *port = value;
  return 1;
} EXPORT_GUARD(0)

int QZMID_TMC_GetFrequency() try {
  int32_t minutes = 0;
  if (!ReadWord(kMidParamTrafficMinutes, &minutes)) return 0;
  // The upper limit, 35791 minutes, keeps the product within int. A stored 5 gives 300000 ms, the
  // same as the default used for values out of range; an unreadable word gives 0 instead.
  if (minutes <= 0 || minutes > INT32_MAX / kMsPerMinute) return kDefaultIntervalMs;
  return minutes * kMsPerMinute;
} EXPORT_GUARD(0)

int QZMID_TMC_IsShow() try {
  int32_t shown = 0;
  return ReadWord(kMidParamTrafficShown, &shown) && shown == 1 ? 1 : 0;
} EXPORT_GUARD(0)

int QZMID_TMC_IsSupport() try { return MidCfg_GetTmcFlag(); } EXPORT_GUARD(0)

int QZMID_TMC_SelectCity(int* city) try {
  if (city == nullptr) return kMidBadArgument;
  if (MidCfg_GetTmcFlag() == 0) return kMidTmcSwitchedOff;
  int32_t shown = 0;
  const int32_t read = MidParam_Get(kMidParamTrafficShown, &shown);
  if (read != kMidParamDone) return read;
  if (shown == 0) return kMidTmcNotShown;
  int32_t code = *city;
  // Callers ask for the map centre's city with 0 or with -1; cut down as a
  // code, -1 would become 0 and pass for the city selected at start-up. No
  // other negative number names a city.
  if (code < kNoCity) return kMidBadArgument;
  if (code == 0 || code == kNoCity) {
    tagMEKMAPINFO info{};
    MEK_GetMapInfo(&info, MEK_GetMainMapObject());
    code = MEK_GetAdmincode(info.centerX, info.centerY);
    if (code == 0) return kMidNoResult;
  }
  // The reduced code is written back before the comparison, so the caller learns the city even
  // when the answer is kMidTmcSameCity or the engine refuses it.
  code = CityOfCode(code);
  *city = code;
  TrafficState& t = Traffic();
  if (code == t.selectedCity && code != kNoCity) return kMidTmcSameCity;
  if (MEK_TmcSelectCityDir(code) == 1) {
    MEK_SetParam(kEngineTrafficCity, 1);
    t.selectedCity = code;
    return 0;
  }
  // Forgetting the earlier city lets the next request for any city reach the engine instead of
  // being answered as the same one.
  t.selectedCity = kNoCity;
  return kMidNoResult;
} EXPORT_GUARD(kMidNoResult)

// The engine answers 0 to closing, having left no city selected (and 0 in
// a mode that selects none): either way no city is selected afterwards.
int QZMID_TMC_Close() try {
  Traffic().selectedCity = 0;
  MEK_TmcSelectCityDir(kNoCity);
  return 0;
} EXPORT_GUARD(-1)

int QZMID_TMC_Update(TrafficContent* content, int count) try {
  int32_t source = 0;
  ReadWord(kMidParamTrafficSource, &source);
  // For this source the host's records go to the engine as they are, without the copies made
  // below. If the source word cannot be read, source normally stays 0 and the copying path is
  // taken.
  if (source == kSourceTpeg) {
    MidParam_Set(kMidParamTrafficSource, &source);
    const int answer = MEK_SetTrafficEvent(content, count);
    RefreshGuideRoutes();
    if (answer != 0) MidGuide_MarkRoadListDirty();
    return kMidNoResult;
  }
  if (content == nullptr || count < 1) return kMidNoResult;
  FreeUpdate();
  TrafficState& t = Traffic();
  // The first record decides for the whole update: if it has no detail, details on later records
  // are not copied.
  const bool withDetails = content[0].detail != nullptr;
  try {
    t.records.assign(static_cast<size_t>(count), tagMEKTRAFFICEVENT{});
    if (withDetails) {
      t.details.assign(static_cast<size_t>(count), TrafficEventDetail{});
      // Each detail adds at most two texts, so the vector never grows past this. Growing would
      // move the strings, and a short string can keep its characters inside the object, leaving
      // the stored pointers dangling.
      t.texts.reserve(static_cast<size_t>(count) * 2);  // the texts' addresses stay put
    }
    for (int i = 0; i < count; ++i) {
      const TrafficContent& from = content[i];
      tagMEKTRAFFICEVENT& to = t.records[static_cast<size_t>(i)];
      to = {from.supplementary_code,
            static_cast<uint32_t>(from.category),
            from.location,
            from.direction,
            from.extent,
            from.duration,
            from.diversion,
            nullptr};
      if (!withDetails || from.detail == nullptr) continue;
      TrafficEventDetail& detail = t.details[static_cast<size_t>(i)];
      detail = *from.detail;
      detail.firstText = const_cast<char*>(OwnedText(from.detail->firstText));
      detail.secondText = const_cast<char*>(OwnedText(from.detail->secondText));
      // Points at the copy, not at the host's detail; details got its full size before the loop,
      // so the address holds.
      to.detail = &detail;
    }
  } catch (...) {
    FreeUpdate();  // what the failed update allocated is freed before answering
    return kMidNoMemory;
  }
  const int answer = MEK_SetTrafficEvent(t.records.data(), count);
  RefreshGuideRoutes();
  if (answer != 1) return kMidNoResult;
  MidGuide_MarkRoadListDirty();
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_FilterTMCEvent(const int* eventTypes, int count, int mode) try {
  TrafficState& t = Traffic();
  // A null or empty list leaves no types, which the event listing takes as every type wanted. The
  // mode is stored either way.
  t.filterTypes.clear();
  if (eventTypes != nullptr && count > 0) t.filterTypes.assign(eventTypes, eventTypes + count);
  t.filterMode = mode;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

MidTmcEventFilter MidTmc_GetEventFilter(void) {
  // The types are not copied: the pointer holds only until the next QZMID_FilterTMCEvent or
  // MidTmc_Cleanup.
  const TrafficState& t = Traffic();
  return {t.filterTypes.empty() ? nullptr : t.filterTypes.data(), static_cast<int32_t>(t.filterTypes.size()),
          t.filterMode};
}

void MidTmc_Cleanup(void) {
  Traffic() = TrafficState{};
  midguide::FreeEventList();
}

}  // extern "C"
