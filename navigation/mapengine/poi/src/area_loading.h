// Loading an area's data into the buffers of a state: the main index state
// and the user data state hold the same area fields (area data file, head,
// capacities, names, match flags, flag words, block descriptors, count
// block), so both load through these.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "poi/area_file.h"

namespace poi {

template <class State>
void ClearAreaBuffers(State& s) {
  s.names.clear();
  s.matchFlags.clear();
  s.flagWords.clear();
  s.blocks.clear();
  s.nameCapacity = s.poiCapacity = s.blockCapacity = 0;
  s.currentArea = 0;
}

struct AreaLimits {
  int32_t maxBlocks, maxPois, minNameBytes, maxNameBytes;
};

// Sizes (and clears) the area buffers to the state's capacities; false when
// a capacity lies outside the limits.
template <class State>
bool SizeAreaBuffers(State& s, const AreaLimits& l) {
  if (s.blockCapacity < 1 || s.blockCapacity > l.maxBlocks || s.poiCapacity < 1 || s.poiCapacity > l.maxPois ||
      s.nameCapacity < l.minNameBytes || s.nameCapacity > l.maxNameBytes)
    return false;
  s.names.assign(static_cast<size_t>(s.nameCapacity), 0);
  s.matchFlags.assign(static_cast<size_t>(s.poiCapacity), 0);
  s.flagWords.assign(static_cast<size_t>(s.poiCapacity), 0);
  s.blocks.assign(static_cast<size_t>(s.blockCapacity), BlockDescriptor{});
  return true;
}

// Loads a located area (s.locator): its head, block descriptors and flag
// words, and its names unless they stay on disk. alloc(s) sizes the buffers.
template <class State, class Alloc>
int LoadLocatedArea(State& s, int32_t code, bool namesOnDisk, Alloc alloc) {
  if (!ReadAreaHead(*s.areaData, static_cast<uint64_t>(s.locator.headOffset), &s.areaHead)) return 0;
  const AreaHead& h = s.areaHead;
  const int64_t nameLength = int64_t(h.nameEnd) - h.nameOffset;
  // A head with POIs in no block contradicts itself: damage of this city
  // alone, which fails it rather than closing the index as a block count
  // the buffers cannot take does.
  if (nameLength <= 0 || h.poiCount <= 0 || h.blockCount <= 0) return 0;
  // The block descriptors, the flag words and the names to load must lie in
  // the file before any buffer is sized to the counts the head claims.
  const uint64_t descriptors = static_cast<uint64_t>(s.locator.headOffset) + kAreaHeadBytes;
  const uint64_t flagWordsEnd = descriptors + kBlockDescriptorBytes * static_cast<uint64_t>(h.blockCount) +
                                sizeof(uint16_t) * static_cast<uint64_t>(h.poiCount);
  if (flagWordsEnd > s.areaData->size() || (!namesOnDisk && static_cast<uint64_t>(h.nameEnd) > s.areaData->size()))
    return 0;
  const int32_t nameCapacity = namesOnDisk ? 0 : static_cast<int32_t>(std::min<int64_t>(nameLength, INT32_MAX));
  if (nameCapacity != s.nameCapacity || h.blockCount != s.blockCapacity || h.poiCount != s.poiCapacity) {
    ClearAreaBuffers(s);
    s.nameCapacity = nameCapacity;
    s.blockCapacity = h.blockCount;
    s.poiCapacity = h.poiCount;
  }
  if (!alloc(s)) return 0;
  // Checked against the file's size above: these fail only on an I/O error.
  if (!ReadBlockDescriptors(*s.areaData, descriptors, static_cast<size_t>(h.blockCount), &s.blocks) ||
      !ReadFlagWords(*s.areaData, descriptors + kBlockDescriptorBytes * static_cast<uint64_t>(h.blockCount),
                     static_cast<size_t>(h.poiCount), &s.flagWords))
    return 0;
  if (s.nameCapacity >= nameLength &&
      !s.areaData->ReadAt(static_cast<uint64_t>(h.nameOffset), static_cast<size_t>(nameLength), &s.names))
    return 0;
  s.currentArea = code;
  return 1;
}

// Loads one block of the selected area: its descriptor into slot 0 (and a
// following block that continues it into slot 1), its head, flag words and
// names. Blocks larger than the block capacities of the count block fail.
template <class State, class Alloc>
int LoadOneBlock(State& s, const BlockDescriptor& d, const BlockDescriptor* next, int32_t maxNameBytes, Alloc alloc) {
  constexpr int32_t kBlockSlots = 24;
  if (d.poiCount() <= 0 || !s.areaData) return 0;
  const CountBlock& c = s.dict.counts;
  if (s.nameCapacity != c.blockNameCapacity || s.poiCapacity != c.blockPoiCapacity || s.blockCapacity != kBlockSlots) {
    const int32_t keep = s.currentArea;
    ClearAreaBuffers(s);
    s.currentArea = keep;
    s.nameCapacity = c.blockNameCapacity;
    s.poiCapacity = c.blockPoiCapacity;
    s.blockCapacity = kBlockSlots;
  }
  if (!alloc(s) || d.poiCount() > s.poiCapacity || d.firstPoi() < 0) return 0;
  s.blocks[0] = d;
  std::vector<uint16_t> flags;
  if (!ReadAreaHead(*s.areaData, static_cast<uint32_t>(d.headOffset()), &s.areaHead) ||
      !ReadFlagWords(*s.areaData,
                     static_cast<uint64_t>(static_cast<uint32_t>(s.areaHead.recordBase)) +
                         2u * static_cast<uint64_t>(d.firstPoi()),
                     static_cast<size_t>(d.poiCount()), &flags))
    return 0;
  std::copy(flags.begin(), flags.end(), s.flagWords.begin());
  int64_t end = s.areaHead.nameEnd;
  if (next && int64_t(next->firstPoi()) == int64_t(d.firstPoi()) + d.poiCount()) {
    s.blocks[1] = *next;
    end = next->nameOffset();
  }
  const int64_t nameBytes = end - d.nameOffset();
  if (nameBytes > 0 && nameBytes <= maxNameBytes && end - s.areaHead.nameOffset <= c.blockNameLimit) {
    std::vector<uint8_t> names;
    if (!s.areaData->ReadAt(static_cast<uint32_t>(d.nameOffset()), static_cast<size_t>(nameBytes), &names)) return 0;
    if (nameBytes > s.nameCapacity) {
      s.nameCapacity = static_cast<int32_t>(nameBytes);
      s.names.resize(static_cast<size_t>(nameBytes));
    }
    std::copy(names.begin(), names.end(), s.names.begin());
  }
  return 1;
}

}  // namespace poi
