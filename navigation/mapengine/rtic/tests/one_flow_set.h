// A mode 2 data set of one TPEG flow (id 1) over one location reference
// with one segment, as MEK_SetTrafficEvent takes it.
#pragma once

#include "navi/mek_rtic_records.h"

namespace rtictest {

// The records point into each other: the set is built in place, never
// copied or moved, and allocates nothing (a test may refuse allocations
// while the module reads it).
struct OneFlowSet {
  OneFlowSet(const tagMEKTPEGLOCREF& location, const tagMEKTPEGSEGMENT& part) : ref(location), segment(part) {
    flow.flowId = 1;
    flow.locRef = refs;
    flow.segmentCount = 1;
    flow.segments = &segment;
    data.flows = &flow;
    data.flowCount = 1;
  }
  OneFlowSet(const OneFlowSet&) = delete;
  OneFlowSet& operator=(const OneFlowSet&) = delete;

  const tagMEKTPEGLOCREF ref;
  const tagMEKTPEGLOCREF* const refs[1] = {&ref};
  const tagMEKTPEGSEGMENT segment;
  tagMEKTPEGFLOW flow{};
  tagMEKTPEGDATA data{};
};

}  // namespace rtictest
