// The hotel service of the value-added services.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives C callers a request side and an answer side for hotels: CombStr functions take their
// arguments by value, and Parse functions hand results back through pointers. Answer records mix
// inline arrays, which go with the struct, and owned pointers, which need a release. City lists,
// id lists and hotel details therefore have a Free function, while HotelListResult is inline
// throughout and needs none.
#define VAS_API __attribute__((visibility("default")))

typedef struct HotelSearchOptions {
  int32_t lon;  // 1e-6 degree, sent as the integer itself
  int32_t lat;
  int32_t star;
  int32_t offset;
  char starLicence;  // 'T'
  char out[8];
  char from[8];
  char zone[32];  // GBK
} HotelSearchOptions;

// Passing this by value copies the pointers but not their targets, so ids, options and buffer must
// stay valid until the call returns.
typedef struct HotelSearchRequest {
  int32_t idCount;
  const int32_t* ids;
  int32_t city;
  int32_t hprice;
  int32_t lprice;
  char detail;  // 'T': details wanted
  char arrival[12];
  char departure[12];
  char cityname[20];   // GBK
  char hotelname[64];  // GBK
  const HotelSearchOptions* options;  // may be null
  char* buffer;
} HotelSearchRequest;

typedef struct HotelSummary {
  int32_t id;
  float customerRating;
  float lowestPrice;
  int32_t starRating;
  int32_t hotelStar;
  char hotelName[64];
  char timeStamp[12];
  char currency[4];
  char currencyName[16];
} HotelSummary;

// Sets the size of HotelListResult, so a change alters the layout that callers were compiled with.
#define HOTEL_LIST_MAX 5

typedef struct HotelListResult {
  int32_t count;
  HotelSummary hotels[HOTEL_LIST_MAX];
} HotelListResult;

typedef struct HotelIds {
  int32_t count;
  int32_t* ids;  // owned
} HotelIds;

typedef struct HotelPlace {
  float distance;  // the received value x 1,000,000
  char placeName[40];
  char typeName[32];
} HotelPlace;

typedef struct HotelRoom {
  int32_t roomId;
  int32_t persons;
  int32_t breakfast;
  char currency[4];
  char currencyName[16];
  float price;
  float listPrice;
  char lastReserveTime;
  char kingSize;
  char twinBed;
  char broadband;
  char broadbandFee;
  char roomStatus;
  char name[40];
  char effectiveDate[20];
} HotelRoom;

typedef struct HotelDetail {
  HotelSummary summary;
  char* zone;  // owned, as the three below
  char* address;
  char* brief;
  char* picture;
  // As an example, 116.397 degrees is 116397000; even 180 degrees fits in 32 bits.
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  int32_t placeCount;
  HotelPlace* places;  // owned
  int32_t roomCount;
  HotelRoom* rooms;  // owned
} HotelDetail;

typedef struct HotelCity {
  int32_t cityId;
  char cityName[17];
  char cityEName[15];
} HotelCity;

// Room a hotel request needs in its output buffer.
#define HOTEL_REQUEST_MAX 1024

VAS_API int QZ_HotelCityList_CombStr(QZCommonParam common);
VAS_API int QZ_HotelInfo_CombStr(HotelSearchRequest request);
VAS_API int QZ_HotelCityList_Parse(const char* answer, int length, HotelCity** cities, int* count, int* total,
                                   char* message);
VAS_API int QZ_FreeHotelCityList(HotelCity* cities);
VAS_API int QZ_HotelList_Parse(const char* answer, int length, HotelListResult* result, HotelIds* ids);
VAS_API int QZ_FreeHotelIds(HotelIds* ids);
VAS_API int QZ_HotelDetail_Parse(const char* answer, int length, HotelDetail** hotels, int* count);
// Takes a count because each record owns four texts and two arrays of its own, unlike HotelCity.
VAS_API int QZ_FreeHotelDetail(HotelDetail* hotels, int count);

#ifdef __cplusplus
}
#endif
