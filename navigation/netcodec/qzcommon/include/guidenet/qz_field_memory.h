// Tells a field read whole from one that ran out of memory: the field
// getters answer "no text" for both, and a record with a field lost that way
// is not the record the answer holds. Internal.
#pragma once

namespace qz {

// Marks a field read of the calling thread as having run out of memory.
void FieldRanOutOfMemory();

// Watches the calling thread's field reads from its making on.
class FieldMemoryWatch {
 public:
  FieldMemoryWatch();
  // Whether a field read since ran out of memory.
  bool ranOut() const;

 private:
  unsigned long start_;
};

}  // namespace qz
