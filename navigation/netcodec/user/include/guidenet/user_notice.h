// Notifications (list, set, delete, clear), the call-center requests (the
// user behind a number, that user's reported positions, a POI or parking
// place pushed to a user) and feedback. Requests are written into
// buffer; answers read into records the library allocates. Texts are
// GBK; coordinates in 1e-6 degree.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define USER_API __attribute__((visibility("default")))

// Room a notification or call-center request needs in its buffer. Set and
// feedback are bounded by their own length as well and never write past this
// room: a longer text ends here with -1.
#define NOTICE_REQUEST_MAX 2048

typedef struct NoticeDeleteRequest {
  char id[10];
  QZCommonHeader common;
  char* buffer;
} NoticeDeleteRequest;

typedef struct NoticeClearRequest {
  int32_t type;  // 0 all
  QZCommonHeader common;
  char* buffer;
} NoticeClearRequest;

typedef struct NoticeListRequest {
  int32_t type;
  QZCommonHeader common;
  int32_t pagesize;
  int32_t pagenum;
  char* buffer;
} NoticeListRequest;

typedef struct NoticeSetFields {
  int32_t type;
  char id[10];
  QZCommonHeader common;
  char subject[512];
  char body[1024];
  char description[512];
  char expiration[30];
  int32_t cycle;  // 1 repeating
  int32_t cycle_seconds;
} NoticeSetFields;

typedef struct NoticeSetRequest {
  NoticeSetFields fields;
  char* buffer;
  int32_t bufferLength;  // bytes at buffer
} NoticeSetRequest;

typedef struct CallCenterLocationRequest {
  char user_id[10];
  QZCommonHeader common;
  char* buffer;
} CallCenterLocationRequest;

typedef struct CallCenterParkRequest {
  char user_id[10];
  char parking_id[256];
  QZCommonHeader common;
  char* buffer;
} CallCenterParkRequest;

enum CallCenterUseType { CALL_CENTER_DISPLAY = 1, CALL_CENTER_DESTINATION = 2 };

typedef struct CallCenterPoiRequest {
  char user_id[10];
  char poi_id[256];
  int32_t use_type;  // CallCenterUseType
  QZCommonHeader common;
  char* buffer;
} CallCenterPoiRequest;

typedef struct CallCenterAuthRequest {
  char number[50];
  QZCommonHeader common;
  char* buffer;
} CallCenterAuthRequest;

typedef struct FeedbackFields {
  char body[1024];
  QZCommonHeader common;
  char type[30];
  char title[30];
  char device_id[20];
  char device_version[30];
  char application_version[50];
  char promotion_channle[100];  // the service's spelling
} FeedbackFields;

typedef struct FeedbackRequest {
  FeedbackFields fields;
  char* buffer;
  int32_t bufferLength;  // bytes at buffer
} FeedbackRequest;

typedef struct Notification {
  char notice_id[10];
  int32_t type;
  char subject[512];
  char body[1024];
  char description[512];
  char expiration[30];
  int32_t status;
  char cycle[10];
  int32_t cycle_seconds;
  char create_time[30];
  char last_update[30];
} Notification;

typedef struct NotificationList {
  int32_t count;
  int32_t total;
  Notification* items;
} NotificationList;

typedef struct ReportedPosition {
  int32_t longitude;
  int32_t latitude;
  char speed[10];
  char direct[10];
  char is_offset[10];
  char accuracy[10];
  char last_update[50];
} ReportedPosition;

typedef struct CallCenterUser {
  char id[10];
  char username[30];
  char realname[100];
  char uid[20];
  char car_phone[50];
  char mobile[50];
} CallCenterUser;

// 1 written, 0 (nothing written) when a required field is missing.
USER_API int QZ_DelNoti_CombStr(NoticeDeleteRequest request);
USER_API int QZ_ClearNoti_CombStr(NoticeClearRequest request);
USER_API int QZ_GetNoti_CombStr(NoticeListRequest request);
USER_API int QZ_CallCenterLocationCombStr(CallCenterLocationRequest request);
USER_API int QZ_CallCenterParkCombStr(CallCenterParkRequest request);
USER_API int QZ_CallCenterPoiCombStr(CallCenterPoiRequest request);
USER_API int QZ_CallCenterAuthCombStr(CallCenterAuthRequest request);
// Query and form fields without a path, within bufferLength: the length
// written, -1 when something did not fit, 0 when a required field is missing.
USER_API int QZ_SetNoti_CombStr(NoticeSetRequest request);
USER_API int QZ_Feedback_CombStr(FeedbackRequest request);

// 0, 2 no answer, 3 not well-formed, 4 no element, 5 no memory, or the
// service code. message (QZ_MESSAGE_TEXT_SIZE bytes) may be null.
USER_API int QZ_NotiParse(const char* answer, int length, char* message);
USER_API int QZ_GetNoti_Parse(const char* answer, int length, NotificationList* list, char* message);
USER_API int QZ_Call_Send_Parse(const char* answer, int length, char* message);
USER_API int QZ_Call_GetLocation_Parse(const char* answer, int length, int* count, ReportedPosition** positions,
                                       char* message);
USER_API int QZ_Call_GetUsrInfo_Parse(const char* answer, int length, int* count, CallCenterUser** users,
                                      char* message);
USER_API int QZ_FeedBack_Parse(const char* answer, int length, char* message);
USER_API int QZ_Free_GetNoti(Notification* items);
USER_API int QZ_Free_GetLocation(ReportedPosition* positions);
USER_API int QZ_Free_GetUser(CallCenterUser* users);

enum NoticeCode {
  NOTICE_POSITION_NOTFOUND = 18,
  NOTICE_USER_NOTEXIST = 19,
  NOTICE_POI_NOTEXIST = 20,
  NOTICE_PARKING_NOTEXIST = 21,
  NOTICE_NOCONTENT = 25,
  NOTICE_NOTFOUND = 26,
};

#ifdef __cplusplus
}
#endif
