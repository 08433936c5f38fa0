// The social services: requests on "/sns/..." (short prefix) and the "sns"
// (or "auth") answers: messages, friend list, friend details, friend space.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/user_sns.h"
#include "user_rules.h"

namespace {

constexpr int kSnsIdMax = 10;
constexpr int kLongMax = 256;
constexpr int kFriendInfoMax = 30;
constexpr size_t kStatusDigits = 3;
constexpr int kMaxCommand = 5;


// Chains two writers: the second starts where the first ended, and the returned sum lets the
// caller move its own offset past both.
size_t Pages(char* output, int32_t pagesize, int32_t pagenum) {
  const size_t at = vas::PositiveNumber(output, "&pagesize", pagesize);
  return at + vas::PositiveNumber(output + at, "&pagenum", pagenum);
}


// QZ_SendMsg_Parse searches this table with -1 as the fallback, so a text missing here can still
// be tested for NOTFOUND.
constexpr user::ResultCode kSnsSendResults[] = {{"OK", QZ_OK},
                                             {"NOLOGIN", QZ_NOLOGIN},
                                             {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                             {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                             {"USER_NOTEXIST", SNS_USER_NOTEXIST},
                                             {"DONOTHING", SNS_DONOTHING}};
// OK has no entry because QZ_SNSParse compares it before it uses the table.
constexpr user::ResultCode kSnsReadResults[] = {
    {"NOLOGIN", QZ_NOLOGIN}, {"PARAMS_ERROR", QZ_PARAMS_ERROR}, {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};

// Elements are matched by name in whatever order they arrive. An absent one leaves its field as it
// was; for friend details that is whatever the caller's record held.
void ReadLocation(PtxElement* location, SnsLocation* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(location, &index)) {
    if (vas::Named(e, "longitude")) record->longitude = vas::Degrees(e);
    else if (vas::Named(e, "latitude")) record->latitude = vas::Degrees(e);
    else if (vas::Named(e, "last_update")) vas::Gbk(e, record->last_update);
  }
}

// subject and body are separately allocated strings that the record owns, so Free_BrowMsg has to
// release them before the array goes. A message without one of them keeps the null pointer of the
// zeroed array.
void ReadMessage(PtxElement* item, SnsMessage* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "msg_id")) vas::Copied(e, record->msg_id);
    else if (vas::Named(e, "from")) vas::Gbk(e, record->from);
    else if (vas::Named(e, "to")) vas::Gbk(e, record->to);
    else if (vas::Named(e, "last_update")) vas::Gbk(e, record->last_update);
    else if (vas::Named(e, "subject")) vas::Own(&record->subject, vas::OwnedGbk(e));
    else if (vas::Named(e, "body")) vas::Own(&record->body, vas::OwnedGbk(e));
    else if (vas::Named(e, "status")) record->status = vas::DecimalInt(e, 0);
    else if (vas::Named(e, "type")) record->type = vas::DecimalInt(e, 0);
  }
}

// No field here is a separately owned string, unlike in ReadMessage, which is why Free_FriendList
// only has to free the array.
void ReadFriend(PtxElement* item, SnsFriend* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "friend_id")) vas::Copied(e, record->friend_id);
    else if (vas::Named(e, "name")) vas::Gbk(e, record->name);
    else if (vas::Named(e, "description")) vas::Gbk(e, record->description);
    else if (vas::Named(e, "last_update")) vas::Gbk(e, record->last_update);
    else if (vas::Named(e, "status")) record->status = static_cast<int16_t>(vas::DecimalInt(e, 0, kStatusDigits));
    else if (vas::Named(e, "location")) ReadLocation(e, &record->location);
  }
}

// Writes straight into the caller's record instead of a new array, so fields absent from the
// answer keep their earlier values.
void ReadDetails(PtxElement* item, SnsFriendDetails* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "username")) vas::Copied(e, record->username);
    else if (vas::Named(e, "mobile")) vas::Copied(e, record->mobile);
    else if (vas::Named(e, "email")) vas::Copied(e, record->email);
    else if (vas::Named(e, "realname")) vas::Gbk(e, record->realname);
    else if (vas::Named(e, "last_update")) vas::Gbk(e, record->last_update);
    else if (vas::Named(e, "location")) ReadLocation(e, &record->location);
  }
}

