// Notifications ("/notification/..."), the call-center requests
// ("/archive/callcenter_...", "/auth/callcenter_query_user/") and feedback,
// with their answers ("notification" or "auth", "archive", "auth",
// "feedback").
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/user_notice.h"
#include "user_rules.h"

namespace {

// Length bounds handed over with the texts of the requests below. Some serve more than one field:
// kNoticeIdMax bounds the notice id and also the user_id of the call-center requests, and
// kLongIdMax bounds both parking_id and poi_id, so a change made for one field reaches the others.
constexpr int kNoticeIdMax = 10;
constexpr int kExpirationMax = 30;
constexpr int kNoticeDescriptionMax = 512;
constexpr int kLongIdMax = 256;
constexpr int kNumberMax = 50;
constexpr int kFeedbackTypeMax = 30;
constexpr int kTitleMax = 30;
constexpr int kDeviceIdMax = 20;
constexpr int kDeviceVersionMax = 30;
constexpr int kApplicationVersionMax = 50;
constexpr int kChannelMax = 100;


// The same result word can need different codes: NOTFOUND is NOTICE_NOTFOUND here but
// NOTICE_POSITION_NOTFOUND in kLocationResults. The tables have to stay separate to keep that
// difference.
constexpr user::ResultCode kNoticeResults[] = {{"OK", QZ_OK},
                                               {"NOLOGIN", QZ_NOLOGIN},
                                               {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                               {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                               {"NOTFOUND", NOTICE_NOTFOUND}};
// Covers a missing place as well as a missing parking, so QZ_Call_Send_Parse need not be told
// which of the two was sent.
constexpr user::ResultCode kCallSendResults[] = {{"OK", QZ_OK},
                                             {"USER_NOTEXIST", NOTICE_USER_NOTEXIST},
                                             {"POI_NOTEXIST", NOTICE_POI_NOTEXIST},
                                             {"PARKING_NOTEXIST", NOTICE_PARKING_NOTEXIST},
                                             {"NOLOGIN", QZ_NOLOGIN},
                                             {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                             {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};
constexpr user::ResultCode kLocationResults[] = {{"OK", QZ_OK},
                                                 {"USER_NOTEXIST", NOTICE_USER_NOTEXIST},
                                                 {"NOTFOUND", NOTICE_POSITION_NOTFOUND},
                                                 {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                                 {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                                 {"NOLOGIN", QZ_NOLOGIN}};
constexpr user::ResultCode kFeedbackResults[] = {
    {"OK", QZ_OK}, {"NOCONTENT", NOTICE_NOCONTENT}, {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};

// Takes the children of one item in whatever order they come. An unknown name is passed over, an
// absent element leaves its field as it was (zero in a record from ReadPacked), and a name that
// comes twice is read again into the same field.
void ReadNotification(PtxElement* item, Notification* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "notice_id")) vas::Copied(e, record->notice_id);
    else if (vas::Named(e, "expiration")) vas::Copied(e, record->expiration);
    else if (vas::Named(e, "cycle")) vas::Copied(e, record->cycle);
    else if (vas::Named(e, "create_time")) vas::Copied(e, record->create_time);
    else if (vas::Named(e, "last_update")) vas::Copied(e, record->last_update);
    else if (vas::Named(e, "subject")) vas::Gbk(e, record->subject);
    else if (vas::Named(e, "body")) vas::Gbk(e, record->body);
    else if (vas::Named(e, "description")) vas::Gbk(e, record->description);
    else if (vas::Named(e, "type")) record->type = user::CountOf(e);
    else if (vas::Named(e, "status")) record->status = user::CountOf(e);
    else if (vas::Named(e, "cycle_seconds")) record->cycle_seconds = user::CountOf(e);
  }
}

// Only the two coordinates go through vas::Degrees. The other fields, speed and accuracy among
// them, are taken by vas::Copied, with no number made of them here.
void ReadPosition(PtxElement* item, ReportedPosition* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "longitude")) record->longitude = vas::Degrees(e);
    else if (vas::Named(e, "latitude")) record->latitude = vas::Degrees(e);
    else if (vas::Named(e, "speed")) vas::Copied(e, record->speed);
    else if (vas::Named(e, "direct")) vas::Copied(e, record->direct);
    else if (vas::Named(e, "is_offset")) vas::Copied(e, record->is_offset);
    else if (vas::Named(e, "accuracy")) vas::Copied(e, record->accuracy);
    else if (vas::Named(e, "last_update")) vas::Copied(e, record->last_update);
  }
}

// Called by QZ_Call_GetUsrInfo_Parse directly and not through ReadPacked, because there the slot
// follows the entry's position in the list.
void ReadUser(PtxElement* item, CallCenterUser* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "id")) vas::Copied(e, record->id);
    else if (vas::Named(e, "username")) vas::Copied(e, record->username);
    else if (vas::Named(e, "uid")) vas::Copied(e, record->uid);
    else if (vas::Named(e, "car_phone")) vas::Copied(e, record->car_phone);
    else if (vas::Named(e, "mobile")) vas::Copied(e, record->mobile);
    else if (vas::Named(e, "realname")) vas::Gbk(e, record->realname);
  }
}

