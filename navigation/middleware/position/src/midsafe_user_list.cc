// The user's safety points: the list handed to the host, and adding,
// editing, deleting and clearing them in the engine's user point file.
#include "midsafe_user_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "bytes/bytes.h"
#include "exportguard/export_guard.h"
#include "guidemid/midsafe.h"
#include "guidemid/midsys.h"
#include "guidemid/midtext_bounded.h"
#include "mapengine/mapengine_wrn.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

namespace midsafe {
namespace {

constexpr int32_t kEngineDone = 1;
constexpr int32_t kEngineReplaced = 2;
constexpr int32_t kReplacedResult = 8;
constexpr int32_t kNoPoints = 3;
constexpr int32_t kYearBase = 2000;
constexpr int32_t kEngineAllKinds = -1;
// The engine point's caller bytes: value, six time bytes, the name.
constexpr size_t kNameBytes = 50;

// record points into the storage of items, so items must not grow or shrink while the host holds
// the record.
struct UserList {
  std::vector<tagQUSERSAFEINFO> items;
  tagQUSERSAFEINFOLIST record{};
  bool handedOut = false;
};
UserList g_userList;

// This range bounds the kinds the host may ask for or clear; kMidSafeAllKinds is tested separately
// by the callers.
bool ValidKind(int32_t kind) { return kind >= 1 && kind <= 29; }

// Builds the engine's record for saving and deleting alike. The time written is the present local
// time; the date fields of info are not read.
tagMEKUSERSAFE ToEngine(const tagQUSERSAFEINFO& info) {
  MidDateTime now{};
  MidSys_GetLocalDateTime(&now);
  tagMEKUSERSAFE point{};
  // A name longer than the engine keeps is cut where a GBK character ends.
  const size_t nameLength = GbkFittingLength(info.name, strnlen(info.name, sizeof info.name), kNameBytes - 1);
  // The length leaves one of the 50 bytes free, so the stored name always ends in a zero.
  point.point.callerByte = static_cast<uint8_t>(nameLength);
  point.point.type = static_cast<int16_t>(info.kind);
  point.point.direction = info.secondShort;
  point.point.speedLimit = static_cast<uint16_t>(info.firstShort);
  point.point.x = info.x;
  point.point.y = info.y;
  bytes::Writer out;
  out.i32le(info.value);
  // One byte holds the years since 2000, because 2000 + 48 is 8 * 256: for 2024 the sum 2072
  // leaves 24, and FromEngine adds kYearBase back.
  out.u8(static_cast<uint8_t>(now.year + 48));
  for (uint8_t part : {now.month, now.day, now.hour, now.minute, now.second}) out.u8(part);
  out.bytes(info.name, nameLength);
  out.zeros(kNameBytes - nameLength);
  // The writer holds 4 + 6 + 50 = 60 bytes, and this copy takes the full size of callerData from
  // it. A change to one of the parts must keep that total and the order FromEngine reads.
  std::memcpy(point.point.callerData, out.data().data(), sizeof point.point.callerData);
  point.saveFlag = 1;
  return point;
}

// index is the place in the list being built, not the place in the engine's file.
tagQUSERSAFEINFO FromEngine(const tagMEKUSERSAFEPOINT& point, int32_t index) {
  tagQUSERSAFEINFO info{};
  info.index = index;
  info.kind = point.type;
  info.x = point.x;
  info.y = point.y;
  info.firstShort = static_cast<int16_t>(point.speedLimit);
  info.secondShort = point.direction;
  bytes::Reader in(point.callerData, sizeof point.callerData);
  uint8_t time[6] = {};
  const uint8_t* name = nullptr;
  in.i32le(&info.value);
  in.copy(time, sizeof time);
  in.bytes(kNameBytes, &name);
  info.year = static_cast<int16_t>(kYearBase + time[0]);
  info.month = static_cast<int8_t>(time[1]);
  info.day = static_cast<int8_t>(time[2]);
  info.hour = static_cast<int8_t>(time[3]);
  info.minute = static_cast<int8_t>(time[4]);
  info.second = static_cast<int8_t>(time[5]);
  const char* stored = reinterpret_cast<const char*>(name);
  // info was zeroed, so the bytes after the copied name already terminate it. The stored name may
  // fill all 50 bytes, hence the bounded length and the cut at a whole GBK character.
  std::memcpy(info.name, stored, GbkFittingLength(stored, strnlen(stored, kNameBytes), kNameBytes - 1));
  return info;
}

// Editing and deleting work on indexes, which mean something only after a list has been handed
// out.
bool HaveList() { return g_userList.handedOut; }

}  // namespace

// Ends the life of the record and items the host received, and makes HaveList false again.
void FreeUserList() { g_userList = UserList{}; }

}  // namespace midsafe