void ReadSharedItem(PtxElement* item, SnsSharedItem* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    // The place fields are tried first and use up the element; only names that ReadPlaceField does
    // not know reach the checks below.
    if (user::ReadPlaceField(e, &record->place)) continue;
    if (vas::Named(e, "record_id")) vas::Copied(e, record->record_id);
    else if (vas::Named(e, "maker")) vas::Copied(e, record->maker);
    else if (vas::Named(e, "last_update")) vas::Gbk(e, record->last_update);
  }
}

// Counts child elements of any name with the same walk that later fills the records, so the array
// size and the number of records written agree. nodeCount would not do, because attributes are
// nodes too.
int CountElements(PtxElement* element) {
  int count = 0;
  int index = 0;
  while (PtxEnumElements(element, &index) != nullptr) ++count;
  return count;
}

// The box of a messages child: 2 "inbox", 1 "outbox", 0 other.
int Box(PtxElement* e) { return vas::Named(e, "inbox") ? 2 : vas::Named(e, "outbox") ? 1 : 0; }

// Messages of the inbox and outbox in document order; the walk ends after
// the outbox. false without memory.
bool ReadMessages(PtxElement* root, SnsResult* result) {
  // The first pass only counts, so that one array can hold both boxes. An inbox of 2 followed by
  // an outbox of 3 gives total 5; the second pass then fills entries 0 to 1 from the inbox and 2
  // to 4 from the outbox.
  int total = 0;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    const int box = Box(e);
    if (box != 0) total += CountElements(e);
    // Both passes have to stop at the outbox. If only this one did, an inbox after it would go
    // uncounted and the second pass would write past the array.
    if (box == 1) break;
  }
  SnsMessage* messages = nullptr;
  if (total > 0) {
    messages = static_cast<SnsMessage*>(qznet_calloc(static_cast<size_t>(total), sizeof(SnsMessage)));
    if (messages == nullptr) return false;
  }
  int filled = 0;
  index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    const int box = Box(e);
    if (box == 0) continue;
    int32_t& boxTotal = box == 2 ? result->messages.inboxTotal : result->messages.outboxTotal;
    // The present total is passed as the fallback, so a missing attribute leaves it unchanged.
    boxTotal = user::AttributeNumber(e, "total", boxTotal);
    int child = 0;
    while (PtxElement* item = PtxEnumElements(e, &child)) {
      messages[filled].box = box;
      ReadMessage(item, &messages[filled++]);
    }
    if (box == 1) break;
  }
  // An answer without messages stores count 0 and a null array, which is still a successful read.
  result->messages.count = filled;
  result->messages.items = messages;
  return true;
}

// The walk ends at the first "friends" element, so a "total" is picked up only when it comes
// earlier. Without a "friends" element the record keeps the caller's list, a case that Drop
// recognises by the unchanged pointer.
bool ReadFriends(PtxElement* root, SnsResult* result) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    if (vas::Named(e, "total")) {
      result->friends.total = user::CountOf(e);
    } else if (vas::Named(e, "friends")) {
      SnsFriend* friends = nullptr;
      int filled = 0;
      if (e->nodeCount > 0) {
        friends = static_cast<SnsFriend*>(vas::ListArray(e, sizeof(SnsFriend)));
        if (friends == nullptr) return false;
        int child = 0;
        while (PtxElement* item = PtxEnumElements(e, &child)) ReadFriend(item, &friends[filled++]);
      }
      // The count is the number of records filled, not nodeCount, which includes attributes.
      result->friends.count = filled;
      result->friends.items = friends;
      break;
    }
  }
  return true;
}

// The folder number of a friend-space child (1..4 in the folder order), 0 for other names.
int SpaceFolder(PtxElement* e) {
  constexpr const char* kFolders[] = {"display", "destination", "dynamicparking", "routing"};
  for (int i = 0; i < 4; ++i) {
    if (vas::Named(e, kFolders[i])) return i + 1;
  }
  return 0;
}