// One zeroed record per entry of the list, filled from its elements in order
// (packed); the number filled, -1 without memory for the array or a record's
// field.
template <typename Record, typename Read>
int ReadPacked(PtxElement* list, Record** records, Read read) {
  // The array has room for every entry of the list, while the loop below takes elements only, so
  // filled can end below the list's nodeCount but not above it. Both callers rule out an empty
  // list first, so null here means that memory ran out.
  auto* array = static_cast<Record*>(vas::ListArray(list, sizeof(Record)));
  if (array == nullptr) return -1;
  int filled = 0;
  int index = 0;
  const qz::FieldMemoryWatch watch;
  while (PtxElement* item = PtxEnumElements(list, &index)) read(item, &array[filled++]);
  // The read functions return nothing, so a field lost for memory shows only in the watch, which
  // has to exist before the first read. On failure *records has not been written yet and still
  // holds whatever the caller had there.
  if (watch.ranOut()) {
    qznet_free(array);
    return -1;
  }
  *records = array;
  return filled;
}

// Looks at direct children only and stops at the first match, so a second list of the same name is
// not read.
PtxElement* FirstChild(PtxElement* element, const char* name) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(element, &index)) {
    if (vas::Named(e, name)) return e;
  }
  return nullptr;
}

}  // namespace

