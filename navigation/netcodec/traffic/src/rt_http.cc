// The HTTP transport of the traffic platform: request URLs and the packed
// answers (multi-byte fields big-endian, CRC-16/ARC big-endian in bytes 0-1).
//
//   logon answer (12 bytes): CRC over 2-11 | block id 0x86 | status |
//       validate id (u64, nonzero)
//   batch-info answer (6 bytes or more): CRC over 2-5 | status | batch time
//       (u16) | time span
//   data answer: CRC over 9..end | control mark | block id 0x86 | 2 bytes |
//       batch time (u16) | 1 byte | messages (rt_message.cc)
//
// The logon URL carries a password: it is never traced.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_percent.h"
#include "guidenet/qznet.h"
#include "guidenet/rt_crc.h"
#include "rt_internal.h"

namespace {

// Builds the HTTP request URLs and decodes the answers, with the session held in globals that the
// UDP transport partly shares. A logon answer must be parsed first: it stores the validate id and
// sets g_nLogon, without which the batch-info and data URLs are refused. A decoded data answer
// replaces the flow and event arrays and sets the batch time that the next data URL sends back as
// former_batchtime. The getters lend out those arrays without copying. Parse failures return 0 and
// leave their code in g_nHttpRTError.
constexpr uint8_t kBlockId = 0x86;
constexpr int kLogonAnswerSize = 12;
constexpr int kBatchInfoAnswerMin = 6;
constexpr uint32_t kDataHeaderSize = 9;
// A message takes at least 5 bytes (header and one group), so length / 4 exceeds the number of
// messages: 9 header bytes and one message make 14 bytes and room for 3 records.
constexpr uint32_t kDataMinCapacityBytes = 4;  // one record per 4 answer bytes (an answer has 10 at least)
constexpr uint64_t kValidateIdModulus = 10000000000000000ull;  // 16 decimal digits
constexpr const char kLogonPath[] = "/trafficplat/logonservice";
constexpr const char kBatchInfoPath[] = "/trafficplat/batchinfoservice";
constexpr const char kDataPath[] = "/trafficplat/trafficservice";
constexpr const char kProtocolVersion[] = "0.04.06.202";

enum LogonStatus { kLogonOk = 0, kLogonStatus1 = 1, kLogonStatus2 = 2, kLogonStatus3 = 3 };

// Returns 0 so that a caller can fail in one statement. The code stays until it is overwritten or
// cleared; of the successful parses only the logon resets it.
int Fail(int code) {
  g_nHttpRTError = code;
  return 0;
}

// Covers the half-open range [from, to). The caller must have checked the answer's length first,
// as nothing is bounded here.
bool CrcMatches(const uint8_t* answer, size_t from, size_t to) {
  uint16_t stored = 0;
  bytes::Reader(answer, 2).u16be(&stored);
  return HttpGetCRC16Code(answer + from, static_cast<int>(to - from)) == stored;
}

// Appends key and the percent-encoded field (read with its 32-byte bound).
size_t AppendField(char* output, size_t at, const char* key, const char* field) {
  // The returned position is where the next key goes, so the calls must be chained. The encoder
  // gets only what is left of RT_LOGON_URL_SIZE, which output must therefore hold in full.
  const size_t keyLength = std::strlen(key);
  std::memcpy(output + at, key, keyLength);
  at += keyLength;
  return at + qz::PercentEncode(field, RT_LOGON_FIELD_SIZE, output + at, RT_LOGON_URL_SIZE - at);
}

// The array stays owned by the globals: the pointer is good until the next data parse or release
// of either transport. With nothing to hand out, *out is left untouched.
int Content(TrafficContent* array, int32_t count, TrafficContent** out) {
  if (array == nullptr || count == 0 || out == nullptr) return 0;
  *out = array;
  return count;
}

}  // namespace

