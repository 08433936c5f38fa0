// Answers of the online POI search: the codec decodes them, the host hands
// them to the middleware, which turns them into its POI results. Texts are
// GBK; coordinates in 1e-6 degree; the arrays and the road and crossing
// names are owned by the record (freed with QZ_Free_PoiResult).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OnlinePoi {
  char id[50];
  char name[128];
  char address[256];
  char tel[128];
  int32_t longitude;
  int32_t latitude;
  char typecode[20];
  char type[128];
  char deepinfo;  // the first character of the "deepinfo" text
  int32_t distance;
  char citycode[10];
  int32_t weight;
} OnlinePoi;

typedef struct OnlineRoad {
  char citycode[5];
  char* name;  // owned
  char level[10];
  int32_t width;
  char id[50];
} OnlineRoad;

typedef struct OnlineCrossing {
  char citycode[5];
  char* name;  // owned
  char road1[50];
  char road2[50];
  char id[50];
  int32_t longitude;
  int32_t latitude;
} OnlineCrossing;

typedef struct PoiSearchResult {
  int32_t total;
  int32_t poiCount;
  OnlinePoi* pois;
  int32_t roadCount;
  OnlineRoad* roads;
  int32_t crossingCount;
  OnlineCrossing* crossings;
} PoiSearchResult;

// A region the service suggests for a search (the middleware lists them as
// candidate areas).
typedef struct PoiSuggestion {
  char citycode[10];
  char adcode[10];
  char name[128];
  char ename[128];
  int32_t total;
} PoiSuggestion;

// The request fields of an online POI search as the middleware fills them
// for the host, which copies them into the codec's request. The two words
// stand where the codec's request has its common parameters and its data
// type; the middleware does not write them.
typedef struct tagQNETPOIREQUEST {
  int32_t pagesize;
  int32_t pagenum;
  char city[50];
  int32_t common;
  char field[32];
  char category[100];
  char keywords[100];
  int32_t x;
  int32_t y;
  int32_t dataType;
  int32_t range;
} tagQNETPOIREQUEST;

#ifdef __cplusplus
}
#endif
