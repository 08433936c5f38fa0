// Decoded traffic messages, handed from the service codec through the bridge
// to the middleware and the map engine as arrays.
#pragma once

#include <cstdint>

struct TrafficEventDetail {
  uint32_t messageId;    // location code << 16 | CRC; 0 when none was made
  int32_t generalFlag;   // 1: the event code is a group code
  char durationText[16];  // GBK
  uint8_t reserved0[18];
  uint16_t startYear;
  uint8_t startMonth;
  uint8_t startDay;
  uint8_t startHour;
  uint8_t startMinute;
  uint8_t reserved1[12];
  uint32_t x;  // 1e-6 degree; 0 when absent
  uint32_t y;
  char* firstText;   // owned, null when absent
  char* secondText;  // owned, null when absent
};

struct TrafficContent {
  int32_t supplementary_code;
  int32_t category;
  int32_t location;
  int32_t direction;
  int32_t extent;
  int32_t duration;
  int32_t diversion;
  int32_t event_code;
  int32_t additional_event;
  TrafficEventDetail* detail;  // null for flow messages
};

// Traffic state of a link: 0-5 as reported, 7 when none is known.
constexpr int32_t kMekTrafficStateNone = 7;
