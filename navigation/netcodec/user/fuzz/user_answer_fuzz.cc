// The account-side answers from outside bytes: the first byte picks the
// reader, the rest is the answer; whatever a reader hands out is freed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "guidenet/user_account.h"
#include "guidenet/user_archive.h"
#include "guidenet/user_notice.h"
#include "guidenet/user_poi.h"
#include "guidenet/user_sns.h"

namespace {

// The type decides which record the parser fills, so the record passed must match it: friend
// details have their own, the other types share SnsResult.
void ReadSns(const std::string& answer, int type) {
  const int length = static_cast<int>(answer.size());
  if (type == SNS_FRIEND_DETAILS) {
    SnsFriendDetails details{};
    QZ_SNSParse(answer.c_str(), length, &details, nullptr, type);
    return;
  }
  // Zeroed so that the free calls find null pointers if the parser stops before filling anything.
  SnsResult result{};
  QZ_SNSParse(answer.c_str(), length, &result, nullptr, type);
  if (type == SNS_MESSAGES) Free_BrowMsg(&result);
  if (type == SNS_FRIEND_LIST) Free_FriendList(result.friends.items);
  if (type == SNS_FRIEND_SPACE) Free_FriendFav(&result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no byte to pick a reader with.
  if (size == 0) return 0;
  // The copy is null-terminated, as the readers take C strings. Zero bytes inside the input stay
  // and count towards the length.
  const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char* text = answer.c_str();
  const int length = static_cast<int>(answer.size());
  char message[QZ_MESSAGE_TEXT_SIZE];
  int count = 0;
  switch (data[0] % 12) {
    case 0:
      AUTH_Reg_Parse(text, length, message);
      AUTH_Check_Parse(text, length, message);
      AUTH_HeartBeatParse(text, length);
      break;
    case 1: {
      // The profile consists of fixed arrays, so nothing has to be freed.
      UserProfile profile{};
      AUTH_GetUsrInfo_Parse(text, length, &profile, message);
      break;
    }
    case 2: {
      PoiSearchResult result{};
      QZ_PoiSearch_Parse(text, length, &result, nullptr, message);
      QZ_Free_PoiResult(&result, nullptr);
      break;
    }
    case 3: {
      PoiDeepInfoEntry* entries = nullptr;
      char* collected = nullptr;
      QZ_PoiDeepInfoParse(text, length, &entries, &count, &collected, message);
      // The entries, their count and the collected text are freed together; the null and zero
      // starting values cover a parse that fails early.
      QZ_Free_PoiDeepInfo(entries, count, collected);
      // Also exercises the free call with nothing to release.
      QZ_Free_PoiResult(nullptr, nullptr);
      break;
    }
    case 4: {
      NotificationList list{};
      QZ_GetNoti_Parse(text, length, &list, message);
      QZ_Free_GetNoti(list.items);
      break;
    }
    case 5: {
      ReportedPosition* positions = nullptr;
      // Both readers get the same bytes and share count, so the positions are freed before the
      // second one overwrites it.
      QZ_Call_GetLocation_Parse(text, length, &count, &positions, message);
      QZ_Free_GetLocation(positions);
      CallCenterUser* users = nullptr;
      QZ_Call_GetUsrInfo_Parse(text, length, &count, &users, message);
      QZ_Free_GetUser(users);
      break;
    }
    case 6: {
      ArchSpaceItem* items = nullptr;
      // The reader expects exactly this many slots from its caller; the items are its own
      // allocation and are freed below.
      int32_t totals[ARCH_FOLDER_TOTALS] = {};
      Arch_MyspaceXml_Parse(text, length, &items, &count, totals, message);
      Arch_FreeMSITEMInfo(items);
      break;
    }
    case 7: {
      TipsResult tips{};
      QZ_Tips_Parse(text, length, &tips, message);
      QZ_Free_Tips(tips.tips);
      break;
    }
    default:
      // Remainders 8 to 11 arrive here and become types 1 to 4: a first byte of 23 leaves 11 and
      // so picks type 4.
      ReadSns(answer, data[0] % 12 - 7);  // types 1 to 4, and 0 (none)
      break;
  }
  return 0;
}
