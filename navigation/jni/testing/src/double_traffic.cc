// The double's traffic functions: the middleware's and the codec's.
#include <string>
#include <vector>

#include "double_state.h"
#include "guidenet/rt_traffic.h"

using namespace guidejnitest;

namespace {

// The fallback of the codec functions that log with Record and answer with Result. Call falls back
// to 0 instead, so replacing that pair with Call would change the answer when nothing is canned.
constexpr int kCodecOk = 1;
// Parsed flow records the codec double hands out.
TrafficContent g_parsed[4];

// The logged answer bytes in hex.
std::string Hex(const uint8_t* data, size_t length) {
  // The high half of each byte comes first: 0x3F gives "3F". The result is a std::string, which
  // Join writes without quotes.
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
  }
  return out;
}

}  // namespace

// Hands out the canned texts address, provider, user id, sid, password
// (missing ones null); they stay valid until the texts change.
void QZMID_TMC_GetConfig(char** address, uint16_t* port, char** provider, char** userId, char** sid,
                         char** password) {
  // A static copy is needed because the caller gets pointers into these strings. The next call
  // assigns it anew, so earlier pointers must not be used after that.
  static std::vector<std::string> texts;
  texts = Texts("QZMID_TMC_GetConfig");
  char** outs[] = {address, provider, userId, sid, password};
  // Texts are matched by position: with two canned, address and provider are set and the other
  // three are null.
  for (size_t i = 0; i < 5; ++i) *outs[i] = i < texts.size() ? texts[i].data() : nullptr;
  *port = static_cast<uint16_t>(Value("QZMID_TMC_GetConfig", 0, 80));
  Record("QZMID_TMC_GetConfig()");
}
int QZMID_TMC_GetURL(char* host, int* port) {
  // Up to 259 bytes are written, so the caller's buffer must hold at least that many.
  CopyText("QZMID_TMC_GetURL", 0, host, 259);
  if (!Values("QZMID_TMC_GetURL").empty()) *port = Values("QZMID_TMC_GetURL")[0];
  return Call("QZMID_TMC_GetURL");
}
int QZMID_TMC_GetFrequency() { return Call("QZMID_TMC_GetFrequency"); }
int QZMID_TMC_IsShow() { return Call("QZMID_TMC_IsShow"); }
int QZMID_TMC_IsSupport() { return Call("QZMID_TMC_IsSupport"); }
int QZMID_TMC_SelectCity(int* city) {
  // Logged before the write below, so the log shows the city the caller passed in, not the canned
  // one.
  int result = Call("QZMID_TMC_SelectCity", *city);
  if (!Values("QZMID_TMC_SelectCity").empty()) *city = Values("QZMID_TMC_SelectCity")[0];
  return result;
}
int QZMID_TMC_Update(TrafficContent* content, int count) {
  // The records are logged by identity, not content: "parsed" shows that the caller passed on the
  // very array RT_HttpGetRoadInfo hands out.
  std::string from = content == g_parsed ? "parsed" : content == nullptr ? "null" : "other";
  return Call("QZMID_TMC_Update", from, count);
}
int QZMID_TMC_Close() { return Call("QZMID_TMC_Close"); }
int QZMID_FilterTMCEvent(const int* eventTypes, int count, int flag) {
  return Call("QZMID_FilterTMCEvent", Ints(eventTypes, count), count, flag);
}
int QZMID_ViewTmc(int index) { return Call("QZMID_ViewTmc", index); }

int RT_HttpParse_Init() { return Call("RT_HttpParse_Init"); }
int RT_HttpParse_Release() { return Call("RT_HttpParse_Release"); }
// Logs the four fields and writes the canned path.
int RT_HttpLogon_CombURL(RTLogonInfo info, char* output) {
  Record("RT_HttpLogon_CombURL(" +
         Join(Field(info.provider, sizeof info.provider), Field(info.userId, sizeof info.userId),
              Field(info.sid, sizeof info.sid), Field(info.password, sizeof info.password)) +
         ")");
  // The byte after the copied range is not touched; a URL of full length relies on the caller's
  // buffer for its terminator.
  CopyText("RT_HttpLogon_CombURL", 0, output, RT_LOGON_URL_SIZE - 1);
  return Result("RT_HttpLogon_CombURL", kCodecOk);
}
int RT_HttpLogon_Parse(const uint8_t* answer, int length) {
  // Bytes 01 AB are logged as (01AB,2). The length must not be negative, because it is converted
  // to an unsigned size for the loop in Hex.
  Record("RT_HttpLogon_Parse(" + Join(Hex(answer, static_cast<size_t>(length)), length) + ")");
  return Result("RT_HttpLogon_Parse", kCodecOk);
}
int RT_HttpGetRTData_CombURL(int city, int keep, char* output) {
  Record("RT_HttpGetRTData_CombURL(" + Join(city, keep) + ")");
  CopyText("RT_HttpGetRTData_CombURL", 0, output, 127);
  return Result("RT_HttpGetRTData_CombURL", kCodecOk);
}
int RT_HttpRoadInfo_Parse(const uint8_t* answer, uint32_t length) {
  Record("RT_HttpRoadInfo_Parse(" + Join(Hex(answer, length), static_cast<int>(length)) + ")");
  return Result("RT_HttpRoadInfo_Parse", kCodecOk);
}
// Hands out the canned number of parsed records (at most 4).
int RT_HttpGetRoadInfo(TrafficContent** array) {
  // The count is not capped here, so a test must can at most 4, the size of g_parsed. With 0 or
  // less the caller's pointer is left alone.
  int count = Call("RT_HttpGetRoadInfo");
  if (count > 0) *array = g_parsed;
  return count;
}
