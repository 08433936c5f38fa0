// The names or addresses of one block's entries, end to end in room a
// search keeps from block to block, so that its scan reads and decodes
// them without an allocation per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "poi/area_state.h"

namespace poi {

class BlockTexts {
 public:
  // The names of the loaded entries [firstEntry, firstEntry + count): from
  // the names in memory, or read from the data file once for the block.
  void ReadNames(const AreaState& s, size_t firstEntry, size_t count);
  // The addresses of the loaded block's entries, read once for the block.
  void ReadAddresses(const AreaState& s, const BlockDescriptor& b);
  // Entry k of the block: its numbers, none when it has no text or its text
  // lies outside the data.
  const uint16_t* data(size_t k) const { return units_.data() + runs_[k].first; }
  size_t size(size_t k) const { return runs_[k].second; }

 private:
  // Starts the runs of the given lengths, end to end.
  template <typename Length>
  void Lay(size_t count, Length length);
  // Fills the runs from the file's numbers at an offset; a run that lies
  // past the file's end is left empty.
  void ReadRuns(const DataFile& file, uint64_t at);

  std::vector<uint16_t> units_;
  std::vector<std::pair<size_t, size_t>> runs_;  // (start in units_, length) by entry
};

}  // namespace poi
