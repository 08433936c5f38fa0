// The gas-station service of the value-added services: signed requests of
// the "/ws/value_added/" family and answers under the root "ats".
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VAS_API __attribute__((visibility("default")))

typedef struct GasDetailRequest {
  char gasid[64];
  QZCommonParam common;
} GasDetailRequest;

typedef struct GasSearchRequest {
  int32_t latitude;  // 1e-6 degree
  int32_t longitude;
  int32_t range;
  int32_t sort;
  int32_t pagesize;
  int32_t pagenum;
  char brandid[50];
  int32_t gastypeid;
  uint8_t unused[52];
  QZCommonParam common;
} GasSearchRequest;

typedef struct GasType {
  int32_t gastypeid;
  char* gastype_zh;  // owned
  char gastype_en[128];
} GasType;

typedef struct GasBrand {
  int32_t gasbrandid;
  char* gastype_zh;  // owned: the brand's name
  char gastype_en[128];
  char* brand_img;  // owned
} GasBrand;

typedef struct GasPrice {
  int32_t gastypeid;
  float price;
} GasPrice;

typedef struct GasStation {
  char gasid[64];
  char* name;  // owned
  int32_t brandid;
  char* address;  // owned
  int32_t latitude;  // 1e-6 degree
  int32_t longitude;
  char adcode[10];
  GasPrice* prices;  // owned
  int32_t priceCount;
} GasStation;

typedef struct GasSearchResult {
  int32_t total;
  int32_t stationCount;
  GasStation* stations;
} GasSearchResult;

typedef struct GasDetail {
  char id[64];
  char* name;  // owned, as every char* below
  int32_t brandid;
  char* address;
  int32_t latitude;
  int32_t longitude;
  char telephone[64];
  char* company;
  char* companytype;
  int32_t isdiscount;
  char* discountdesc;
  uint8_t unused[16];
  int32_t serviceCount;
  char** services;  // owned array of owned texts
  int32_t priceCount;
  GasPrice* prices;  // owned
} GasDetail;

// Room a gas-station request needs in common.buffer.
#define GAS_REQUEST_MAX 1024

VAS_API int QZ_GastypeSearch_CombStr(QZCommonParam common);
VAS_API int QZ_GasbrandSearch_CombStr(QZCommonParam common);
VAS_API int QZ_GasDetailSearch_CombStr(GasDetailRequest request);
VAS_API int QZ_GasInfoSearch_CombStr(GasSearchRequest request);
// Result codes: 2 no answer, 3 not well-formed, 4 neither "ats" nor "auth",
// 5 no memory, else T_CheckResult of the answer's code (records are read
// when its result text is "true").
VAS_API int QZ_GastypeList_Parse(const char* answer, int length, GasType** types, int* count, char* message);
VAS_API int QZ_FreeGastypeList(GasType* types, int count);
VAS_API int QZ_GasbrandList_Parse(const char* answer, int length, GasBrand** brands, int* count, char* message);
VAS_API int QZ_FreeGasbrandList(GasBrand* brands, int count);
VAS_API int QZ_GasInfo_Parse(const char* answer, int length, GasSearchResult* result, char* message);
VAS_API int QZ_FreeGasInfo(GasSearchResult* result);
VAS_API int QZ_GasDetailInfo_Parse(const char* answer, int length, GasDetail* detail, char* message);
VAS_API int QZ_FreeGasDetailInfo(GasDetail* detail);
VAS_API int QZ_GetGasInfoItems(PtxElement* ats, GasSearchResult* result);
VAS_API int QZ_GetGasInfoItem(GasStation* station, PtxElement* element);
VAS_API int QZ_GetGasDetailInfo(PtxElement* ats, GasDetail* detail);

#ifdef __cplusplus
}
#endif
