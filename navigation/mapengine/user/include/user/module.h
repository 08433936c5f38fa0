// The user data module's state: created by USER_Init, destroyed by
// USER_Release. One caller thread, one call at a time (the engine's rule).
#pragma once

#include <memory>
#include <string>

#include "comm/guarded.h"
#include "user/errors.h"

#include "user/avoid_areas.h"
#include "user/favorites.h"
#include "user/track_navi.h"
#include "user/tracks.h"

namespace user {

struct ModuleState {
  std::string folder;       // ends with the separator
  std::string startFolder;  // the folder given at start
  char separator = '/';
  std::string trackFolder;  // folder + "trc" + separator
  Favorites favorites;
  Tracks tracks;
  AvoidAreas avoid;
  TrackNavi navi;
};

// The started module's state, or null.
ModuleState* State();

// Runs a body over the started module's state; 0 while the module is not
// started, and 0 (last error: out of memory) when an allocation fails.
template <class Body>
int WithState(Body&& body) {
  ModuleState* s = State();
  if (s == nullptr) return 0;
  return COMM_Guarded(kErrMemory, 0, [&] { return body(*s); });
}

}  // namespace user
