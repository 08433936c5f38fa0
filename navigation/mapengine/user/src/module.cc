// The module frame: state, start and stop, folders, parameters and the
// location copy.
#include "user/module.h"

#include <cstring>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "user/errors.h"
#include "user/params.h"
#include "user/user_bodies.h"
#include "user/user_files.h"

namespace user {
namespace {

// A null pointer means the module is not started. The parameters and the location live outside the
// state, so they survive USER_Release; USER_Init resets the parameters but keeps the location.
std::unique_ptr<ModuleState> g_state;
Params g_params;
tagMEKLOCINFO g_location{};

constexpr const char* kTrackFolderName = "trc";
constexpr const char* kAvoidFileName = "AvoidInfo.ai";
constexpr int kMaxCategoryCapacity = 200;
// The longest name the module appends to the user folder: "trc/" and a
// 199-byte track name.
constexpr size_t kLongestUserName = 4 + 199;

// Starts the track part: the "trc" folder, the recording state and the
// avoid areas, whose result it returns.
int StartTracks(ModuleState& s) {
  // The folder is made first, since both the tracks and the avoid file are placed in it.
  MakeUserFolder(s.folder, kTrackFolderName);
  s.trackFolder = s.folder + kTrackFolderName + s.separator;
  s.tracks.Start(s.folder, s.trackFolder);
  return s.avoid.Start({s.folder, std::string(kTrackFolderName) + '/' + kAvoidFileName});
}

// Loads the favourites and starts the track part; neither stops the other.
int Load(ModuleState& s) {
  const int favorites = s.favorites.Start(s.folder);
  const int tracks = StartTracks(s);
  // Equal results are passed on as they are; 1 and 0 give the mismatch error and 0.
  // Favorites::Start answers 1, so success depends on the avoid areas.
  if (favorites == tracks) return favorites;
  COMM_SetLastError(kErrLoadMismatch);
  return 0;
}

// The navi part is stopped first because it is handed the tracks, which must still be running at
// that point.
void Unload(ModuleState& s) {
  s.navi.Stop(&s.tracks);
  s.tracks.Stop();
  s.avoid.Stop();
  s.favorites.Stop();
}

}  // namespace

ModuleState* State() { return g_state.get(); }
Params& ModuleParams() { return g_params; }
tagMEKLOCINFO& CurrentLocation() { return g_location; }

}  // namespace user

using user::State;

int USER_Init(const char* userFolder) {
  return COMM_Guarded(user::kErrMemory, 0, [&] {
    user::g_state = std::make_unique<user::ModuleState>();
    user::g_params = user::Params{};
    user::ModuleState& s = *user::g_state;
    s.separator = COMM_GetPathSeparator(userFolder);
    // The null test must come before strlen. The folder length plus 203 bytes for the longest
    // appended name has to stay below kMekMaxPath.
    if (userFolder == nullptr || std::strlen(userFolder) + user::kLongestUserName >= kMekMaxPath) {
      COMM_SetLastError(user::kErrMissing);
      return 0;
    }
    // startFolder keeps the first folder, so that USER_SetFavoritePath can return to it when given
    // null.
    s.folder = s.startFolder = userFolder;
    return user::Load(s);
  });
}

// Answers 1 even if the module was not started. Favourites not yet saved are lost, since stopping
// writes nothing.
int USER_Release() {
  if (State() != nullptr) user::Unload(*State());
  user::g_state.reset();
  return 1;
}

int USER_SetFavoritePath(const char* folder) {
  user::ModuleState* s = State();
  if (s == nullptr) return 0;
  if (folder != nullptr && std::strlen(folder) + user::kLongestUserName >= kMekMaxPath) {
    COMM_SetLastError(user::kErrMissing);
    return 0;
  }
  return COMM_Guarded(user::kErrMemory, 0, [&] {
    // The copy is made before Unload, so memory running out here leaves the current folder loaded.
    const std::string next = folder != nullptr ? std::string(folder) : s->startFolder;
    user::Unload(*s);
    s->folder = next;
    return user::Load(*s);
  });
}

// 1 says only that the id is known: out-of-range numbers are ignored with the same answer.
// Parameters can be set before the start, but USER_Init puts back the defaults.
int USER_SetParam(uint32_t id, intptr_t value) {
  using namespace user;
  Params& p = g_params;
  switch (id) {
    case kParamDrawTracks:
      p.flags = value != 0 ? p.flags | kFlagDrawTracks : p.flags & ~kFlagDrawTracks;
      return 1;
    case kParamRecording:
      if (value != 0) {
        p.flags |= kFlagRecording;
      } else {
        p.flags &= ~kFlagRecording;
        // Clearing the flag also ends a running recording, if the module is started. The guard
        // keeps a memory error from reaching the caller.
        if (g_state) COMM_Guarded(kErrMemory, 0, [] { g_state->tracks.StopRecording(); return 1; });
      }
      return 1;
    case kParamSpacing:
      if (value >= 0 && value <= 2) p.spacingClass = static_cast<int8_t>(value);
      return 1;
    case kParamReserved:
      return 1;
    case kParamHistoryCapacity:
      if (value >= 1 && value <= kMaxCategoryCapacity) {
        p.historyCapacity = static_cast<uint16_t>(value);
        if (g_state) {
          COMM_Guarded(kErrMemory, 0, [&] {
            // Unlike the other categories, the history is resized at once, with its file
            // rewritten; the result is not passed on to the caller.
            return g_state->favorites.SetCapacity(static_cast<int32_t>(kHistoryCategory), static_cast<int32_t>(value));
          });
        }
      }
      return 1;
    case kParamCategoryCapacity:
      if (value >= 1 && value <= kMaxCategoryCapacity) {
        p.categoryCapacity = static_cast<uint16_t>(value);
        // Needs no guard, since this only assigns numbers.
        if (g_state) g_state->favorites.SetCategoryCapacity(p.categoryCapacity);
      }
      return 1;
    case kParamBackup:
      if (value == 0 || value == 1) p.backup = static_cast<int32_t>(value);
      return 1;
    case kParamFavoriteFilter:
      p.favoriteFilter = static_cast<uint16_t>(value);
      return 1;
    default:
      return 0;
  }
}

intptr_t USER_GetParam(uint32_t id) {
  using namespace user;
  const Params& p = g_params;
  switch (id) {
    // Answers the masked bit itself, so callers should test for nonzero rather than for 1.
    case kParamDrawTracks: return p.flags & kFlagDrawTracks;
    case kParamRecording: return p.flags & kFlagRecording;
    case kParamSpacing: return p.spacingClass;
    case kParamReserved: return p.reserved;
    case kParamHistoryCapacity: return p.historyCapacity;
    case kParamCategoryCapacity: return p.categoryCapacity;
    case kParamBackup: return p.backup;
    case kParamFavoriteFilter: return p.favoriteFilter;
    // 255 marks an unknown id, but the favourite filter can also hold 255, so the answer alone
    // does not prove an error.
    default: return 255;
  }
}

// Keeps a copy, so the caller's struct may go away afterwards. It works without a started module.
int USER_SetLocInfo(const tagMEKLOCINFO* location) {
  if (location == nullptr) return 0;
  user::g_location = *location;
  return 1;
}