// Uses the same count-then-fill passes as ReadMessages but without an early stop, so the folders
// may stand anywhere among the root's children. With 2 items under "destination" and 1 under
// "routing", total is 3, the records carry folders 2, 2 and 4, and the folder totals go to
// totals[1] and totals[3].
bool ReadSpace(PtxElement* root, SnsResult* result) {
  int total = 0;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    if (SpaceFolder(e) != 0) total += CountElements(e);
  }
  SnsSharedItem* items = nullptr;
  if (total > 0) {
    items = static_cast<SnsSharedItem*>(qznet_calloc(static_cast<size_t>(total), sizeof(SnsSharedItem)));
    if (items == nullptr) return false;
  }
  int filled = 0;
  index = 0;
  while (PtxElement* e = PtxEnumElements(root, &index)) {
    const int folder = SpaceFolder(e);
    // Must be skipped in both passes; it also keeps folder - 1 from indexing before the start of
    // totals.
    if (folder == 0) continue;
    result->space.totals[folder - 1] = user::AttributeNumber(e, "total", result->space.totals[folder - 1]);
    int child = 0;
    while (PtxElement* item = PtxEnumElements(e, &child)) {
      items[filled].folder = folder;
      ReadSharedItem(item, &items[filled++]);
    }
  }
  result->space.count = filled;
  result->space.items = items;
  return true;
}

// Frees what a read of that kind put into the record (it holds none then); a
// friend list still `callersFriends` is the caller's, not the answer's.
void Drop(int type, void* record, const SnsFriend* callersFriends) {
  // For SNS_FRIEND_DETAILS the record is an SnsFriendDetails, so this pointer must not be used in
  // that case.
  auto* result = static_cast<SnsResult*>(record);
  switch (type) {
    case SNS_MESSAGES:
      // Free_BrowMsg needs count to find the strings of each message, so count is cleared only
      // afterwards.
      Free_BrowMsg(result);
      result->messages.count = 0;
      break;
    case SNS_FRIEND_LIST:
      // An unchanged pointer means that the answer brought no new list; freeing it would take away
      // an array the caller still owns.
      if (result->friends.items == callersFriends) break;
      Free_FriendList(result->friends.items);
      result->friends.items = nullptr;
      result->friends.count = 0;
      break;
    case SNS_FRIEND_SPACE:
      Free_FriendFav(result);
      result->space.count = 0;
      break;
    case SNS_FRIEND_DETAILS: *static_cast<SnsFriendDetails*>(record) = SnsFriendDetails{}; break;
    default: break;
  }
}

}  // namespace

