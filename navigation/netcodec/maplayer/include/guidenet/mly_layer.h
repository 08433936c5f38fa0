// The user map-layer service: login, searches of public layer POIs (by area
// or keyword, and by id) and uploads of the user's layer changes as an XML
// document; the answers carry layers, their POIs and a server time stamp.
// Request texts are kept in library-owned holders; answers are read through
// the module's own accessor. Texts pass unchanged (no GBK conversion).
// Process-wide state, no locks: callers serialise every function here.
#pragma once

#include <stdint.h>

#include "guidenet/ptx_parser_ops.h"
#include "guidenet/qz_common.h"
#include "guidenet/xml_accessor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MLY_API __attribute__((visibility("default")))

#define MLY_ID_LIST_COUNT 200
#define MLY_ID_SIZE 36

typedef struct MlyTime {
  int16_t year;
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
  int8_t spare;
} MlyTime;

typedef struct MlyRequestHolder {
  char* text;  // library allocation
  int32_t length;
} MlyRequestHolder;

enum MlyAction { MLY_ACTION_ADD = 1, MLY_ACTION_CHANGE = 2 };

typedef struct MlyPoi {
  char id[32];
  MlyTime updatetime;
  int8_t is_public;  // the service's "public"
  int8_t action;     // MlyAction; others carry no details
  int32_t classtype;
  char name[256];
  char address[256];
  int32_t lon;
  int32_t lat;
  int32_t admincode;
  char adminarea[128];
  char pic[256];
  char tel[128];
  char note[256];
} MlyPoi;

typedef struct MlyLayer {
  MlyTime lasttime;
  char ids[MLY_ID_LIST_COUNT][MLY_ID_SIZE];
  int32_t idCount;
  char id[32];
  MlyTime updatetime;
  int8_t action;
  char name[256];
  char pic[256];
  char note[256];
  int32_t savelatest;
  int32_t right;
  int32_t left;
  int32_t top;
  int32_t bottom;
  MlyPoi* pois;  // library allocation
  int32_t poiCount;
} MlyLayer;

typedef struct MlySearchRequest {
  int32_t admincode;
  int32_t lon;
  int32_t lat;
  int32_t rang;
  char keyword[256];
  int32_t classtype;
  int32_t type;    // 1 sends "&type=1"
  int32_t detail;  // 1 sends "&detail=1"
} MlySearchRequest;

enum MlyLoginType { MLY_LOGIN_USERNAME = 1, MLY_LOGIN_EMAIL = 2, MLY_LOGIN_PHONE = 3 };

// Room MLY_LoginCombStr needs in buffer.
#define MLY_LOGIN_REQUEST_MAX 512

typedef struct MlyLoginRequest {
  char account[50];
  char password[50];
  char* buffer;
} MlyLoginRequest;

MLY_API extern MlyRequestHolder g_stuMapLayerPoiUpdate;
MLY_API extern MlyRequestHolder g_stuMapLayerSearch;
MLY_API extern MlyRequestHolder g_stuMapLayerPoiDetail;
MLY_API extern MlyTime g_serverTime;
MLY_API extern XmlAccessorOps g_XmlOper;
MLY_API extern XmlFileAccessor g_XmlData;

MLY_API int MLY_Parse_Init(void);
MLY_API void MLY_Parse_Release(void);
MLY_API void SafeFreeCombStrData(MlyRequestHolder* holder);

// "/auth/login/?" and the account and password (percent-encoded); 1, or 0
// when the type is 0 or the account or password is too short.
MLY_API int MLY_LoginCombStr(int type, MlyLoginRequest request);
MLY_API int MLY_LoginParse(const char* answer, int length, char* message);

// Each writes into its holder and hands out its text and length; 1, or 0
// when the holder cannot be allocated (nothing handed out).
MLY_API int MLY_MapLayerSearchCombStr(char** text, int* length, MlySearchRequest request);
MLY_API int MLY_MapLayerPoiDetailCombStr(char** text, int* length, const char* ids, int detail);
MLY_API int MLY_MapLayerPoiUpdateCombStr(const MlyLayer* layer, char** text, int* length);

// 1 when the answer's "Result" is "OK", else 0. message (may be null)
// receives "Message" (QZ_MESSAGE_TEXT_SIZE bytes).
MLY_API int MLY_MapLayerSearchParse(const char* answer, int length, MlyLayer** layer, char* message);
MLY_API int MLY_MapLayerPoiDetailParse(const char* answer, int length, MlyLayer** layer, char* message);
MLY_API int MLY_MapLayerPoiUpdateParse(const char* answer, int length, MlyLayer** layers, int* count,
                                       char* message);
MLY_API void MLY_GetLastServerTime(MlyTime* time);
MLY_API int MLY_RealeaseMayLayerUpdata(MlyLayer* layer);
MLY_API int MLY_ReleaseMapLayerPoiUpdate(MlyLayer* layers, int count);

// Repairs tag entities of a copy of the answer and loads it; 1 or 0.
MLY_API int MLY_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length,
                              char* message);
// In place over size bytes of a NUL-terminated text; 1, or 0 without work memory.
MLY_API int Mly_XmlLabelEntityRecover(char* text, int size, int* length);
MLY_API int Mly_PublicEntityParse(char* text, int size, int* length);
MLY_API int MLY_CombineUrlString(const char* key, const char* value, int limit, char* output);
// Start tag, the value as given and end tag into output (sized by the
// caller, terminated); the length written.
MLY_API int MlyCombXmlString(const char* name, const char* value, char* output);
MLY_API int32_t MlyMyatol(const char* text);
MLY_API void MlyInitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor);
MLY_API void MlyReleaseXmlFileAccessor(XmlFileAccessor* accessor);
MLY_API void Mly_InitPtxXmlParser(PtxParserOps* ops);

#ifdef __cplusplus
}
#endif
