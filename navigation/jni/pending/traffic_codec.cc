// Stands in the shipped library for the traffic codec functions libguidenet
// does not export yet: a codec that builds and parses nothing. Goes when
// libguidenet exports the names (guidejni_exports_test says when).
#include "guidejni/traffic_calls.h"

namespace {
constexpr int kCodecFailed = 0;
}  // namespace

int RT_HttpParse_Init() { return kCodecFailed; }
int RT_HttpParse_Release() { return kCodecFailed; }
int RT_HttpLogon_CombURL(RTLogonInfo, char*) { return kCodecFailed; }
int RT_HttpLogon_Parse(const uint8_t*, int) { return kCodecFailed; }
int RT_HttpGetRTData_CombURL(int, int, char*) { return kCodecFailed; }
int RT_HttpRoadInfo_Parse(const uint8_t*, uint32_t) { return kCodecFailed; }
int RT_HttpGetRoadInfo(TrafficContent**) { return 0; }