extern "C" {

// Returns 1 with the request written, or 0 with the buffer untouched when there is no buffer or no
// id. Each writer returns the number of characters it added, `at` moves on by that much, and the
// terminator goes in last. The other requests here that fill the buffer without a FormWriter
// follow the same pattern.
int QZ_DelNoti_CombStr(NoticeDeleteRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.id[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/notification/delete/?", user::CommonParam(request));
  at += user::Pair(out + at, "&id", request.id, kNoticeIdMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_ClearNoti_CombStr(NoticeClearRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.type < 0) return 0;
  size_t at = vas::StartRequest(out, "/notification/clear/?", user::CommonParam(request));
  // Type 0 stands for every kind and is sent as the word "all"; type 3 is sent as the number 3.
  // Negative types were refused above, so only positive ones reach the second branch.
  if (request.type == 0) {
    at += user::Pair(out + at, "&type", "all", user::kWordMax);
  } else {
    at += user::Number(out + at, "&type", request.type);
  }
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_GetNoti_CombStr(NoticeListRequest request) try {
  char* out = request.buffer;
  // Unlike the clear request, this one has no form for all kinds: type 0 is refused along with the
  // negative ones.
  if (out == nullptr || request.type < 1) return 0;
  size_t at = vas::StartRequest(out, "/notification/get/?", user::CommonParam(request));
  at += user::Number(out + at, "&type", request.type);
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_SetNoti_CombStr(NoticeSetRequest request) try {
  const NoticeSetFields& fields = request.fields;
  if (request.buffer == nullptr || fields.type < 1) return 0;
  // The writer gathers query pieces and form fields, and the request is complete only after
  // Finish, whose value is returned as it is. The caller can therefore get 0 for refused fields,
  // -1 from the guard, or the result of Finish.
  user::FormWriter writer(request.buffer, request.bufferLength, NOTICE_REQUEST_MAX);
  writer.Query([&](char* piece) {
    // This piece opens with the common prefix, so it must be the first one given to the writer.
    // Offsets count from the start of the piece, not of the request buffer, and the lambda returns
    // the piece's length.
    size_t at = vas::WriteShortPrefix(piece, user::CommonParam(fields.common, request.buffer));
    at += user::Pair(piece + at, "&id", fields.id, kNoticeIdMax);
    at += user::Number(piece + at, "&type", fields.type);
    at += user::Pair(piece + at, "&expiration", fields.expiration, kExpirationMax);
    // Sent only when cycle is exactly 1; any other value leaves the parameter out instead of
    // sending a "False". The cycle_seconds parameter below does not depend on it.
    if (fields.cycle == 1) at += user::Pair(piece + at, "&cycle", "True", user::kWordMax);
    at += vas::PositiveNumber(piece + at, "&cycle_seconds", fields.cycle_seconds);
    return at;
  });
  writer.Form("subject", fields.subject, user::kSubjectMax);
  writer.Form("body", fields.body, user::kBodyMax);
  writer.Form("description", fields.description, kNoticeDescriptionMax);
  return writer.Finish();
} EXPORT_GUARD(-1)

int QZ_CallCenterLocationCombStr(CallCenterLocationRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.user_id[0] == '\0') return 0;
  // The four call-center requests ask for vas::PrefixParts::kOut, while the notification requests
  // leave that argument at its default.
  size_t at = vas::StartRequest(out, "/archive/callcenter_query_location/?", user::CommonParam(request), vas::PrefixParts::kOut);
  at += user::Pair(out + at, "&user_id", request.user_id, kNoticeIdMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_CallCenterParkCombStr(CallCenterParkRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.user_id[0] == '\0' || request.parking_id[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/archive/callcenter_send_dynparking_to_user/?", user::CommonParam(request),
                                vas::PrefixParts::kOut);
  at += user::Pair(out + at, "&user_id", request.user_id, kNoticeIdMax);
  at += user::Pair(out + at, "&parking_id", request.parking_id, kLongIdMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_CallCenterPoiCombStr(CallCenterPoiRequest request) try {
  char* out = request.buffer;
  // Settled before anything is written, so an unknown use_type leaves the buffer untouched. It
  // also means that the choice between "display" and "destination" further down has just two
  // cases: whatever is not CALL_CENTER_DISPLAY there is CALL_CENTER_DESTINATION. A third use needs
  // a change in both places.
  const bool knownUse = request.use_type == CALL_CENTER_DISPLAY || request.use_type == CALL_CENTER_DESTINATION;
  if (out == nullptr || request.user_id[0] == '\0' || request.poi_id[0] == '\0' || !knownUse) return 0;
  size_t at =
      vas::StartRequest(out, "/archive/callcenter_sendpoi_to_user/?", user::CommonParam(request), vas::PrefixParts::kOut);
  at += user::Pair(out + at, "&user_id", request.user_id, kNoticeIdMax);
  at += user::Pair(out + at, "&poi_id", request.poi_id, kLongIdMax);
  const char* use = request.use_type == CALL_CENTER_DISPLAY ? "display" : "destination";
  at += user::Pair(out + at, "&use_type", use, user::kWordMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_CallCenterAuthCombStr(CallCenterAuthRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.number[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/auth/callcenter_query_user/?", user::CommonParam(request), vas::PrefixParts::kOut);
  at += user::Pair(out + at, "&number", request.number, kNumberMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_Feedback_CombStr(FeedbackRequest request) try {
  const FeedbackFields& fields = request.fields;
  // The body is the one field a feedback cannot do without; an empty type, title or device field
  // does not refuse the request.
  if (request.buffer == nullptr || fields.body[0] == '\0') return 0;
  user::FormWriter writer(request.buffer, request.bufferLength, NOTICE_REQUEST_MAX);
  writer.Query([&](char* piece) {
    const size_t at = vas::WriteShortPrefix(piece, user::CommonParam(fields.common, request.buffer));
    return at + user::Pair(piece + at, "&type", fields.type, kFeedbackTypeMax);
  });
  writer.Form("title", fields.title, kTitleMax);
  writer.Form("body", fields.body, user::kBodyMax);
  // A second query piece, handed over after the form fields. It counts from zero again and carries
  // no prefix, since the first piece already has it.
  writer.Query([&](char* piece) {
    size_t at = user::Pair(piece, "&device_id", fields.device_id, kDeviceIdMax);
    at += user::Pair(piece + at, "&device_version", fields.device_version, kDeviceVersionMax);
    at += user::Pair(piece + at, "&application_version", fields.application_version, kApplicationVersionMax);
    // The key goes into the request letter for letter, so its spelling is part of the protocol and
    // not a local name.
    at += user::Pair(piece + at, "&promotion_channle", fields.promotion_channle, kChannelMax);
    return at;
  });
  return writer.Finish();
} EXPORT_GUARD(-1)

int QZ_NotiParse(const char* answer, int length, char* message) try {
  vas::Answer parsed(answer, length, "notification", message, vas::Rules::kSignedOrAuth);
  // A null root means there is nothing to read, and status() holds the code to return. The parsers
  // of this file make this check before they look at result(). Notification answers are opened
  // with kSignedOrAuth, the archive, auth and feedback ones with kSigned.
  if (parsed.root() == nullptr) return parsed.status();
  return user::MapResult(parsed.result(), kNoticeResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_GetNoti_Parse(const char* answer, int length, NotificationList* list, char* message) try {
  if (list == nullptr) return QZ_NO_ANSWER;  // nothing to hand the notifications through
  vas::Answer parsed(answer, length, "notification", message, vas::Rules::kSignedOrAuth);
  if (parsed.root() == nullptr) return parsed.status();
  // The -1 marks a result that is in no row of the table, which gives the code below a chance to
  // look at the word itself before it settles for QZ_OTHER_RESULT.
  const int status = user::MapResult(parsed.result(), kNoticeResults, -1);
  if (status == -1) {
    if (user::Contains(parsed.result(), "NOTFOUND")) return NOTICE_NOTFOUND;
    return QZ_OTHER_RESULT;
  }
  if (status != QZ_OK) return status;
  // A notification or the total lost for memory fails the answer: the record
  // is left as the caller had it.
  const NotificationList callers = *list;
  const qz::FieldMemoryWatch watch;
  bool whole = true;
  bool read = false;  // the items are this answer's
  int index = 0;
  while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
    if (vas::Named(e, "total")) {
      // The total is the number the answer states, while count below is the number of records
      // filled. For 40 notifications asked for in pages of 10, total is 40 and count is 10.
      list->total = user::CountOf(e);
    } else if (vas::Named(e, "list")) {
      // An empty or missing list leaves items and count as the caller passed them and still ends
      // in QZ_OK, so the caller has to set both to empty beforehand.
      if (e->nodeCount > 0) {
        const int filled = ReadPacked(e, &list->items, ReadNotification);
        whole = filled >= 0;
        read = whole;
        if (whole) list->count = filled;
      }
      // Reading ends with the first list. Going on to a second one would overwrite items and lose
      // the first array.
      break;
    }
  }
  // Two separate failures are checked: `whole` is false when ReadPacked failed, and the watch
  // tells of memory lost in this function's own reads, such as the total.
  if (whole && !watch.ranOut()) return QZ_OK;
  // Frees the items only if this answer supplied them. If ReadPacked failed, it has freed its own
  // array and list->items is still the caller's pointer, which must not be freed here. The free
  // has to come before the caller's record is put back, or the new array would be lost.
  if (read) QZ_Free_GetNoti(list->items);
  *list = callers;
  return QZ_NO_CONTENT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Call_Send_Parse(const char* answer, int length, char* message) try {
  vas::Answer parsed(answer, length, "archive", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  return user::MapResult(parsed.result(), kCallSendResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Call_GetLocation_Parse(const char* answer, int length, int* count, ReportedPosition** positions,
                              char* message) try {
  // Nothing to hand the records through: answered like no answer.
  if (count == nullptr || positions == nullptr) return QZ_NO_ANSWER;
  *count = 0;
  vas::Answer parsed(answer, length, "archive", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  const int status = user::MapResult(parsed.result(), kLocationResults);
  if (status != QZ_OK) return status;
  PtxElement* list = FirstChild(parsed.root(), "location_list");
  // A missing or empty list is a good answer without positions: the caller gets QZ_OK, a count of
  // 0 and *positions unchanged. It must go by the count, not by the pointer.
  if (list == nullptr || list->nodeCount == 0) return QZ_OK;
  const int filled = ReadPacked(list, positions, ReadPosition);
  if (filled < 0) return QZ_NO_CONTENT;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Call_GetUsrInfo_Parse(const char* answer, int length, int* count, CallCenterUser** users, char* message) try {
  // Nothing to hand the records through: answered like no answer.
  if (count == nullptr || users == nullptr) return QZ_NO_ANSWER;
  *count = 0;
  vas::Answer parsed(answer, length, "auth", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  // This answer has no result table. Only the exact word "True" is accepted; "true" in lower case
  // gives QZ_OTHER_RESULT.
  if (std::strcmp(parsed.result(), "True") != 0) return QZ_OTHER_RESULT;
  PtxElement* list = FirstChild(parsed.root(), "user_list");
  if (list == nullptr || list->nodeCount == 0) return QZ_OK;
  auto* array = static_cast<CallCenterUser*>(vas::ListArray(list, sizeof(CallCenterUser)));
  if (array == nullptr) return QZ_NO_CONTENT;
  // User i belongs to entry i; entries that are no element leave their slot
  // empty. A user that lost a field for memory fails the list.
  const qz::FieldMemoryWatch watch;
  // Walks the nodes by index so that slots and entries stay in step. With a user, a text node and
  // another user, the users land in slots 0 and 2, slot 1 stays empty and the count is 3;
  // ReadPacked would have given 2 records side by side.
  for (int i = 0; i < list->nodeCount; ++i) {
    if (list->nodes[i].kind == PTX_NODE_ELEMENT) ReadUser(static_cast<PtxElement*>(list->nodes[i].data), &array[i]);
  }
  // *users and *count are set only after this check, so on this return the count is still the 0
  // written at the start.
  if (watch.ranOut()) {
    qznet_free(array);
    return QZ_NO_CONTENT;
  }
  *users = array;
  *count = list->nodeCount;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FeedBack_Parse(const char* answer, int length, char* message) try {
  vas::Answer parsed(answer, length, "feedback", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  return user::MapResult(parsed.result(), kFeedbackResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_Free_GetNoti(Notification* items) try {
  // Releases the array from QZ_GetNoti_Parse as one block; the records are not freed singly. Only
  // the pointer's value arrives here, so the caller has to clear its own list->items and count.
  // The two functions below work alike for positions and users.
  qznet_free(items);
  return 1;
} EXPORT_GUARD(0)

int QZ_Free_GetLocation(ReportedPosition* positions) try {
  qznet_free(positions);
  return 1;
} EXPORT_GUARD(0)

int QZ_Free_GetUser(CallCenterUser* users) try {
  qznet_free(users);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
