// The user data module's state: created by USER_Init, destroyed by
// USER_Release. One caller thread, one call at a time (the engine's rule).
#pragma once

#include <memory>
#include <string>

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

}  // namespace user
