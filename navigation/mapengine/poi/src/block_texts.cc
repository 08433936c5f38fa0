/*
 * Loads the number-coded texts of a block of entries into one shared buffer, units_, while runs_
 * keeps the start and length of each text in it. Lay must run first, since it sizes both; the
 * texts are then filled from disk through ReadRuns, or from the names held in memory. A text that
 * cannot be read gets length 0 but keeps its place, so entry k stays at runs_[k].
 */
#include "poi/block_texts.h"

#include <algorithm>

#include "poi/area_file.h"
#include "poi/search_cores.h"

namespace poi {

// Lengths 3, 0 and 2 give the runs (0,3), (3,0) and (3,2) and a buffer of 5 units.
template <typename Length>
void BlockTexts::Lay(size_t count, Length length) {
  runs_.clear();
  runs_.reserve(count);
  size_t end = 0;
  for (size_t k = 0; k < count; ++k) {
    const size_t n = length(k);
    runs_.emplace_back(end, n);
    end += n;
  }
  units_.resize(end);
}

void BlockTexts::ReadRuns(const DataFile& file, uint64_t at) {
  std::vector<uint16_t> numbers;
  if (ReadNumbers(file, at, units_.size(), &numbers)) {
    units_.swap(numbers);
    return;
  }
  // Damaged data: each run that is all there.
  for (auto& [start, length] : runs_) {
    // Starts count 16-bit units and the file counts bytes, hence the factor 2.
    if (length > 0 && ReadNumbers(file, at + 2 * static_cast<uint64_t>(start), length, &numbers))
      std::copy(numbers.begin(), numbers.end(), units_.begin() + static_cast<std::ptrdiff_t>(start));
    else
      length = 0;
  }
}

void BlockTexts::ReadNames(const AreaState& s, size_t firstEntry, size_t count) {
  const auto lengthOf = [&s, firstEntry](size_t k) {
    return static_cast<size_t>(PoiFlags(s.flagWords[firstEntry + k]).nameLength());
  };
  Lay(count, lengthOf);
  if (count == 0) return;
  const std::vector<size_t>& offsets = NameOffsets(s);
  if (s.names.empty()) {
    // Names that stay on disk.
    if (s.areaData && s.areaHead.nameOffset >= 0)
      ReadRuns(*s.areaData, static_cast<uint64_t>(s.areaHead.nameOffset) + offsets[firstEntry]);
    else
      for (auto& run : runs_) run.second = 0;
    return;
  }
  for (size_t k = 0; k < count; ++k) {
    auto& [start, length] = runs_[k];
    const size_t offset = offsets[firstEntry + k];
    // Comparing the offset first keeps the subtraction from wrapping below zero.
    if (offset > s.names.size() || 2 * length > s.names.size() - offset) {
      length = 0;
      continue;
    }
    for (size_t i = 0; i < length; ++i)
      units_[start + i] = static_cast<uint16_t>(s.names[offset + 2 * i] | s.names[offset + 2 * i + 1] << 8);
  }
}

void BlockTexts::ReadAddresses(const AreaState& s, const BlockDescriptor& b) {
  // A negative count is taken as an empty block.
  const size_t count = static_cast<size_t>(std::max(b.poiCount(), 0));
  Lay(count, [&s, &b](size_t k) {
    return static_cast<size_t>(PoiFlags(s.FlagOf(b.firstPoi() + static_cast<int32_t>(k))).addressLength());
  });
  if (b.addressOffset() >= 0 && s.areaData)
    ReadRuns(*s.areaData, static_cast<uint64_t>(b.addressOffset()));
  else
    for (auto& run : runs_) run.second = 0;
}

}  // namespace poi
