// The real-time traffic codec (RT_): requests of the traffic platform and
// the decoding of its packed answers into TrafficContent records, over two
// transports with separate error words: HTTP (the path the system uses) and
// UDP (answers in numbered packets per batch). The codec performs no
// transfer. Functions return 1 for success and 0 for failure unless said
// otherwise; the reason is in the transport's error word.
//
// All state is process-wide and unlocked: the caller serialises every call
// of the family. Arrays handed out by the getters stay owned by the codec and
// are replaced or freed by the next decode and by the release functions.
#pragma once

#include <stdint.h>

#include "navi/traffic_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RT_API __attribute__((visibility("default")))

// Logon fields: 32 bytes each, NUL-padded; a field filling all 32 has no
// terminator.
#define RT_LOGON_FIELD_SIZE 32
typedef struct RTLogonInfo {
  char provider[RT_LOGON_FIELD_SIZE];
  char userId[RT_LOGON_FIELD_SIZE];
  char sid[RT_LOGON_FIELD_SIZE];
  char password[RT_LOGON_FIELD_SIZE];
} RTLogonInfo;

// Output sizes the request builders need. Logon values are percent-encoded,
// so the logon URL can reach three times the 32 bytes of each field.
#define RT_LOGON_URL_SIZE 512
#define RT_DATA_URL_SIZE 128
#define RT_BATCH_TIME_TEXT_SIZE 7
#define RT_UDP_LOGON_REQUEST_SIZE 129
#define RT_UDP_BATCH_INFO_REQUEST_SIZE 12
#define RT_UDP_DATA_REQUEST_SIZE 14
#define RT_UDP_REREQUEST_SIZE 48

enum RtErrorCode {
  RT_ERR_BLOCK_ID = 1002,           // block id is not 0x86
  RT_ERR_STATUS_1 = 1003,           // logon status 1; UDP batch status 1
  RT_ERR_STATUS_2 = 1004,
  RT_ERR_STATUS_3 = 1005,           // UDP logon or batch status 3
  RT_ERR_STATUS_4 = 1006,           // UDP status 4; HTTP logon status 3
  RT_ERR_NO_LOGON = 1007,
  RT_ERR_BAD_INPUT = 1008,          // no data, wrong answer length, bad city code
  RT_ERR_NO_MEMORY = 1009,
  RT_ERR_PACKET_COUNT = 1010,       // a UDP packet's count differs from its batch's
  RT_ERR_TOO_SHORT = 1011,          // data answer too short; no UDP batch held
  RT_ERR_UDP_STATUS = 1012,         // unknown UDP logon or batch status
  RT_ERR_HEADER = 1014,             // bad message header byte, or groups past the end
  RT_ERR_DETAIL = 1015,             // extension past the end, or a start time that does not read
  RT_ERR_CRC = 1016,
  RT_ERR_CONTROL_MARK_1 = 1017,     // control mark 1..5: 1017..1021; HTTP batch status 1..4: 1017..1020
  RT_ERR_CONTROL_MARK_6 = 1022,     // control mark 6 or 7; unknown HTTP batch status
  RT_ERR_HTTP_LOGON_STATUS = 1023,  // unknown HTTP logon status
};

// A UDP batch: the packets received so far, one slot per packet index.
typedef struct RtPacketSlot {
  uint32_t length;
  uint8_t* data;  // owned copy, null while the slot is empty
} RtPacketSlot;

typedef struct RtPacketInfo {
  uint32_t totalBytes;
  uint32_t packetCount;
  uint32_t received;
  uint16_t formerBatchTime;
  uint16_t currentBatchTime;
  RtPacketSlot* slots;
} RtPacketInfo;

// Batch times are packed clock times: hours in bits 15-11, minutes in 10-5,
// seconds / 2 in 4-0.
RT_API extern TrafficContent* g_pstTrafficContent;  // current flow array
RT_API extern int32_t g_nFlowCount;
RT_API extern TrafficContent* g_pstEventContent;    // current event array
RT_API extern int32_t g_nEventCount;
RT_API extern int32_t g_nLogon;
RT_API extern char g_szHttpValidateID[64];          // 16 decimal digits
RT_API extern uint8_t g_szUdpValidateID[8];         // the logon answer's raw bytes
RT_API extern uint16_t g_usTimeCurBatch;
RT_API extern uint16_t g_usTimeFormerBatch;
RT_API extern uint16_t g_usTimeCurrentBatch;
RT_API extern int32_t g_nCurCity;                   // normalised; 110000 at load
RT_API extern uint8_t g_nTimeSpan;                  // 5 at load
RT_API extern uint16_t g_usCmdTypeFlag;             // UDP: 1 once a batch was decoded
RT_API extern uint8_t g_usProtocolType;             // UDP getters answer 0 while nonzero
RT_API extern RtPacketInfo g_stPacketInfo;
RT_API extern int32_t* g_pRecvState;                // UDP: 1 per filled slot, 0 per empty one
RT_API extern int32_t g_nHttpRTError;
RT_API extern int32_t g_nUdpRTError;