using midsafe::g_userList;

// Results follow one pattern in these exports: 0 for done, 1 for an argument refused before the
// engine is asked, -1 for an engine failure.
int QZMID_SetUserSafePath(const char* path, int value1, int value2) try {
  if (path == nullptr) return 1;
  return MEK_WRN_SetUserDataPath(path, value1, value2, 1) != 0 ? 0 : -1;
} EXPORT_GUARD(-1)

int QZMID_ClearUserSafeInfo(int kind) try {
  if (!midsafe::ValidKind(kind) && kind != kMidSafeAllKinds) return 1;
  int32_t remaining = 0;
  // The host's value for all kinds differs in meaning from the engine's, so it is translated
  // before the call.
  const int32_t engineKind = kind == kMidSafeAllKinds ? midsafe::kEngineAllKinds : kind;
  return MEK_WRN_ClearUserData(engineKind, &remaining) == midsafe::kEngineDone ? 0 : -1;
} EXPORT_GUARD(-1)

int QZMID_GetUserSafeInfoList(int kind, tagQUSERSAFEINFOLIST** list) try {
  if (list == nullptr || (!midsafe::ValidKind(kind) && kind != kMidSafeAllKinds)) return 1;
  // The old list goes first, so the host's earlier pointer is dead even if this call then fails,
  // and editing or deleting is refused until a list succeeds.
  midsafe::FreeUserList();
  int32_t count = 0;
  tagMEKUSERSAFEPOINT* points = nullptr;
  if (MEK_WRN_GetUserData(&count, &points, 1) != midsafe::kEngineDone) return -1;
  if (count <= 0 || points == nullptr) return midsafe::kNoPoints;
  for (int32_t i = 0; i < count; ++i) {
    if (kind != kMidSafeAllKinds && points[i].type != kind) continue;
    // Indexes run without gaps over the kept points: kinds 4, 1, 4 filtered by 4 give indexes 0
    // and 1.
    g_userList.items.push_back(midsafe::FromEngine(points[i], int32_t(g_userList.items.size())));
  }
  if (g_userList.items.empty()) return midsafe::kNoPoints;
  // Taken only after the loop, since push_back may move the storage that data() points to.
  g_userList.record = tagQUSERSAFEINFOLIST{int32_t(g_userList.items.size()), g_userList.items.data()};
  g_userList.handedOut = true;
  *list = &g_userList.record;
  return 0;
} EXPORT_GUARD(-1)

int QZMID_AddUserSafeInfo(const tagQUSERSAFEINFO* info) try {
  // The bounded strnlen also refuses a name that has no terminator within its field.
  if (info == nullptr || strnlen(info->name, sizeof info->name) >= size_t{kMidSafeNameLimit}) return 1;
  switch (MEK_WRN_SaveUserData(midsafe::ToEngine(*info))) {
    case midsafe::kEngineDone: return 0;
    // A replaced point counts as saved, but the host learns of it through result 8.
    case midsafe::kEngineReplaced: return midsafe::kReplacedResult;
    default: return -1;
  }
} EXPORT_GUARD(-1)

int QZMID_EditUserSafeInfo(const tagQUSERSAFEINFO* info) try {
  if (info == nullptr || !midsafe::HaveList()) return 1;
  for (const tagQUSERSAFEINFO& item : g_userList.items) {
    if (item.index != info->index) continue;
    // The listed item only confirms the index; what is saved is the host's own record. Any
    // non-zero engine result counts as success, including a replacement.
    return MEK_WRN_SaveUserData(midsafe::ToEngine(*info)) == 0 ? -1 : 0;
  }
  return 0;
} EXPORT_GUARD(-1)

int QZMID_DelUserSafeInfo(const int* indexes, int count) try {
  if (indexes == nullptr || count <= 0 || !midsafe::HaveList()) return 1;
  std::vector<int> order(indexes, indexes + count);
  // The caller's array is const, so a copy is sorted, highest first: 2, 5, 0 becomes 5, 2, 0.
  std::sort(order.begin(), order.end(), std::greater<int>());
  bool deleted = false;
  for (int index : order) {
    // Indexes outside the list are skipped and do not stop the others. The list itself is not
    // shortened, so the remaining indexes keep their meaning.
    if (index < 0 || index >= int(g_userList.items.size())) continue;
    if (MEK_WRN_DeleteUserData(midsafe::ToEngine(g_userList.items[size_t(index)])) == midsafe::kEngineDone) deleted = true;
  }
  // One deleted point is enough for 0; -1 means that none was deleted.
  return deleted ? 0 : -1;
} EXPORT_GUARD(-1)
