// The user account service: log in and out, register, check a user name,
// read and change the profile, change the password, refresh the PIN, bind
// the device and send the heartbeat. Requests are written into the caller's
// buffer (buffer); answers are read into the caller's records. Texts
// are GBK; a fixed field of n bytes holds at most n-1 characters.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define USER_API __attribute__((visibility("default")))

// Room an account request needs in its buffer. The profile update is bounded
// by its own length as well and never writes past this room: a longer text
// ends here with -1.
#define ACCOUNT_REQUEST_MAX 4096
#define ACCOUNT_PHONE_COUNT 3

typedef struct LoginRequest {
  char username[30];
  char password[20];
  QZCommonHeader common;
  char* buffer;
} LoginRequest;

typedef struct CheckUserNameRequest {
  char username[30];
  QZCommonHeader common;
  char* buffer;
} CheckUserNameRequest;

typedef struct RegisterRequest {
  char username[30];
  char password[20];
  QZCommonHeader common;
  char nickname[100];
  int32_t gender;
  char address[512];
  char birthday[20];
  char mobile[ACCOUNT_PHONE_COUNT][20];
  char deviceid[20];
  char address2[128];
  char* buffer;
} RegisterRequest;

typedef struct UpdatePasswordRequest {
  char oldpasswd[20];
  char newpasswd[20];
  QZCommonHeader common;
  char* buffer;
} UpdatePasswordRequest;

typedef struct UserDeviceRequest {
  char deviceid[20];
  QZCommonHeader common;
  char* buffer;
} UserDeviceRequest;

typedef struct UserProfile {
  char id[10];
  char username[30];
  char pin[10];
  char realname[100];  // GBK
  char uid[20];
  char car_phone[50];
  char mobile[50];
  char email[50];
  char gender[10];
  char birthday[20];
  char city[40];          // GBK
  char description[1024];  // GBK
} UserProfile;

typedef struct UpdateProfileFields {
  UserProfile profile;
  QZCommonHeader common;
} UpdateProfileFields;

typedef struct UpdateProfileRequest {
  UpdateProfileFields fields;
  char* buffer;
  int32_t bufferLength;  // bytes at buffer
} UpdateProfileRequest;

// Request writers: 1, or 0 (nothing written) when a required field is empty.
USER_API int QZ_Login_CombStr(LoginRequest request);
USER_API int QZ_CheckUserName_CombStr(CheckUserNameRequest request);
USER_API int QZ_Register_CombStr(RegisterRequest request);
USER_API int QZ_UpdatePassword_CombStr(UpdatePasswordRequest request);
USER_API int QZ_UpdatePin_CombStr(QZCommonParam common);
USER_API int QZ_UserDevice_CombStr(UserDeviceRequest request);
USER_API int QZ_HeartBeatCombStr(QZCommonParam common);
USER_API int QZ_MyProfile_CombStr(QZCommonParam common);
USER_API int QZ_Logout_CombStr(QZCommonParam common);
// The query and the form fields within bufferLength; the length written, or
// -1 when something did not fit (the text is cut and terminated).
USER_API int QZ_UpdateProfile_CombStr(UpdateProfileRequest request);

// Answer readers: 2 no answer, 3 not well-formed (the reader's error text in
// message), 4 no "auth" ("ats") element, else the code of the result text.
// message (QZ_MESSAGE_TEXT_SIZE bytes) may be null.
USER_API int AUTH_RegEx_Parse(const char* answer, int length, char* message);
USER_API int AUTH_Check_Parse(const char* answer, int length, char* message);
USER_API int AUTH_Reg_Parse(const char* answer, int length, char* message);
// The profile reader also answers 5 (no memory) when a field of the profile
// could not be read for want of memory (the profile is then left empty).
USER_API int AUTH_GetUsrInfo_Parse(const char* answer, int length, UserProfile* profile, char* message);
USER_API int QZ_UserDevice_Parse(const char* answer, int length, char* message);
// 33 when the answer is exactly "OK", else 32.
USER_API int AUTH_HeartBeatParse(const char* answer, int length);

enum AccountCode {
  ACCOUNT_USER_NOT_EXISTS = 10,
  ACCOUNT_USER_ALREADY_EXISTS = 11,
  ACCOUNT_BAD_AUTHORIZATION_CODE = 12,
  ACCOUNT_BAD_CREDENTIALS = 13,
  ACCOUNT_NAME_TAKEN = 14,
  ACCOUNT_HEARTBEAT_FAILED = 32,
  ACCOUNT_HEARTBEAT_OK = 33,
};

#ifdef __cplusplus
}
#endif
