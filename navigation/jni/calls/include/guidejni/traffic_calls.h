// What the bridge calls of the online service codec (libguidenet): the HTTP
// traffic client, declared as libguidenet exports it. Builders and parsers
// answer 1 for success and 0 for failure.
//
// The codec does not export these names yet: the shipped library links the
// stand-in of pending/ and the tests a recording double (testing/).
#pragma once

#include <cstdint>

#include "navi/traffic_records.h"

// Logon fields: 32 bytes each, NUL-padded; a field filling all 32 has no terminator.
inline constexpr int kRtLogonFieldSize = 32;
struct RTLogonInfo {
  char provider[kRtLogonFieldSize];
  char userId[kRtLogonFieldSize];
  char sid[kRtLogonFieldSize];
  char password[kRtLogonFieldSize];
};
// The codec percent-encodes each logon field, so the path can reach three
// times the fields' bytes.
inline constexpr int kRtLogonUrlSize = 512;

extern "C" {

int RT_HttpParse_Init();
int RT_HttpParse_Release();
// output: kRtLogonUrlSize bytes.
int RT_HttpLogon_CombURL(RTLogonInfo info, char* output);
int RT_HttpLogon_Parse(const uint8_t* answer, int length);
// keep 1 asks only for what changed since the city's former batch.
int RT_HttpGetRTData_CombURL(int city, int keep, char* output);
int RT_HttpRoadInfo_Parse(const uint8_t* answer, uint32_t length);
// The count of the parsed flow records, handed out through *array; 0 (array untouched) when none.
int RT_HttpGetRoadInfo(TrafficContent** array);

}  // extern "C"
