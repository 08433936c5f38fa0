// The user account service: requests on "/ws/auth/..." (common parameters,
// signed where the service checks a signature) and the older "/auth/..."
// paths (short prefix), and the "auth" answers ("ats" for the device binding;
// the heartbeat answers in plain text).
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/user_account.h"
#include "user_rules.h"

namespace {

// Field limits, passed to the writers beside each value. Where a signed field has a limit here,
// user::Signature gets the same one as the parameter, so a change has to reach both.
constexpr int kUsernameMax = 30;
constexpr int kPasswordMax = 20;
constexpr int kNicknameMax = 100;
constexpr int kAddressMax = 512;
constexpr int kAddress2Max = 128;
// Shared by the birthday, the phones, the device id and the uid; changing it for one of them
// changes the others.
constexpr int kShortFieldMax = 20;
constexpr int kProfileShortMax = 10;
constexpr int kProfileFieldMax = 50;
constexpr int kRealnameMax = 100;
constexpr int kCityMax = 40;
constexpr int kDescriptionMax = 1024;
// Stands in for an empty channel when the name check is signed, and nowhere else.
constexpr const char kDefaultChannel[] = "quorvel_navigation";

// Looks at the first character only, so field must point to readable text and may not be null.
bool Empty(const char* field) { return field[0] == '\0'; }



// Writes into common.buffer and returns the length written, which the callers use as the offset of
// their first own parameter. Paths passed here end without '?', while those given to
// vas::StartRequest end with one.
size_t Common(const char* path, const QZCommonParam& common) {
  return static_cast<size_t>(QZ_CombineParamString(path, common));
}

constexpr user::ResultCode kRegExResults[] = {
    {"True", QZ_OK}, {"False", QZ_OTHER_RESULT}, {"NOLOGIN", QZ_NOLOGIN}, {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};
// This table has no plain success: an existing name and an unknown one each map to a code of their
// own.
constexpr user::ResultCode kCheckResults[] = {{"USER_ALREADY_EXISTS", ACCOUNT_USER_ALREADY_EXISTS},
                                              {"USER_NOT_EXISTS", ACCOUNT_USER_NOT_EXISTS},
                                              {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                              {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};
constexpr user::ResultCode kProfileResults[] = {{"True", QZ_OK}, {"NOLOGIN", QZ_NOLOGIN}};
// Success is spelled "true" in this answer and "True" in the profile answer, hence the separate
// tables.
constexpr user::ResultCode kDeviceResults[] = {{"true", QZ_OK}, {"NOLOGIN", QZ_NOLOGIN}};

// Reads an answer whose element is only `root`; the frame's code when it has
// none, else the code of its result text.
template <size_t N>
int ReadResult(const char* answer, int length, const char* root, char* message, const user::ResultCode (&table)[N]) {
  // The answer object owns the parsed tree, so the result text has to be mapped before it goes out
  // of scope.
  vas::Answer parsed(answer, length, root, message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  return user::MapResult(parsed.result(), table);
}

// Fills the record by matching each child's name. Unknown names are skipped, and a field the
// answer lacks keeps what the record held before, since nothing is cleared here.
void ReadProfile(PtxElement* profile, UserProfile* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(profile, &index)) {
    if (vas::Named(e, "id")) vas::Copied(e, record->id);
    else if (vas::Named(e, "username")) vas::Copied(e, record->username);
    else if (vas::Named(e, "pin")) vas::Copied(e, record->pin);
    else if (vas::Named(e, "uid")) vas::Copied(e, record->uid);
    else if (vas::Named(e, "car_phone")) vas::Copied(e, record->car_phone);
    else if (vas::Named(e, "mobile")) vas::Copied(e, record->mobile);
    else if (vas::Named(e, "email")) vas::Copied(e, record->email);
    else if (vas::Named(e, "gender")) vas::Copied(e, record->gender);
    else if (vas::Named(e, "birthday")) vas::Copied(e, record->birthday);
    else if (vas::Named(e, "realname")) vas::Gbk(e, record->realname);
    else if (vas::Named(e, "city")) vas::Gbk(e, record->city);
    else if (vas::Named(e, "description")) vas::Gbk(e, record->description);
  }
}

}  // namespace

extern "C" {

// The body is a function-try-block whose handler comes from EXPORT_GUARD, so a C caller meets a
// return value and not an exception. The value given there, 0, equals the answer for a missing
// field.
int QZ_Login_CombStr(LoginRequest request) try {
  char* out = request.buffer;
  // Checked before the first write, so a refused request leaves the buffer untouched.
  if (out == nullptr || Empty(request.username) || Empty(request.password)) return 0;
  size_t at = Common("/ws/auth/user-login/", user::CommonParam(request));
  at += user::Pair(out + at, "&username", request.username, kUsernameMax);
  at += user::Pair(out + at, "&password", request.password, kPasswordMax);
  // The signature covers the username, then the password; it goes last, after the parameters it
  // vouches for.
  at += user::Signature().Add(request.username, kUsernameMax).Add(request.password, kPasswordMax).AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_CheckUserName_CombStr(CheckUserNameRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || Empty(request.username)) return 0;
  size_t at = Common("/ws/auth/user-checkname/", user::CommonParam(request));
  at += user::Pair(out + at, "&username", request.username, kUsernameMax);
  // The channel is part of what is signed here, so an empty one is replaced by the default. The
  // device request below signs its channel field as it stands.
  const char* channel = Empty(request.common.channel) ? kDefaultChannel : request.common.channel;
  at += user::Signature()
            .Add(request.username, kUsernameMax)
            .Add(channel, sizeof request.common.channel)
            .AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Register_CombStr(RegisterRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || Empty(request.username) || Empty(request.password)) return 0;
  size_t at = Common("/ws/auth/user-register/", user::CommonParam(request));
  at += user::Pair(out + at, "&username", request.username, kUsernameMax);
  at += user::Pair(out + at, "&password", request.password, kPasswordMax);
  // Keys for user::Encoded are given without '&', while those for user::Pair and user::Number
  // bring their own.
  at += user::Encoded(out + at, "nickname", request.nickname, kNicknameMax);
  at += user::Number(out + at, "&gender", request.gender);
  at += user::Encoded(out + at, "address", request.address, kAddressMax);
  at += user::Pair(out + at, "&birthday", request.birthday, kShortFieldMax);
  // The service reads the one key three times.
  for (const char* phone : request.mobile) at += user::Pair(out + at, "&mobile1", phone, kShortFieldMax);
  // The second address goes out under the same key as the first, with the smaller limit of 128
  // instead of 512.
  at += user::Encoded(out + at, "address", request.address2, kAddress2Max);
  at += user::Encoded(out + at, "deviceid", request.deviceid, kShortFieldMax);
  // Only the username and password are signed; the optional fields above have no influence on the
  // signature.
  at += user::Signature().Add(request.username, kUsernameMax).Add(request.password, kPasswordMax).AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_UpdatePassword_CombStr(UpdatePasswordRequest request) try {
  char* out = request.buffer;
  // Both passwords are required. Unlike login and registration, this request adds no
  // user::Signature of its own.
  if (out == nullptr || Empty(request.oldpasswd) || Empty(request.newpasswd)) return 0;
  size_t at = Common("/ws/auth/user-updatepassword/", user::CommonParam(request));
  at += user::Pair(out + at, "&oldpasswd", request.oldpasswd, kPasswordMax);
  at += user::Pair(out + at, "&newpasswd", request.newpasswd, kPasswordMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_UpdatePin_CombStr(QZCommonParam common) try {
  if (common.buffer == nullptr) return 0;
  // The call writes the text and returns its length, which is the index where the terminator
  // belongs.
  common.buffer[Common("/auth/updatepin/", common)] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_UserDevice_CombStr(UserDeviceRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || Empty(request.deviceid)) return 0;
  size_t at = Common("/ws/auth/user-device/", user::CommonParam(request));
  at += user::Pair(out + at, "&deviceid", request.deviceid, kShortFieldMax);
  // Signed in this order: device id, then channel.
  at += user::Signature()
            .Add(request.deviceid, kShortFieldMax)
            .Add(request.common.channel, sizeof request.common.channel)
            .AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_UpdateProfile_CombStr(UpdateProfileRequest request) try {
  const UserProfile& profile = request.fields.profile;
  // Failure is -1 here, not the 0 of the other requests, because this one also takes a buffer
  // length.
  if (request.buffer == nullptr || request.bufferLength <= 0) return -1;
  user::FormWriter writer(request.buffer, request.bufferLength, ACCOUNT_REQUEST_MAX);
  // The common parameters are redirected to piece, the writer's own space, so nothing here writes
  // to request.buffer directly. The returned length tells the writer how much of piece to take.
  writer.Query([&](char* piece) {
    size_t at = Common("/ws/auth/user-updateprofile/", user::CommonParam(request.fields.common, piece));
    at += user::Pair(piece + at, "&gender", profile.gender, kProfileShortMax);
    at += user::Pair(piece + at, "&birthday", profile.birthday, kShortFieldMax);
    at += user::Pair(piece + at, "&uid", profile.uid, kShortFieldMax);
    at += user::Pair(piece + at, "&car_phone", profile.car_phone, kProfileFieldMax);
    at += user::Pair(piece + at, "&mobile", profile.mobile, kProfileFieldMax);
    at += user::Pair(piece + at, "&email", profile.email, kProfileFieldMax);
    return at;
  });
  // The free texts follow as form fields after the query. The profile's id, username and pin are
  // not sent at all.
  writer.Form("realname", profile.realname, kRealnameMax);
  writer.Form("city", profile.city, kCityMax);
  writer.Form("description", profile.description, kDescriptionMax);
  return writer.Finish();
} EXPORT_GUARD(-1)

int QZ_HeartBeatCombStr(QZCommonParam common) try {
  if (common.buffer == nullptr) return 0;
  // The heartbeat asks for the kFrom prefix part, where the profile and logout requests below take
  // the default prefix.
  const size_t at = vas::StartRequest(common.buffer, "/auth/heartbeat/?", common, vas::PrefixParts::kFrom);
  common.buffer[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_MyProfile_CombStr(QZCommonParam common) try {
  if (common.buffer == nullptr) return 0;
  common.buffer[vas::StartRequest(common.buffer, "/ws/auth/user-getprofile/?", common)] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Logout_CombStr(QZCommonParam common) try {
  if (common.buffer == nullptr) return 0;
  common.buffer[vas::StartRequest(common.buffer, "/ws/auth/user-logout/?", common)] = '\0';
  return 1;
} EXPORT_GUARD(0)

int AUTH_RegEx_Parse(const char* answer, int length, char* message) try {
  return ReadResult(answer, length, "auth", message, kRegExResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int AUTH_Check_Parse(const char* answer, int length, char* message) try {
  return ReadResult(answer, length, "auth", message, kCheckResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int AUTH_Reg_Parse(const char* answer, int length, char* message) try {
  // The message is read into a local text first because the result code depends on it even when
  // the caller passes a null message.
  char text[QZ_MESSAGE_TEXT_SIZE] = "";
  vas::Answer parsed(answer, length, "auth", text, vas::Rules::kSigned);
  // Copied before the status is looked at, so a failed answer hands out its message too. The whole
  // array is copied: message needs room for QZ_MESSAGE_TEXT_SIZE bytes.
  if (message != nullptr) std::memcpy(message, text, sizeof text);
  if (parsed.root() == nullptr) return parsed.status();
  if (std::strcmp(parsed.result(), "True") == 0) return QZ_OK;
  // Anything but "True" is told apart by the service's English sentences, first match first. A
  // sentence with other wording ends as QZ_OTHER_RESULT.
  if (user::Contains(text, "authorization code you entered is incorrect")) return ACCOUNT_BAD_AUTHORIZATION_CODE;
  if (user::Contains(text, "username is already taken")) return ACCOUNT_NAME_TAKEN;
  if (user::Contains(text, "username or password you entered is incorrect")) return ACCOUNT_BAD_CREDENTIALS;
  return QZ_OTHER_RESULT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int AUTH_GetUsrInfo_Parse(const char* answer, int length, UserProfile* profile, char* message) try {
  if (profile == nullptr) return QZ_NO_ANSWER;  // nothing to hand the profile through
  vas::Answer parsed(answer, length, "auth", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  const int status = user::MapResult(parsed.result(), kProfileResults);
  if (status != QZ_OK) return status;
  // Set up before the first field is read, so that ranOut() can answer for all of them.
  const qz::FieldMemoryWatch watch;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
    if (!vas::Named(e, "profile")) continue;
    ReadProfile(e, profile);
    // Only the first "profile" element counts.
    break;
  }
  // An answer without a "profile" element also ends here with QZ_OK and leaves the record
  // unchanged. When memory ran out the record is cleared, so the caller's earlier values are lost
  // as well.
  if (!watch.ranOut()) return QZ_OK;
  *profile = UserProfile{};  // a profile that lost a field for memory is none
  return QZ_NO_CONTENT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_UserDevice_Parse(const char* answer, int length, char* message) try {
  return ReadResult(answer, length, "ats", message, kDeviceResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int AUTH_HeartBeatParse(const char* answer, int length) try {
  // Exactly two bytes are accepted: "OK" with a line break has length 3 and fails. The text needs
  // no terminator, since only those two bytes are compared.
  if (answer == nullptr || length != 2 || std::memcmp(answer, "OK", 2) != 0) return ACCOUNT_HEARTBEAT_FAILED;
  return ACCOUNT_HEARTBEAT_OK;
} EXPORT_GUARD(ACCOUNT_HEARTBEAT_FAILED)

}  // extern "C"
