// The object mask: the nearest hill of the raw depth histogram big enough to
// be a subject, as both engines build it (see Profile.h). The histogram is
// trimmed by 1 % at both ends and smoothed; the walk then goes valley by
// valley from the near end (high index) toward the far end until the hill
// holds a plausible share of the scene.
#pragma once

#include <array>

#include "depthhist/Profile.h"

namespace depthhist {

using Bins = std::array<int, kBins>;
struct MaskWalk;

// Every bin clear. A flag table starts as a copy of this: one block copy,
// where a fill loop runs a comparison a bin (traced in the fuzz targets).
constexpr Bins ClearFlags() {
  Bins flags{};
  for (int& flag : flags) flag = kFlagClear;
  return flags;
}
inline constexpr Bins kClearFlags = ClearFlags();

// What differs between the engines around the walk.
class MaskHost {
 public:
  // Clears the engine's own analysis tables at the start of a walk.
  virtual void ResetOwnAnalysis() {}
  // The smoothed histogram, for an engine that keeps it.
  virtual void KeepSmoothed(const Bins& /*smooth*/) {}
  // Moves the hill's left index back over a hill climbed too far; called
  // outside macro mode, after the walk with at most one valley (`singleValley`)
  // or with more.
  virtual void Rollback(MaskWalk& walk, bool singleValley) = 0;
  // After the hill is chosen (and its mask made, unless it was too big).
  virtual void AfterMask(MaskWalk& walk) = 0;

 protected:
  ~MaskHost() = default;
};

// The state of one analysis: the histograms, the window [minIdx, maxIdx) and
// the first hill [left, maxIdx) with its sample count.
struct MaskWalk {
  MaskWalk(const Profile& profile, RangeState& state, MaskHost& host, bool noFaces);

  const Profile& p;
  RangeState& st;
  MaskHost& host;
  bool noFaces;  // the second last chance is taken only without faces
  Bins H{};
  Bins S{};
  Bins D{};
  Bins P = kClearFlags;
  Bins V = kClearFlags;
  int nPeaks = 0;
  int nValleys = 0;
  int minIdx = 0;
  int maxIdx = 0;
  int d = 0;
  int valid = 0;
  int left = 0;
  int size = 0;
  bool macro = false;
  double lower = 0.15;
  double upper = 0.4;

  float Pct(long long count) const { return Percent(count, valid); }
  int SumH(int from) const { return static_cast<int>(SumBins(H.data(), from, maxIdx - 1)); }
  int SumS(int from) const { return static_cast<int>(SumBins(S.data(), from, maxIdx - 1)); }
  // Highest valley strictly between minIdx and x, or `none`.
  int ValleyBelow(int x, int none = 0) const;

  // Clears the engine's range state and tables and notes macro mode.
  void Start();
  // The histogram and the trimmed window; false when the window is empty or
  // a sample is invalid under the profile.
  bool BuildHistogram(const uint8_t* raw, int w, int h, int* holes);
  void Smooth();
  // The counts and bounds of the analysed map, into the engine state.
  void Record(int w, int h, int holes);
  void SingleValleyHill();
  void ManyValleyHill();

 private:
  bool LongJump(int x) const;
  void FlagJump(int from, int to);
  void NoteLongJump(int x, int newSize);
  void Take(int x, int newSize) {
    left = x;
    size = newSize;
  }
  void SplitHill();
  void StepwiseExtension(int from);
  void MergeNextHills(bool afterExtension);
  void LastChance(bool second);
};

// The pixels of the hill [left, right) with depth, reduced to the largest
// shape, into the engine's object mask (made anew). False when the image
// cannot be made or a sample is invalid under the profile (the image stays).
bool MakeObjectMask(const Profile& p, RangeState& s, const uint8_t* raw, int w, int h, int left, int right);

// The whole analysis: 1 with the mask and the first hill's bounds and
// ratios in the engine state, 0 when the map gives none.
int CreateObjMaskByRawDepthHistogram(const Profile& p, RangeState& s, MaskHost& host, const uint8_t* raw, int w,
                                     int h, bool noFaces);

}  // namespace depthhist
