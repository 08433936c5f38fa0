// The map mode, level and angle a frame drawn for a map view object takes
// for the time it draws: the software and the GL ES frames put them back the
// same way. One thread draws.
#pragma once

#include <stdint.h>

#include <optional>

#include "navi/mek_view_records.h"

namespace midcompose {

// Saves map mode, level and angle (parameters 0x400, 0x403, 0x401 and the
// view's copies) and puts them back when it ends.
class SavedView {
 public:
  SavedView();
  ~SavedView();
  SavedView(const SavedView&) = delete;
  SavedView& operator=(const SavedView&) = delete;
  // The object's map mode and level into the copies and the parameters.
  void Take(int32_t mapMode, int32_t level);

 private:
  int32_t mode_, level_, angle_, viewMode_, viewLevel_;
};

// A frame drawn for a map object takes its mode, level and angle into
// `saved` until that ends; without one the view's level copy is read from
// parameter 0x403.
void TakeFrameView(std::optional<SavedView>* saved, tagMEKMAPOBJECT* mapObject);

}  // namespace midcompose
