// Track navigation: guiding along the current loaded track instead of a
// planned route. Turns are found once at start; each update matches the
// current location to the track, measures the way to the next turn and to
// the end, decides whether the car left the track or drives against it, and
// gives GBK prompts.
//
// Headings are compared on the circle: 359 and 1 degree differ by 2, and the
// track's heading near the car is the circular mean of the segments leading
// to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_loc_records.h"
#include "navi/mek_user_records.h"
#include "user/tracks.h"

namespace user {

struct TrackTurn {
  int index;      // point index
  int direction;  // -1 left, +1 right
};

// The turns of a track's points (none for 6 points or fewer).
std::vector<TrackTurn> DetectTurns(const std::vector<TrackPoint>& points);
// Size of the difference of two headings in degrees on the circle, 0-180.
int HeadingDifference(int a, int b);

class TrackNavi {
 public:
  // direction 1 forward, anything else backward.
  int Start(int direction, Tracks* tracks);
  int Stop(Tracks* tracks);
  // One update at the location; fills out.
  int Update(const Tracks& tracks, const tagMEKLOCINFO& location, tagMEKTRACKNAVIINFO* out);
  const std::vector<TrackTurn>& turns() const { return turns_; }

 private:
  struct Counters {
    int offTrack = 0, offTrackPrompt = 0, wrongHeading = 0, wrongHeadingPrompt = 0, backOnTrack = 0;
    int growth = 0, restarts = 0, previousRemaining = 0;
  };
  void GoToStart(const TrackSlot& slot);
  int Match(const std::vector<TrackPoint>& points, int32_t x, int32_t y);
  int NextTurn(const std::vector<TrackPoint>& points, int distanceFromTrack);
  int AlongTrack(const std::vector<TrackPoint>& points) const;
  int TrackHeading(const std::vector<TrackPoint>& points) const;
  void TurnPrompt(int toTurn);
  void EndPrompt(int remaining);
  bool RestartTest(const TrackSlot& slot, int remaining, int along);
  void Deviation(const std::vector<TrackPoint>& points, int distanceFromTrack, int remaining);

  // The navigated track: its slot and the load that put it there. A slot
  // reused by another load no longer holds it, and the navigation ends.
  int slot_ = -1;
  uint64_t load_ = 0;
  bool forward_ = true;
  int matched_ = 0;
  int nextTurn_ = 0;
  int turnNumber_ = -1;
  std::vector<TrackTurn> turns_;
  int samples_ = 0;
  int heading_ = 0;  // of the latest sample
  Counters counters_;
  bool arrived_ = false;
  bool endPrompted_[5] = {};
  bool turnPrompted_[5] = {};
  tagMEKTRACKNAVIINFO result_{};
  std::string prompt_;
};

}  // namespace user
