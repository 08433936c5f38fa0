// The weather service of the value-added services: signed requests of the
// "/ws/value_added/" family and answers under the root "ats".
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VAS_API __attribute__((visibility("default")))

typedef struct WeatherSummaryRequest {
  char region[128];
  int32_t x1, y1, x2, y2;  // rectangle corners, 1e-6 degree
  int32_t longitude;
  int32_t latitude;
  int32_t radius;
  QZCommonParam common;
} WeatherSummaryRequest;

typedef struct WeatherInfoRequest {
  int32_t longitude;
  int32_t latitude;
  char adcode[7];
  char today[6];
  QZCommonParam common;
} WeatherInfoRequest;

typedef struct WeatherRegionRequest {
  char from[10];
  char language[10];
  char output[10];
  char channel[30];
  int32_t compress;
  int32_t pagesize;  // above 100 taken as 100
  int32_t pagenum;
  char* buffer;
} WeatherRegionRequest;

typedef struct WeatherSummary {
  char adcode[10];
  char temperature[10];
  char province[128];
  char city[128];
  char* weather_desc;  // owned, as the two below
  char* wind_direction;
  char* wind_power;
} WeatherSummary;

typedef struct WeatherRegion {
  char province[20];
  char city[30];
  char adcode[7];
  int32_t level;
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  char last_update[30];
} WeatherRegion;

#define WEATHER_DAYNIGHT_SLOTS 3
#define WEATHER_INDEX_SLOTS 9

typedef struct WeatherForecast {
  int32_t low;
  int32_t high;
  char unused[20];  // left empty
  char* weather_desc[WEATHER_DAYNIGHT_SLOTS];  // owned, by day/night value 0, 1, 2
  char* wind_power[WEATHER_DAYNIGHT_SLOTS];
  char* wind_direction[WEATHER_DAYNIGHT_SLOTS];
  char* index_value[WEATHER_INDEX_SLOTS];  // owned, living-index slots 1 to 9
  char* index_description[WEATHER_INDEX_SLOTS];
  char date[11];
  char last_update[20];
} WeatherForecast;

enum WeatherKind { WEATHER_KIND_REGIONS = 1, WEATHER_KIND_FORECAST = 2 };

// Room a weather request needs in its output buffer.
#define WEATHER_REQUEST_MAX 1024

VAS_API int QZ_WeatherSummaryComStr(WeatherSummaryRequest request);
VAS_API int QZ_WeatherInfoComStr(WeatherInfoRequest request);
VAS_API int QZ_Weather_CityList_CombStr(WeatherRegionRequest request);
// Result codes: 2 no answer, 3 not well-formed, 4 no "ats", 5 no memory,
// else T_CheckResult of the answer's code (records are read when its result
// text is "true", whatever the code).
VAS_API int QZ_Weather_Parse(const char* answer, int length, WeatherRegion** regions, WeatherForecast** forecasts,
                             int* count, char* message, int kind);
VAS_API int QZ_Weather_FreeForecast(WeatherForecast* forecasts, int count);
VAS_API int QZ_WeatherSummary_Parse(const char* answer, int length, WeatherSummary** summaries, int* count,
                                    char* message);
// Frees the owned texts only: the caller frees the array with qznet_free.
VAS_API int QZ_FreeWeatherSummaryInfo(WeatherSummary* summaries, int count);

#ifdef __cplusplus
}
#endif
