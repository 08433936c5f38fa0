// Start, stop, parameters, versions and folders of the safety alert module.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "comm/guarded.h"
#include "comm/paths.h"
#include "modules/wrn.h"
#include "wrn/alert_text.h"
#include "wrn/wrn_state.h"

namespace wrn {
namespace {

constexpr const char* kModuleVersion = "V03.00.0221";
constexpr size_t kModuleVersionBytes = 12;
constexpr size_t kDataVersionBytes = 32;
constexpr size_t kFolderBytes = 256;
constexpr int32_t kMinDistance = 50;
constexpr int32_t kMaxDistance = 300;

bool Accepts(int32_t id, intptr_t value) {
  switch (id) {
    case kLanguageParam: return value >= 0 && value <= 2;
    case kRoundingParam: return value == 3 || value == 4;
    case kSpeedingParam: return value == 5 || value == 6;
    case kHazardParam: return value == 7 || value == 8;
    case kCameraDistanceParam:
    case kZoneDistanceParam:
    case kHazardDistanceParam: return value >= kMinDistance && value <= kMaxDistance;
    default: return false;
  }
}

// Keeps the folder as the caller gave it, cut to the folder field's size.
void SetFolder(UserBlock* user, const char* folder) {
  user->folder = folder == nullptr ? std::string() : std::string(folder, strnlen(folder, kFolderBytes - 1));
}

}  // namespace

WrnState& State() {
  static WrnState state;
  return state;
}

ownedpath::Place UserFilePlace(const UserBlock& user) { return {user.folder, "dspoi.pat"}; }

namespace {

// Whether a file of the user's stands as dspoi.pat: a regular file, whether
// or not it can be read (a link planted there is not the user's file).
bool UserFileStands(const UserBlock& user) {
  std::string name;
  const ownedpath::Fd folder = ownedpath::OpenParent(UserFilePlace(user), false, &name);
  struct stat st;
  return folder.ok() && fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int LoadUserPoints(UserBlock* user) {
  // Read whole before the block takes it: running out of memory half way
  // leaves the block's list as it was.
  std::vector<tagMEKUSERSAFEPOINT> points;
  std::vector<uint8_t> data;
  constexpr size_t kLargestFile = 4 + kMaxUserPoints * kUserPointBytes;
  const bool read = !user->folder.empty() && ownedpath::ReadStart(UserFilePlace(*user), kLargestFile, &data);
  if (!read && !user->folder.empty() && UserFileStands(*user)) return kUserFileUnreadable;
  const bool parsed = !read || ParseUserPoints(data.data(), data.size(), &points);
  user->points = parsed ? std::move(points) : std::vector<tagMEKUSERSAFEPOINT>();
  return parsed ? 1 : 0;
}

int32_t ToldDistance(int32_t metres, int32_t roundingParam) {
  return roundingParam == kRoundToFifty ? (metres + 25) / 50 * 50 : metres;
}

int32_t TextCode(int32_t limit, int32_t speed, int32_t speedingParam) {
  int32_t code = kMainText;
  if (limit != 0 && limit < speed) code |= kSpeedingText;
  if (speedingParam == kNoSpeedingPhrase) code &= ~kSpeedingText;
  return code;
}

}  // namespace wrn

using wrn::State;

int WRN_Init(const char* mapDataRoot, const char* userFolder) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    wrn::WrnState& s = State();
    s = wrn::WrnState{};
    auto user = std::make_unique<wrn::UserBlock>();
    wrn::SetFolder(user.get(), userFolder);
    // Only once loaded: a block whose load ran out of memory, or whose file
    // is there but cannot be read, stays off, so no save replaces the file.
    if (wrn::LoadUserPoints(user.get()) != wrn::kUserFileUnreadable) s.user = std::move(user);
    auto safety = std::make_unique<wrn::SafetyBlock>();
    std::string path;
    if (mapDataRoot != nullptr && COMM_BuildPath(&path, mapDataRoot, {"wrndata", "safedata.pat"}))
      safety->file = comm::DataFile::Open(path);
    if (safety->file == nullptr || !wrn::ReadDataVersion(*safety->file, &safety->version)) return 0;
    s.safety = std::move(safety);
    return 1;
  });
}

void WRN_Release() { State() = wrn::WrnState{}; }

int WRN_SetSystemParam(int32_t id, intptr_t value) {
  wrn::WrnState& s = State();
  if (!wrn::Accepts(id, value)) return 0;
  if (id < wrn::kSharedParams && s.user != nullptr) s.user->params[id] = int32_t(value);
  if (s.safety == nullptr) return 0;
  s.safety->params[id] = int32_t(value);
  return 1;
}

int32_t WRN_GetSystemParam(int32_t id) {
  const wrn::WrnState& s = State();
  if (s.safety == nullptr || id < 0 || id >= wrn::kSafetyParams) return -1;
  return s.safety->params[id];
}

int WRN_GetEVersion(char* moduleVersion, char* dataVersion) {
  if (moduleVersion != nullptr) std::snprintf(moduleVersion, wrn::kModuleVersionBytes, "%s", wrn::kModuleVersion);
  const wrn::WrnState& s = State();
  if (s.safety == nullptr) return moduleVersion != nullptr ? 1 : 0;
  if (dataVersion != nullptr) std::snprintf(dataVersion, wrn::kDataVersionBytes, "%s", s.safety->version.text);
  return 1;
}

int WRN_SetUserDataPath(const char* folder) {
  wrn::WrnState& s = State();
  constexpr int kRanOut = -1;
  const int loaded = COMM_Guarded(kNoMemoryCode, kRanOut, [&] {
    if (s.user == nullptr) s.user = std::make_unique<wrn::UserBlock>();
    if (s.safety != nullptr) std::copy(s.safety->params, s.safety->params + wrn::kSharedParams, s.user->params);
    wrn::SetFolder(s.user.get(), folder);
    return wrn::LoadUserPoints(s.user.get());
  });
  if (loaded != kRanOut && loaded != wrn::kUserFileUnreadable) return loaded;
  s.user.reset();  // the new folder's points could not be read: never saved over
  return 0;
}
