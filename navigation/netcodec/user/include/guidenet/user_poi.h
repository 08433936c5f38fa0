// The online POI search: by keyword, around a position or by id, and the
// deep information of one POI; signed requests written into the record's buffer,
// answers read into records the library allocates. Suggested regions stay
// in the library until the next answer that carries them or the next
// QZ_Free_PoiResult. Texts are GBK; coordinates in 1e-6 degree.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"
#include "navi/online_poi_records.h"  // the answer records

#ifdef __cplusplus
extern "C" {
#endif

#define USER_API __attribute__((visibility("default")))

// Room a POI search request needs in its buffer.
#define POI_REQUEST_MAX 4096

enum PoiDataType { POI_DATA_POI = 1, POI_DATA_ROAD = 2, POI_DATA_CROSSING = 4 };

typedef struct PoiKeywordSearchRequest {
  int32_t pagesize;
  int32_t pagenum;
  char city[50];
  QZCommonHeader common;
  int32_t dataType;  // PoiDataType bits
  char field[32];
  char category[100];
  char keywords[100];
  char* buffer;
} PoiKeywordSearchRequest;

typedef struct PoiAroundSearchRequest {
  int32_t longitude;
  int32_t latitude;
  int32_t unused;
  int32_t range;
  int32_t pagesize;
  int32_t pagenum;
  QZCommonHeader common;
  char city[10];
  int32_t dataType;
  int32_t sortRule;
  char category[100];
  char keywords[100];
  char* buffer;
} PoiAroundSearchRequest;

typedef struct PoiIdSearchRequest {
  char id[50];
  QZCommonHeader common;
  char city[10];
  char* buffer;
} PoiIdSearchRequest;

typedef struct PoiDeepInfoRequest {
  char id[50];
  QZCommonHeader common;
  char* buffer;
} PoiDeepInfoRequest;

typedef struct PoiDeepInfoEntry {
  char name[64];
  char caption[64];
  char* value;  // owned
} PoiDeepInfoEntry;

// 1 written, 0 (nothing written) when a required field is missing.
USER_API int QZ_SearchWithKeyword_CombStr(PoiKeywordSearchRequest request);
USER_API int QZ_AroundOfLatlng_CombStr(PoiAroundSearchRequest request);
USER_API int QZ_SearchWithID_CombStr(PoiIdSearchRequest request);
USER_API int QZ_PoiDeepInfo_Comstr(PoiDeepInfoRequest request);

// 0, 2 no answer, 3 not well-formed, 4 no "ats", 5 no memory (nothing of the
// answer is handed out: the record is left as it was), or the service code.
// message may be null.
USER_API int QZ_PoiSearch_Parse(const char* answer, int length, PoiSearchResult* result, void* unused,
                                char* message);
// Entries of the "deepinfo" element; collected (may be null) gathers the
// suggestion messages (';'-separated, owned by the caller). 5 no memory:
// no entry is handed out and collected is left as it was.
USER_API int QZ_PoiDeepInfoParse(const char* answer, int length, PoiDeepInfoEntry** entries, int* count,
                                 char** collected, char* message);
// The library's suggestion store (not to be freed); 1 when it holds records.
USER_API int QZ_GetPoiSuggestion(PoiSuggestion** array, int* count);
USER_API int QZ_Free_PoiResult(PoiSearchResult* result, char* text);
USER_API void* QZ_FreePoiList(void* first, void* second);
USER_API int QZ_Free_PoiDeepInfo(PoiDeepInfoEntry* entries, int count, char* text);

#ifdef __cplusplus
}
#endif
