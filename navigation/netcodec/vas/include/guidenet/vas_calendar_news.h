// The calendar and news services of the value-added services.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VAS_API __attribute__((visibility("default")))

typedef struct CalendarListRequest {
  char start[12];  // date text
  char end[12];
  QZCommonParam common;
} CalendarListRequest;

typedef struct CalendarTime {
  int32_t year;
  int32_t month;
  int32_t day;
  char time[8];      // "hh:mm:ss", not terminated itself
  uint32_t timeEnd;  // 0: terminates the time text
} CalendarTime;

typedef struct CalendarEvent {
  int32_t event_id;
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  char* title;  // owned
  char* url;    // owned
  char* place;  // owned
  char priority[7];
  char allDay;  // first character of the answer's text
  CalendarTime start;
  CalendarTime end;
  int32_t reminder;
} CalendarEvent;

typedef struct NewsCategoryRequest {
  char source[10];
  QZCommonParam common;
} NewsCategoryRequest;

typedef struct NewsListRequest {
  int32_t category;
  int32_t id;
  int32_t qt;
  int32_t pagesize;
  int32_t pagenum;
  int32_t orderby;
  char source[10];
  QZCommonParam common;
} NewsListRequest;

typedef struct NewsCategory {
  int32_t id;
  char name[10];
} NewsCategory;

typedef struct NewsItem {
  int32_t id;
  char* type;  // owned, as the six texts below
  char* title;
  char* summary;
  char* body;
  char* resources;
  char* timestamp;
} NewsItem;

enum NewsKind { NEWS_KIND_CATEGORIES = 1, NEWS_KIND_ARTICLES = 2 };

// Room a calendar or news request needs in common.buffer.
#define CALENDAR_NEWS_REQUEST_MAX 512

VAS_API int QZ_CalendarList_CombStr(CalendarListRequest request);
VAS_API int QZ_NewsCategoryList_CombStr(NewsCategoryRequest request);
VAS_API int QZ_NewsList_CombStr(NewsListRequest request);
VAS_API int QZ_CalendarList_Parse(const char* answer, int length, CalendarEvent** events, int* count, char* message);
VAS_API int QZ_FreeCalendarList(CalendarEvent* events, int count);
VAS_API int QZ_News_Parse(const char* answer, int length, NewsCategory** categories, NewsItem** items, int* count,
                          char* message, int kind);
VAS_API int QZ_FreeNewsList(NewsItem* items, int count);
VAS_API int QZ_FreeCategoryList(NewsCategory* categories);

#ifdef __cplusplus
}
#endif