// HTTP transport.
RT_API int RT_HttpParse_Init(void);
RT_API int RT_HttpParse_Release(void);
RT_API int RT_HttpGetErrorCode(void);
RT_API void RT_HttpClearErrorCode(void);
// output: RT_LOGON_URL_SIZE bytes. Every value is percent-encoded.
RT_API int RT_HttpLogon_CombURL(RTLogonInfo info, char* output);
RT_API int RT_HttpLogon_Parse(const uint8_t* answer, int length);
// output: RT_DATA_URL_SIZE bytes.
RT_API int RT_HttpBatchInfo_CombURL(int city, char* output);
RT_API int RT_HttpBatchInfo_Parse(const uint8_t* answer, int length);
// output: RT_DATA_URL_SIZE bytes. keep 1 asks for the change since the former batch.
RT_API int RT_HttpGetRTData_CombURL(int city, int keep, char* output);
RT_API int RT_HttpRoadInfo_Parse(const uint8_t* answer, uint32_t length);
// The count of the current flow / event array, handed out through *array; 0
// (array untouched) when there is none.
RT_API int RT_HttpGetRoadInfo(TrafficContent** array);
RT_API int RT_HttpGetEventInfo(TrafficContent** array);
RT_API int RT_HttpGetTimeSpan(uint16_t* span);
// output: RT_BATCH_TIME_TEXT_SIZE bytes, "hhmmss".
RT_API int RT_HttpGetFormerBatchTime(char* output);
RT_API const char* RT_HttpGetProtocalVersion(void);

// UDP transport. Request outputs hold the RT_UDP_*_SIZE bytes named above.
RT_API int RT_UdpParse_Init(void);
RT_API int RT_UdpParse_Release(void);
RT_API int RT_UdpGetErrorCode(void);
RT_API void RT_UdpClearErrorCode(void);
RT_API const char* RT_UdpGetProtocalVersion(void);
RT_API int RT_UdpSetup_CityCode(int city);
RT_API int RT_UdpLogon_CombStr(RTLogonInfo info, uint8_t* output, int* length);
RT_API int RT_UdpLogon_Parse(const uint8_t* answer, int length);
RT_API int RT_UdpBatchInfo_CombStr(uint8_t* output, int* length);
RT_API int RT_UdpGetRTData_CombStr(uint8_t* output, int* length);
RT_API int RT_UdpReGetRTData_CombStr(uint8_t* output, int* length);
RT_API int RT_UdpBatchInfo_Parse(const uint8_t* answer, int length);
// 0 failure, 1 stored, 3 stored and the batch is complete.
RT_API int RT_UdpDataGroup_Input(const uint8_t* packet, int length);
RT_API int RT_UdpDataGroup_DeleteAll(void);
// Both counts; returns the received count.
RT_API int RT_UdpGetDataState(int* packetCount, int* receivedCount);
RT_API int RT_UdpRoadInfo_Parse(void);
RT_API int RT_UdpGetRoadInfo(TrafficContent** array);
RT_API int RT_UdpGetEventInfo(TrafficContent** array);
RT_API uint16_t RT_UdpGetFormerBatchTime(void);

// Utilities.
// Copies count records; each destination is cleared first, details and their
// texts are copied into blocks of the destination's own (freed like the
// codec's). 0 when memory runs out (the records copied so far stay whole).
RT_API int TmcEventDataCopy(TrafficContent* destination, const TrafficContent* source, int count);
// Seconds since 1970-01-01 00:00 (no time zone) of a calendar record whose
// first six fields are second, minute, hour, day of month, month 0-11 and
// years since 1900; leap years by the rule of four (valid 1901 to 2099).
typedef struct RtCalendar {
  int second;
  int minute;
  int hour;
  int day;
  int month;
  int year;
} RtCalendar;
RT_API int64_t rep_mktime(const RtCalendar* calendar);
RT_API int RT_isLeapYear(int year);
RT_API int64_t LogoDebug(int64_t value);
// Decimal text of value into output (at least 21 bytes); returns output.
RT_API char* Myitoa64(int64_t value, char* output);

#ifdef __cplusplus
}
#endif