extern "C" {

// The builders that return 1 or 0 share this shape: every check comes before StartRequest, so a
// refused request writes nothing. at is the running length, and each piece starts at out + at. The
// caller's buffer needs room for the whole text, since the writers are given only limits on the
// values.
int QZ_FriendList_CombStr(FriendListRequest request) try {
  char* out = request.buffer;
  if (out == nullptr) return 0;
  size_t at = vas::StartRequest(out, "/sns/myfriends/?", user::CommonParam(request));
  at += Pages(out + at, request.pagesize, request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_MyFriendInfo_CombStr(FriendInfoRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.friend_id[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/sns/friend_info/?", user::CommonParam(request));
  at += user::Pair(out + at, "&friend_id", request.friend_id, kSnsIdMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_MyFriendSpace_CombStr(FriendSpaceRequest request) try {
  char* out = request.buffer;
  char folders[16];
  // FolderList both checks the flags and fills folders, so it has to succeed before folders is
  // used below. Flags 5 (1 and 4) become "1,4"; a set without a known flag refuses the request.
  if (out == nullptr || request.friend_id[0] == '\0' || !user::FolderList(request.folders, folders)) return 0;
  size_t at = vas::StartRequest(out, "/sns/friend_space/?", user::CommonParam(request));
  at += user::Pair(out + at, "&friend_id", request.friend_id, kSnsIdMax);
  at += user::Pair(out + at, "&type", folders, static_cast<int>(sizeof folders));
  at += Pages(out + at, request.pagesize, request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_DelFriend_CombStr(DelFriendRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.friend_name[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/sns/delete_friend/?", user::CommonParam(request));
  at += user::Pair(out + at, "&friend", request.friend_name, kLongMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_PoiToFriend_CombStr(PoiToFriendRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.friend_name[0] == '\0' || request.poi[0] == '\0' ||
      !user::OneOrTwo(request.poi_folder) || !user::OneOrTwo(request.type)) {
    return 0;
  }
  size_t at = vas::StartRequest(out, "/sns/sendpoi_to_friend/?", user::CommonParam(request));
  at += user::Pair(out + at, "&poi", request.poi, kLongMax);
  at += user::Pair(out + at, "&friend", request.friend_name, kLongMax);
  at += user::Number(out + at, "&poi_folder", request.poi_folder);
  at += user::Number(out + at, "&type", request.type);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_SetPublic_CombStr(SetPublicRequest request) try {
  char* out = request.buffer;
  // Takes a single flag, unlike the set in QZ_MyFriendSpace_CombStr: 8 is sent as type 3, while 3
  // or 16 gives 0 and the request is refused.
  const int folder = user::FolderNumber(request.folder);
  if (out == nullptr || request.record_id[0] == '\0' || !user::OneOrTwo(request.poi_folder) || request.source < 1 ||
      request.source > 3 || folder == 0) {
    return 0;
  }
  size_t at = vas::StartRequest(out, "/sns/sharing_myspace/?", user::CommonParam(request));
  at += user::Number(out + at, "&type", folder);
  at += user::Number(out + at, "&poi_folder", request.poi_folder);
  at += user::Number(out + at, "&source", request.source);
  at += user::Pair(out + at, "&record_id", request.record_id, kLongMax);
  // Any other is_public value leaves the parameter out; no opposite word is sent.
  if (request.is_public == 1) at += user::Pair(out + at, "&public", "True", user::kWordMax);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_BrowMsg_CombStr(BrowseMessagesRequest request) try {
  char* out = request.buffer;
  if (out == nullptr) return 0;
  // The request numbers the boxes the other way round from SnsMessage: 1 asks for the inbox here,
  // while ReadMessages marks inbox messages with 2. Any value besides 1 and 2, 0 included, asks
  // for "all".
  const char* box = request.box == 1 ? "inbox" : request.box == 2 ? "outbox" : "all";
  size_t at = vas::StartRequest(out, "/sns/browse_makingfriend_message/?", user::CommonParam(request));
  at += user::Pair(out + at, "&type", box, user::kWordMax);
  at += Pages(out + at, request.pagesize, request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_ProcMsg_CombStr(ProcessMessageRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.message[0] == '\0' || request.command < 1 || request.command > kMaxCommand) return 0;
  size_t at = vas::StartRequest(out, "/sns/process_makingfriend_message/?", user::CommonParam(request));
  at += user::Pair(out + at, "&message", request.message, kLongMax);
  at += user::Number(out + at, "&command", request.command);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_SendSite_CombStr(SendMessageRequest request) try {
  const SendMessageFields& fields = request.fields;
  // The return value differs from the builders above: 0 for a refused request, otherwise the text
  // length from Finish, or -1 when a piece was cut or bufferLength was not positive.
  if (request.buffer == nullptr || fields.friend_name[0] == '\0') return 0;
  user::FormWriter writer(request.buffer, request.bufferLength, SNS_REQUEST_MAX);
  // The query is built in the writer's scratch piece and copied from there, so it obeys the same
  // size limit as the form fields. Offsets in the lambda therefore count from piece, not from
  // request.buffer.
  writer.Query([&](char* piece) {
    size_t at = vas::WriteShortPrefix(piece, user::CommonParam(fields.common, request.buffer));
    at += user::Pair(piece + at, "&type", "1", user::kWordMax);
    return at + user::Pair(piece + at, "&friend", fields.friend_name, kLongMax);
  });
  writer.Form("subject", fields.subject, user::kSubjectMax);
  writer.Form("body", fields.body, user::kBodyMax);
  return writer.Finish();
} EXPORT_GUARD(0)

int QZ_SendM10d_CombStr(SendMessageRequest request) try {
  const SendMessageFields& fields = request.fields;
  if (request.buffer == nullptr || fields.friendinfo[0] == '\0') return 0;
  user::FormWriter writer(request.buffer, request.bufferLength, SNS_REQUEST_MAX);
  writer.Query([&](char* piece) { return vas::WriteShortPrefix(piece, user::CommonParam(fields.common, request.buffer)); });
  // friendinfo goes in as a form field after the query, where QZ_SendSite_CombStr puts its friend
  // name into the query itself.
  writer.Form("friendinfo", fields.friendinfo, kFriendInfoMax);
  writer.Form("subject", fields.subject, user::kSubjectMax);
  writer.Form("body", fields.body, user::kBodyMax);
  return writer.Finish();
} EXPORT_GUARD(0)

int QZ_SendMsg_Parse(const char* answer, int length, char* message) try {
  vas::Answer parsed(answer, length, "sns", message, vas::Rules::kSignedOrAuth);
  // Without a root there is no result text to map, so the status of the answer frame is the
  // outcome.
  if (parsed.root() == nullptr) return parsed.status();
  const int status = user::MapResult(parsed.result(), kSnsSendResults, -1);
  if (status != -1) return status;
  // Matches the word anywhere in the text, so a longer text that merely contains it counts too.
  // The exact table has already had its turn.
  if (user::Contains(parsed.result(), "NOTFOUND")) return SNS_NOTFOUND;
  return QZ_OTHER_RESULT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_SNSParse(const char* answer, int length, void* record, char* message, int type) try {
  // A kind that reads records with nothing to hand them through: answered
  // like no answer.
  if (record == nullptr && type >= SNS_MESSAGES && type <= SNS_FRIEND_SPACE) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "sns", message, vas::Rules::kSignedOrAuth);
  if (parsed.root() == nullptr) return parsed.status();
  // The readers have not run yet, so any result other than OK leaves the record's contents alone.
  // NOTFOUND may be tested ahead of the table here because no table entry contains that word.
  if (std::strcmp(parsed.result(), "OK") != 0) {
    if (user::Contains(parsed.result(), "NOTFOUND")) return SNS_NOTFOUND;
    return user::MapResult(parsed.result(), kSnsReadResults);
  }
  auto* result = static_cast<SnsResult*>(record);
  bool read = true;
  // Has to exist before the readers run. They return false only when the array cannot be
  // allocated; a single text field lost for lack of memory shows up through ranOut instead.
  const qz::FieldMemoryWatch watch;
  const SnsFriend* const callersFriends = type == SNS_FRIEND_LIST ? result->friends.items : nullptr;
  // A failed list answer leaves the record (its totals too) as the caller had it.
  const bool list = type == SNS_MESSAGES || type == SNS_FRIEND_LIST || type == SNS_FRIEND_SPACE;
  // Copied only for the list kinds, because a friend details record is a different type and must
  // not be read as an SnsResult. The copy holds the caller's array pointers, which the readers
  // overwrite without freeing, so putting it back restores them.
  const SnsResult callers = list ? *result : SnsResult{};
  switch (type) {
    case SNS_MESSAGES: read = ReadMessages(parsed.root(), result); break;
    case SNS_FRIEND_LIST: read = ReadFriends(parsed.root(), result); break;
    case SNS_FRIEND_SPACE: read = ReadSpace(parsed.root(), result); break;
    case SNS_FRIEND_DETAILS: {
      int index = 0;
      while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
        // Only the first "friend" element is read. Without one the record stays unchanged and the
        // answer still gives QZ_OK.
        if (!vas::Named(e, "friend")) continue;
        ReadDetails(e, static_cast<SnsFriendDetails*>(record));
        break;
      }
      break;
    }
    default: break;
  }
  // A record that lost a field for memory fails the answer: none handed out.
  if (read && watch.ranOut()) {
    // Has to run before the caller's copy is put back, since it needs the newly stored pointers to
    // free them.
    Drop(type, record, callersFriends);
    read = false;
  }
  // Friend details are not restored: after a lost field, Drop has left that record blank.
  if (!read && list) *result = callers;
  return read ? QZ_OK : QZ_NO_CONTENT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int Free_BrowMsg(SnsResult* result) try {
  if (result == nullptr) return 1;
  // count bounds the walk, so it must still be the value the read stored. The call clears items
  // but not count, and the test on items is what keeps a repeated call from walking a freed array.
  for (int i = 0; result->messages.items != nullptr && i < result->messages.count; ++i) {
    qznet_free(result->messages.items[i].subject);
    qznet_free(result->messages.items[i].body);
  }
  qznet_free(result->messages.items);
  result->messages.items = nullptr;
  return 1;
} EXPORT_GUARD(0)

int Free_FriendList(SnsFriend* friends) try {
  // The pointer comes by value, so the caller has to clear its own copy, as Drop does.
  qznet_free(friends);
  return 1;
} EXPORT_GUARD(0)

int Free_FriendFav(SnsResult* result) try {
  if (result == nullptr) return 1;
  // One call is enough because ReadSharedItem stores no separately owned strings. space.count
  // keeps its old value, so Drop resets it itself.
  qznet_free(result->space.items);
  result->space.items = nullptr;
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
