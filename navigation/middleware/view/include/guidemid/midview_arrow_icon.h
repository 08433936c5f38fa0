// The one-way and route arrow icons the software and GL painters draw: one
// holder per arrow kind keeps the image of the day or night id last loaded
// and gives the icon up for good once a load fails. Inline: the holder is
// compiled into the painters, which link the icon loaders.
#pragma once

#include <stdint.h>

#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midview.h"

inline constexpr uint32_t kMidOneWayDayIcon = 0x04070001;
inline constexpr uint32_t kMidOneWayNightIcon = 0x04070004;
inline constexpr uint32_t kMidRouteArrowDayIcon = 0x04070002;
inline constexpr uint32_t kMidRouteArrowNightIcon = 0x04070005;
inline constexpr uint32_t kMidCarArrowDayIcon = 0x04070003;  // the world map's one-way arrows
inline constexpr uint32_t kMidCarArrowNightIcon = 0x04070006;

class MidViewArrowIcon {
 public:
  MidViewArrowIcon(uint32_t dayId, uint32_t nightId) : dayId_(dayId), nightId_(nightId) {}
  MidViewArrowIcon(const MidViewArrowIcon&) = delete;
  MidViewArrowIcon& operator=(const MidViewArrowIcon&) = delete;

  // 1 until a load has failed, then 0 until Reset.
  int32_t Usable() const { return usable_; }
  // The icon of the view's time of day, loaded when that id is not the one
  // held; null once a load has failed.
  const MidImage* Image() {
    if (usable_ != 1) return nullptr;
    const uint32_t id = MidView_IsNight() == 0 ? dayId_ : nightId_;
    if (heldId_ != int64_t(id)) {
      heldId_ = id;
      MidImg_Destroy(&image_);
      if (MidImg_LoadIconImage(&image_, id) == 0) {
        usable_ = 0;
        return nullptr;
      }
    }
    return &image_;
  }
  // Frees the image and makes the icon usable again.
  void Reset() {
    MidImg_Destroy(&image_);
    usable_ = 1;
    heldId_ = kNoIcon;
  }

 private:
  static constexpr int64_t kNoIcon = -1;

  uint32_t dayId_;
  uint32_t nightId_;
  int32_t usable_ = 1;
  int64_t heldId_ = kNoIcon;
  MidImage image_{};
};
