// The restaurant and parking-lot services of the value-added services.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

// Covers restaurant categories, restaurant search and parking search in one pattern: a CombStr
// function builds the request and a Parse function turns the answer into records. Short texts sit
// in arrays inside the records, while longer ones are separate owned blocks. That is why
// restaurant items and parking lots are freed with a count and categories without one.
#define VAS_API __attribute__((visibility("default")))

// The struct is copied for the call but the category text is not, so that text must stay valid
// until the call returns.
typedef struct RestaurantRequest {
  const char* category;  // sent percent-encoded, at most 511 characters
  int32_t x;             // longitude, 1e-6 degree
  int32_t y;             // latitude
  int32_t range;         // 0: 3000
  int32_t pagesize;
  int32_t pagenum;
  QZCommonParam common;
} RestaurantRequest;

typedef struct RestaurantCategory {
  char type[10];
  char name[64];
  char keytype2[64];
  char keytype[64];
} RestaurantCategory;

typedef struct RestaurantItem {
  char type_code[10];
  char* type_name;  // owned, as every char* below
  char* category;
  char* name;
  int32_t x;
  int32_t y;
  char* address;
  char* phone;
  int32_t average;
  int16_t score;
  int32_t distance;
  int16_t taste_score;
  int16_t environment_score;
  int16_t service_score;
  char* recommend;
  char* atsmosphere;
  char* characteristic;
  char* businessHours;
  char* busInfo;
  char* description;
  char* imageUrl;
} RestaurantItem;

// QZ_FreeRestInfo receives items by value and cannot clear it here, so the caller must not use the
// pointer after the release.
typedef struct RestaurantResult {
  int32_t total;
  int32_t itemCount;
  RestaurantItem* items;
} RestaurantResult;

typedef struct ParkingRequest {
  char city[32];
  char id[64];
  char name[32];  // GBK
  int32_t lon;    // 1e-6 degree
  int32_t lat;
  int32_t offset;
  int32_t pagesize;
  int32_t pagenum;
  QZCommonParam common;
} ParkingRequest;

typedef struct ParkingLot {
  char id[64];
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  char* name;  // owned
  char* address;  // owned
  // Six bytes leave room for five characters and the terminator, as in "08:30".
  char open_time[6];
  char close_time[6];
  char* fees;  // owned
  int16_t status;
  char last_update[20];
} ParkingLot;

// Room a restaurant or parking request needs in common.buffer.
#define PLACES_REQUEST_MAX 2048

VAS_API int QZ_GetCategory_CombStr(QZCommonParam common);
VAS_API int QZ_Restaurant_CombStr(RestaurantRequest request);
VAS_API int QZ_ParkInfo_CombStr(ParkingRequest request);
VAS_API int QZ_GetCategory_Parse(const char* answer, int length, RestaurantCategory** categories, int* count,
                                 char* message);
VAS_API int QZ_FreeCategory(RestaurantCategory* categories);
VAS_API int QZ_Restaurant_Parse(const char* answer, int length, RestaurantResult* result, char* message);
VAS_API int QZ_FreeRestInfo(RestaurantItem* items, int count);
VAS_API int QZ_ParkInfo_Parse(const char* answer, int length, ParkingLot** lots, int* count, char* message);
VAS_API int QZ_FreeParkInfo(ParkingLot* lots, int count);

#ifdef __cplusplus
}
#endif