extern "C" {

int RT_HttpParse_Init(void) try { return 1; } EXPORT_GUARD(0)

int RT_HttpParse_Release(void) try {
  // Only the content arrays go; logon, validate id, city and batch times survive a release.
  rt::FreeCurrent(&g_pstTrafficContent, &g_nFlowCount);
  rt::FreeCurrent(&g_pstEventContent, &g_nEventCount);
  return 1;
} EXPORT_GUARD(0)

int RT_HttpGetErrorCode(void) try { return g_nHttpRTError; } EXPORT_GUARD(g_nHttpRTError)
void RT_HttpClearErrorCode(void) try { g_nHttpRTError = 0; } EXPORT_GUARD_VOID()
const char* RT_HttpGetProtocalVersion(void) try { return kProtocolVersion; } EXPORT_GUARD(nullptr)

int RT_HttpLogon_CombURL(RTLogonInfo info, char* output) try {
  if (output == nullptr) return 0;
  size_t at = std::strlen(kLogonPath);
  std::memcpy(output, kLogonPath, at);
  at = AppendField(output, at, "?provider=", info.provider);
  at = AppendField(output, at, "&userid=", info.userId);
  at = AppendField(output, at, "&sid=", info.sid);
  AppendField(output, at, "&pwd=", info.password);
  return 1;
} EXPORT_GUARD(0)

int RT_HttpLogon_Parse(const uint8_t* answer, int length) try {
  if (answer == nullptr || length != kLogonAnswerSize) return Fail(RT_ERR_BAD_INPUT);
  if (!CrcMatches(answer, 2, kLogonAnswerSize)) return Fail(RT_ERR_CRC);
  // The ten bytes left are exactly 1 + 1 + 4 + 4, so the reads below cannot run short and their
  // results are not checked.
  bytes::Reader in(answer + 2, kLogonAnswerSize - 2);
  uint8_t block = 0;
  uint8_t status = 0;
  uint32_t high = 0;
  uint32_t low = 0;
  in.u8(&block);
  in.u8(&status);
  in.u32be(&high);
  in.u32be(&low);
  if (block != kBlockId) return Fail(RT_ERR_BLOCK_ID);
  switch (status) {
    case kLogonOk: break;
    case kLogonStatus1: return Fail(RT_ERR_STATUS_1);
    case kLogonStatus2: return Fail(RT_ERR_STATUS_2);
    case kLogonStatus3: return Fail(RT_ERR_STATUS_4);
    default: return Fail(RT_ERR_HTTP_LOGON_STATUS);
  }
  const uint64_t id = static_cast<uint64_t>(high) << 32 | low;
  if (id == 0) return Fail(RT_ERR_CONTROL_MARK_1);
  // Keeps the last 16 decimal digits, zero-padded: 42 becomes 0000000000000042 and
  // 12345678901234567 becomes 2345678901234567. Every failure returns before this point, so a
  // refused logon leaves an earlier id and g_nLogon as they were.
  std::snprintf(g_szHttpValidateID, sizeof g_szHttpValidateID, "%016" PRIu64, id % kValidateIdModulus);
  g_nHttpRTError = 0;
  g_nLogon = 1;
  return 1;
} EXPORT_GUARD(0)

int RT_HttpBatchInfo_CombURL(int city, char* output) try {
  if (output == nullptr) return 0;
  if (g_nLogon == 0) return Fail(RT_ERR_NO_LOGON);
  // The city goes out as given, neither normalised nor stored in g_nCurCity.
  std::snprintf(output, RT_DATA_URL_SIZE, "%s?validateid=%.16s&citynum=%d", kBatchInfoPath, g_szHttpValidateID, city);
  return 1;
} EXPORT_GUARD(0)

int RT_HttpBatchInfo_Parse(const uint8_t* answer, int length) try {
  if (answer == nullptr || length < kBatchInfoAnswerMin) return Fail(RT_ERR_BAD_INPUT);
  if (!CrcMatches(answer, 2, kBatchInfoAnswerMin)) return Fail(RT_ERR_CRC);
  const uint8_t status = answer[2];
  // Statuses 1 to 4 map onto consecutive codes, so status 3 gives RT_ERR_CONTROL_MARK_1 + 2.
  if (status >= 1 && status <= 4) return Fail(RT_ERR_CONTROL_MARK_1 + status - 1);
  if (status != 0) return Fail(RT_ERR_CONTROL_MARK_6);
  // The former batch time is left alone, so this answer does not change what the next data URL
  // reports as already received.
  bytes::Reader(answer + 3, 2).u16be(&g_usTimeCurBatch);
  g_nTimeSpan = answer[5];
  return 1;
} EXPORT_GUARD(0)

int RT_HttpGetRTData_CombURL(int city, int keep, char* output) try {
  if (output == nullptr) return 0;
  // A refused request leaves an empty string rather than an earlier URL.
  output[0] = '\0';
  const int32_t normalised = rt::NormalisedCity(city);
  if (normalised == 0) return Fail(RT_ERR_BAD_INPUT);
  // Batch times belong to one city, so a new city, or keep of 0, makes the next request start from
  // former_batchtime=0. This comes before the logon check and holds even if that check then fails.
  if (normalised != g_nCurCity || keep == 0) {
    g_usTimeCurBatch = 0;
    g_usTimeFormerBatch = 0;
    g_nCurCity = normalised;
  }
  if (g_nLogon == 0) return Fail(RT_ERR_NO_LOGON);
  char former[RT_BATCH_TIME_TEXT_SIZE] = "0";
  if (g_usTimeFormerBatch != 0 && rt::ValidBatchTime(g_usTimeFormerBatch)) {
    rt::FormatBatchTime(g_usTimeFormerBatch, former);
  }
  std::snprintf(output, RT_DATA_URL_SIZE, "%s?validateid=%.16s&citynum=%d&former_batchtime=%s", kDataPath,
                g_szHttpValidateID, g_nCurCity, former);
  return 1;
} EXPORT_GUARD(0)

int RT_HttpRoadInfo_Parse(const uint8_t* answer, uint32_t length) try {
  // Freed before any check, so after a failed parse the getters return 0 instead of the previous
  // batch.
  rt::FreeCurrent(&g_pstTrafficContent, &g_nFlowCount);
  rt::FreeCurrent(&g_pstEventContent, &g_nEventCount);
  if (answer == nullptr || length < kDataHeaderSize) return Fail(RT_ERR_TOO_SHORT);
  // The mark and block id lie outside the CRC range and are tested first: a bare 9-byte answer
  // with a bad mark reports that mark's error, not RT_ERR_TOO_SHORT.
  if (const int mark = rt::ControlMarkError(answer[2])) return Fail(mark);
  if (answer[3] != kBlockId) return Fail(RT_ERR_BLOCK_ID);
  if (length == kDataHeaderSize) return Fail(RT_ERR_TOO_SHORT);
  // The INT32_MAX test must come first, as CrcMatches narrows the size to int.
  if (length > INT32_MAX || !CrcMatches(answer, kDataHeaderSize, length)) return Fail(RT_ERR_CRC);
  rt::ContentArray flows;
  rt::ContentArray events;
  if (!flows.Allocate(length / kDataMinCapacityBytes) || !events.Allocate(length / kDataMinCapacityBytes)) {
    // Events are either not yet allocated or failed to allocate, so only flows can hold memory.
    flows.Free();
    return Fail(RT_ERR_NO_MEMORY);
  }
  rt::MessageDecoder decoder(rt::Transport::kHttp, &flows, &events);
  if (!decoder.DecodeAll(bytes::Reader(answer + kDataHeaderSize, length - kDataHeaderSize))) {
    flows.Free();
    events.Free();
    PlatFormLog("RT_HttpRoadInfo_Parse: failed with %d\n", decoder.error());
    return Fail(decoder.error());
  }
  // A warning, not a failure: the call still returns 1 with this code set.
  if (decoder.detailWarning()) g_nHttpRTError = RT_ERR_DETAIL;
  flows.Shrink();
  events.Shrink();
  if (flows.count == 0 && events.count == 0) return 1;
  // Ownership passes to the globals here, so the local arrays must not be freed afterwards.
  g_pstTrafficContent = flows.items;
  g_nFlowCount = flows.count;
  g_pstEventContent = events.items;
  g_nEventCount = events.count;
  uint16_t batchTime = 0;
  bytes::Reader(answer + 6, 2).u16be(&batchTime);
  // Set only once the messages are decoded, so a failed answer does not advance the former time
  // and the same update can be requested again.
  g_usTimeCurBatch = batchTime;
  g_usTimeFormerBatch = batchTime;
  return 1;
} EXPORT_GUARD(0)

int RT_HttpGetRoadInfo(TrafficContent** array) try {
  return Content(g_pstTrafficContent, g_nFlowCount, array);
} EXPORT_GUARD(0)
int RT_HttpGetEventInfo(TrafficContent** array) try {
  return Content(g_pstEventContent, g_nEventCount, array);
} EXPORT_GUARD(0)

int RT_HttpGetTimeSpan(uint16_t* span) try {
  if (span != nullptr) *span = g_nTimeSpan;
  return 1;
} EXPORT_GUARD(0)

int RT_HttpGetFormerBatchTime(char* output) try {
  // Reports the current batch time, which a batch-info answer also sets, and returns 0 without an
  // error code when it is not valid.
  if (output == nullptr || !rt::ValidBatchTime(g_usTimeCurBatch)) return 0;
  rt::FormatBatchTime(g_usTimeCurBatch, output);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
