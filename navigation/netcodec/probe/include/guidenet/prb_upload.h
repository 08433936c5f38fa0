// The probe upload service: form bodies ("cmdtype=...") for the probe data
// platform and its XML answers, read through the probe module's accessor.
// State is process-wide and unlocked; the caller serialises.
#pragma once

#include <stdint.h>

#include "guidenet/probe_encode.h"
#include "guidenet/xml_accessor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PRB_API __attribute__((visibility("default")))

#define PRB_CODE_SIZE 256
#define PRB_STATUS_NOT_PARSED 99
#define PRB_STATUS_NO_CONTENT 100

typedef struct PrbGpsRecord {
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t spare;
  int16_t heading;  // degrees
  int32_t speed;
  int32_t reliable;
} PrbGpsRecord;

typedef struct PrbUploadInput {
  int32_t unused;
  PrbGpsRecord* gps;  // oldest first
  int32_t gpsCount;
  const int32_t* shapePoints;  // x, y pairs, 1e-6 degree
  int32_t shapeCount;
  int32_t forceUpload;
  int32_t boardId;
  int32_t fullVolume;
  int32_t incident;
} PrbUploadInput;

typedef struct PrbLogonInput {
  char userCode[101];
  char deviceId[101];
} PrbLogonInput;

typedef struct PrbBoardInput {
  int32_t city;
  int32_t width;
  int32_t height;
  int32_t whscale;
} PrbBoardInput;

typedef struct PrbCombStrData {
  char* text;  // owned by the module
  int32_t length;
} PrbCombStrData;

typedef struct PrbRoadDesc {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t zero;
  char text[1024];
  int32_t valid;
} PrbRoadDesc;

typedef struct PrbBoard {
  int32_t zero;
  char url[64];
} PrbBoard;

typedef struct PrbUploadResult {
  PrbRoadDesc* roads;
  int32_t roadCount;
  PrbBoard* board;
  int32_t hasBoard;
} PrbUploadResult;

PRB_API extern int32_t g_nStatus;
PRB_API extern int32_t g_nSessionExpiryNum;
PRB_API extern char g_pincode[PRB_CODE_SIZE];
PRB_API extern char g_pidcode[PRB_CODE_SIZE];
PRB_API extern PrbCombStrData g_stuPCDUpload;
PRB_API extern PrbRoadDesc* g_pRoadDesc;
PRB_API extern int32_t g_nRoadDescCount;
PRB_API extern PrbBoard* g_pBoardID;

typedef struct PrbConfigInput {
  int32_t isPublic;
  char area[64];
} PrbConfigInput;

typedef struct PrbCity {
  int32_t adcode;
  char name[32];  // the attribute value as stored, quotes included
  char spare[16];
} PrbCity;

typedef struct PrbPublicConfig {
  int32_t version;
  int32_t cityCount;
  PrbCity* cities;
  int32_t* interval;
} PrbPublicConfig;

typedef struct PrbConfigResult {
  int32_t status;
  char timestamp[16];
  PrbPublicConfig* publicConfig;  // owned by the module (see PRB_ConfigfileParse)
} PrbConfigResult;

typedef struct PrbFrontCity {
  int32_t adcode;
  char name[32];
  char version[16];
} PrbFrontCity;

typedef struct PrbFrontTrafficResult {
  int32_t status;
  int32_t cityCount;
  char spare[32];
  char timestamp[16];
  char version[16];
  PrbFrontCity* cities;  // freed by PRB_FrontTrafficCityListRealse
} PrbFrontTrafficResult;

// Rooms the request outputs need (values are percent-encoded).
#define PRB_LOGON_REQUEST_MAX 700
#define PRB_BOARD_REQUEST_MAX 900
#define PRB_CONFIG_REQUEST_MAX 300

PRB_API int PRB_ConfigfileCombStr(const PrbConfigInput* input, char* output);
// The public configuration stays owned by the module until the next
// configuration answer or the release; 0 also when memory runs out for it
// or a part of it (no configuration is handed out then).
PRB_API int PRB_ConfigfileParse(const char* answer, int length, PrbConfigResult* result);
PRB_API int PRB_FrontTrafficConfigParse(const char* answer, int length, PrbFrontTrafficResult* result);
PRB_API void PRB_FrontTrafficCityListRealse(PrbFrontCity* cities);
PRB_API int PRB_BoardPicErrorParse(const char* answer, int length, int32_t* status);
// On a loaded accessor: the root "response"'s "type" attribute entry, and the
// first entry of its child element of that name (null when missing).
PRB_API PtxNode* PRB_GetPcdType(XmlFileAccessor* accessor, XmlAccessorOps* ops);
PRB_API PtxNode* PRB_GetPCDStatus(XmlFileAccessor* accessor, XmlAccessorOps* ops, const char* name);
PRB_API PtxNode* PRB_GetPcdLogon(XmlFileAccessor* accessor, XmlAccessorOps* ops, const char* name);

PRB_API int PRB_LogonCombStr(const PrbLogonInput* input, char* output);
PRB_API int PRB_BoardPicCombStr(const PrbBoardInput* input, char* output, int* length);
// The body stays owned by the module (g_stuPCDUpload) until the next upload
// request or answer or the release.
PRB_API int PRB_UploadPCDCombStr(PrbUploadInput* input, char** text, int* length);
PRB_API int PRB_LogonParse(const char* answer, int length);
PRB_API int PRB_UploadPCDResultParse(const char* answer, int length, PrbUploadResult* result);
PRB_API int PRB_ParseInit(void);
PRB_API int PRB_ParseRealse(void);
PRB_API void PRB_SafeFreeCombStrData(PrbCombStrData* data);
PRB_API int32_t PRB_GetErrorCode(void);
PRB_API void PRB_ClearErrorCode(void);
// One GPS record as a probe point (a speed of 128 or more, or negative, is
// written back to the record as 127).
PRB_API void PCDDataReassign(ProbePoint* point, PrbGpsRecord* gps);
// T_EnCodeChineseWord without a terminating NUL; the length.
PRB_API int PRB_URLEnGBKCode(const char* text, char* output);

#ifdef __cplusplus
}
#endif
