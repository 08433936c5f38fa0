// The A-law store: the enrolment utterances' audio, one A-law byte per
// sample, kept in a block that becomes part of the speaker model.
//
// Layout (little-endian 32-bit words):
//   0  header size, 32          16  end of the used data
//   4  version 0x20121231       20  reserved, 12 bytes of 0
//   8  entry count
//  12  offset of the entry table, 32
//  32  entries of 16 bytes: data offset, length, utterance index (-1 free),
//      reserved 0
//  then the A-law bytes of the kept utterances, in entry order.
// Every offset and count read from a store is checked against its buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"

constexpr uint32_t kEvpAlawStoreVersion = 0x20121231;
constexpr int32_t kEvpAlawHeaderSize = 32;
constexpr int32_t kEvpAlawEntrySize = 16;

struct EvpAlawEntry {
  int32_t offset, length, index;
};

// Bytes a store of `count` utterances of up to frameLimit steps needs.
int64_t EvpAlawStoreSize(int32_t count, int32_t step, int32_t frameLimit, int32_t frameLength);
// A fresh store: header and `count` free entries. 3 when it does not fit.
int32_t EvpAlawStoreInit(uint8_t* store, size_t size, int32_t count);
// 8 for a store whose header, entries or data do not hold together inside
// `size`; 5 for a version other than kEvpAlawStoreVersion.
int32_t EvpAlawStoreCheck(const uint8_t* store, size_t size, int32_t* count);
int32_t EvpAlawStoreEntry(const uint8_t* store, size_t size, int32_t entry, EvpAlawEntry* out);
// The end of the used data, or -1 for a damaged store.
int32_t EvpAlawStoreUsedEnd(const uint8_t* store, size_t size);
// Appends `length` bytes as utterance `index` in the first free entry; 7 when
// no entry is free or the data does not fit.
int32_t EvpAlawStoreAdd(uint8_t* store, size_t size, int32_t index, const uint8_t* alaw, int32_t length);
// Removes the entry of utterance `index`: later data moves down, later
// entries move up and the last entry becomes free. 3 when there is none.
int32_t EvpAlawStoreRemove(uint8_t* store, size_t size, int32_t index);
