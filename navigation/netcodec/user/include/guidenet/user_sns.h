// The social services: friends, a friend's details and shared folders,
// sending a POI to a friend, sharing a record of the user's own space,
// friendship messages and site messages. Requests are written into
// buffer; answers read into records the library allocates. Texts are
// GBK; coordinates in 1e-6 degree.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"
#include "guidenet/user_place.h"

#ifdef __cplusplus
extern "C" {
#endif

#define USER_API __attribute__((visibility("default")))

// Room a social request needs in its buffer. The two senders are bounded by
// their own length as well and never write past this room: a longer text
// ends here with -1.
#define SNS_REQUEST_MAX 2048

// Folder flags; SNS_FOLDER_ALL stands for all four.
enum SnsFolder {
  SNS_FOLDER_DISPLAY = 1,
  SNS_FOLDER_DESTINATION = 2,
  SNS_FOLDER_ROUTING = 4,
  SNS_FOLDER_DYNAMICPARKING = 8,
  SNS_FOLDER_ALL = 16
};

// Answer types of QZ_SNSParse.
enum SnsAnswerType { SNS_MESSAGES = 1, SNS_FRIEND_LIST = 2, SNS_FRIEND_DETAILS = 3, SNS_FRIEND_SPACE = 4 };

typedef struct FriendListRequest {
  QZCommonHeader common;
  int32_t pagesize;
  int32_t pagenum;
  char* buffer;
} FriendListRequest;

typedef struct FriendInfoRequest {
  char friend_id[10];
  QZCommonHeader common;
  char* buffer;
} FriendInfoRequest;

typedef struct FriendSpaceRequest {
  char friend_id[10];
  int32_t folders;  // SnsFolder flags
  QZCommonHeader common;
  int32_t pagesize;
  int32_t pagenum;
  char* buffer;
} FriendSpaceRequest;

// `friend_name` and `is_public` are the service's "friend" and "public".
typedef struct DelFriendRequest {
  char friend_name[256];
  QZCommonHeader common;
  char* buffer;
} DelFriendRequest;

typedef struct PoiToFriendRequest {
  char friend_name[256];
  char poi[256];
  int32_t poi_folder;  // 1 or 2
  int32_t type;        // 1 or 2
  QZCommonHeader common;
  char* buffer;
} PoiToFriendRequest;

typedef struct SetPublicRequest {
  int32_t poi_folder;  // 1 or 2
  int32_t source;      // 1 to 3
  int32_t folder;      // exactly one of SNS_FOLDER_DISPLAY .. SNS_FOLDER_DYNAMICPARKING
  char record_id[256];
  QZCommonHeader common;
  int32_t is_public;  // 1 public
  char* buffer;
} SetPublicRequest;

typedef struct BrowseMessagesRequest {
  QZCommonHeader common;
  int32_t box;  // 1 inbox, 2 outbox, else all
  int32_t pagesize;
  int32_t pagenum;
  char* buffer;
} BrowseMessagesRequest;

typedef struct ProcessMessageRequest {
  char message[256];
  int32_t command;  // 1 to 5
  QZCommonHeader common;
  char* buffer;
} ProcessMessageRequest;

typedef struct SendMessageFields {
  char friendinfo[30];
  char friend_name[256];
  QZCommonHeader common;
  char subject[512];
  char body[1024];
} SendMessageFields;

typedef struct SendMessageRequest {
  SendMessageFields fields;
  char* buffer;
  int32_t bufferLength;  // bytes at buffer
} SendMessageRequest;

typedef struct SnsLocation {
  int32_t longitude;
  int32_t latitude;
  char last_update[50];
} SnsLocation;

typedef struct SnsMessage {
  int32_t box;  // 2 inbox, 1 outbox
  char msg_id[10];
  char from[100];
  char to[100];
  int32_t type;
  int32_t status;
  char* subject;  // owned
  char* body;     // owned
  char last_update[50];
} SnsMessage;

typedef struct SnsFriend {
  char friend_id[10];
  char name[100];
  char description[512];
  char last_update[50];
  int16_t status;
  SnsLocation location;
} SnsFriend;

typedef struct SnsFriendDetails {
  char username[30];
  char realname[100];
  char mobile[30];
  char email[30];
  char last_update[50];
  SnsLocation location;
} SnsFriendDetails;

typedef struct SnsSharedItem {
  int32_t folder;  // 1 display, 2 destination, 3 dynamicparking, 4 routing
  char record_id[10];
  char maker[20];
  char last_update[50];
  SpacePlace place;
} SnsSharedItem;

// The result record of QZ_SNSParse by answer type (type 3 takes a
// SnsFriendDetails instead).
typedef union SnsResult {
  struct {
    int32_t inboxTotal;
    int32_t outboxTotal;
    int32_t count;
    SnsMessage* items;
  } messages;
  struct {
    int32_t total;
    int32_t count;
    SnsFriend* items;
  } friends;
  struct {
    int32_t totals[4];  // display, destination, dynamicparking, routing
    int32_t count;
    SnsSharedItem* items;
  } space;
} SnsResult;

// 1 written, 0 (nothing written) when a required field is missing or out of range.
USER_API int QZ_FriendList_CombStr(FriendListRequest request);
USER_API int QZ_MyFriendInfo_CombStr(FriendInfoRequest request);
USER_API int QZ_MyFriendSpace_CombStr(FriendSpaceRequest request);
USER_API int QZ_DelFriend_CombStr(DelFriendRequest request);
USER_API int QZ_PoiToFriend_CombStr(PoiToFriendRequest request);
USER_API int QZ_SetPublic_CombStr(SetPublicRequest request);
USER_API int QZ_BrowMsg_CombStr(BrowseMessagesRequest request);
USER_API int QZ_ProcMsg_CombStr(ProcessMessageRequest request);
// Query and form fields without a path, within bufferLength: the length
// written, -1 when something did not fit, 0 when a required field is missing.
USER_API int QZ_SendSite_CombStr(SendMessageRequest request);
USER_API int QZ_SendM10d_CombStr(SendMessageRequest request);

// 0, 2 no answer, 3 not well-formed, 4 neither "sns" nor "auth", 5 no
// memory, or the service code. message may be null.
USER_API int QZ_SendMsg_Parse(const char* answer, int length, char* message);
// record: a SnsResult, or a SnsFriendDetails for SNS_FRIEND_DETAILS.
USER_API int QZ_SNSParse(const char* answer, int length, void* record, char* message, int type);
USER_API int Free_BrowMsg(SnsResult* result);
USER_API int Free_FriendList(SnsFriend* friends);
USER_API int Free_FriendFav(SnsResult* result);

enum SnsCode { SNS_USER_NOTEXIST = 22, SNS_DONOTHING = 23, SNS_NOTFOUND = 24 };

#ifdef __cplusplus
}
#endif
