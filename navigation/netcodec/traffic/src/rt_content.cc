// The codec's state words and the content arrays it hands out.
#include <cstdlib>
#include <cstring>

#include "rt_internal.h"

extern "C" {

// Defines the state words shared by both transports and the memory rules for record arrays. A
// ContentArray starts zeroed, keeps count and capacity apart, and ends either freed or cut down to
// its count.
TrafficContent* g_pstTrafficContent = nullptr;
int32_t g_nFlowCount = 0;
TrafficContent* g_pstEventContent = nullptr;
int32_t g_nEventCount = 0;
int32_t g_nLogon = 0;
char g_szHttpValidateID[64];
uint8_t g_szUdpValidateID[8];
uint16_t g_usTimeCurBatch = 0;
uint16_t g_usTimeFormerBatch = 0;
uint16_t g_usTimeCurrentBatch = 0;
int32_t g_nCurCity = 110000;
uint8_t g_nTimeSpan = 5;
uint16_t g_usCmdTypeFlag = 0;
uint8_t g_usProtocolType = 0;
RtPacketInfo g_stPacketInfo;
int32_t* g_pRecvState = nullptr;
int32_t g_nHttpRTError = 0;
int32_t g_nUdpRTError = 0;

}  // extern "C"

namespace rt {

void FreeDetail(TrafficEventDetail* detail) {
  if (detail == nullptr) return;
  std::free(detail->firstText);
  std::free(detail->secondText);
  std::free(detail);
}

namespace {

void FreeRecords(TrafficContent* items, int32_t count) {
  for (int32_t i = 0; i < count; ++i) FreeDetail(items[i].detail);
  std::free(items);
}

}  // namespace

// The zeroing matters: Free looks at the detail of the record just past the count, which must be
// null if none was attached.
bool ContentArray::Allocate(size_t size) {
  if (size == 0 || size > INT32_MAX) return false;
  items = static_cast<TrafficContent*>(std::calloc(size, sizeof(TrafficContent)));
  count = 0;
  capacity = items != nullptr ? static_cast<int32_t>(size) : 0;
  return items != nullptr;
}

// With capacity 8 and count 3, the details at indexes 0 to 3 are released; at count 8 no extra
// slot exists.
void ContentArray::Free() {
  // Records past the count may hold a detail of a message that failed.
  FreeRecords(items, count < capacity ? count + 1 : count);
  items = nullptr;
  count = capacity = 0;
}

void ContentArray::Shrink() {
  if (count == 0) {
    Free();
    return;
  }
  // Setting capacity to count stops a later Free from reading past the smaller block.
  if (count < capacity) {
    auto* smaller = static_cast<TrafficContent*>(std::realloc(items, sizeof(TrafficContent) * count));
    if (smaller != nullptr) items = smaller;  // a failed shrink keeps the larger block
    capacity = count;
  }
}

// Clears pointer and count together, so a second call finds nothing to free.
void FreeCurrent(TrafficContent** array, int32_t* count) {
  if (*array != nullptr) FreeRecords(*array, *count);
  *array = nullptr;
  *count = 0;
}

}  // namespace rt
