// Test fixtures over the band thread hooks: one records the band tasks the
// threads are started with, one makes every start or join fail. Each
// restores pthread's own functions when it goes.
#pragma once

#include <vector>

#include "cvext/BandedCv.h"

namespace cvext::testing {

class RecordingBandThreads {
 public:
  RecordingBandThreads();
  ~RecordingBandThreads();
  RecordingBandThreads(const RecordingBandThreads&) = delete;
  RecordingBandThreads& operator=(const RecordingBandThreads&) = delete;

  // Copies of the tasks of every band thread started meanwhile, in order.
  std::vector<ResizeBandTask> ResizeBands() const;
  struct SmoothBand {
    SmoothBandTask task;  // its window pointers are gone once the call returned
    int windowRows;
  };
  std::vector<SmoothBand> SmoothBands() const;
};

class FailingBandThreads {
 public:
  enum Mode { kStart, kJoin };
  explicit FailingBandThreads(Mode mode);
  ~FailingBandThreads();
  FailingBandThreads(const FailingBandThreads&) = delete;
  FailingBandThreads& operator=(const FailingBandThreads&) = delete;

  // Starts (kStart) or joins (kJoin) that were made to fail.
  int Attempts() const;
};

}  // namespace cvext::testing
