/*
 * Keeps several utterances' A-law bytes packed in one caller-owned block, with a header and an
 * entry table in front. Everything rests on one invariant: used entries come first in the table,
 * their data follows in the same order without gaps, and the used end is where the last one stops.
 * EvpAlawStoreCheck proves this for a block, and the calls that read, add or remove run it before
 * they touch an entry. Add and remove make all their refusals before the first write, so a failed
 * call leaves the block as it was.
 */
#include "voxprint/alaw_store.h"

#include <cstring>

#include "bytes/bytes.h"

namespace {

constexpr size_t kVersionAt = 4, kCountAt = 8, kTableAt = 12, kUsedEndAt = 16;
constexpr int32_t kFree = -1;

// Does no bounds check of its own; the caller must know that four bytes at `at` lie in the buffer.
uint32_t Word(const uint8_t* p, size_t at) {
  uint32_t v = 0;
  bytes::Reader(p + at, 4).u32le(&v);
  return v;
}

// Lowest byte first whatever the host's order: 0x20121231 is stored as 31 12 12 20.
void Put(uint8_t* p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// With the entry count as argument this is also where the data begins: EntryAt(2) is 32 + 2 * 16 =
// 64.
size_t EntryAt(int32_t entry) { return kEvpAlawHeaderSize + size_t{static_cast<uint32_t>(entry)} * kEvpAlawEntrySize; }

void PutEntry(uint8_t* store, int32_t entry, const EvpAlawEntry& e) {
  Put(store, EntryAt(entry), static_cast<uint32_t>(e.offset));
  Put(store, EntryAt(entry) + 4, static_cast<uint32_t>(e.length));
  Put(store, EntryAt(entry) + 8, static_cast<uint32_t>(e.index));
  Put(store, EntryAt(entry) + 12, 0);
}

EvpAlawEntry GetEntry(const uint8_t* store, int32_t entry) {
  return {static_cast<int32_t>(Word(store, EntryAt(entry))), static_cast<int32_t>(Word(store, EntryAt(entry) + 4)),
          static_cast<int32_t>(Word(store, EntryAt(entry) + 8))};
}

}  // namespace

// The 16 is the utterance's table entry. Three utterances with step 160, limit 100 and frame
// length 400 need (16000 + 400 + 16) * 3 + 32 = 49280 bytes.
int64_t EvpAlawStoreSize(int32_t count, int32_t step, int32_t frameLimit, int32_t frameLength) {
  return (int64_t{step} * frameLimit + frameLength + 16) * count + kEvpAlawHeaderSize;
}

int32_t EvpAlawStoreInit(uint8_t* store, size_t size, int32_t count) {
  // The sign test has to come before EntryAt, which reads the count as unsigned.
  if (!store || count < 0 || size < EntryAt(count) || count > (1 << 20)) return kVxBadArgument;
  std::memset(store, 0, EntryAt(count));
  Put(store, 0, kEvpAlawHeaderSize);
  Put(store, kVersionAt, kEvpAlawStoreVersion);
  Put(store, kCountAt, static_cast<uint32_t>(count));
  Put(store, kTableAt, kEvpAlawHeaderSize);
  // An empty store ends where its data would begin, which is what the check expects when no entry
  // is used.
  Put(store, kUsedEndAt, static_cast<uint32_t>(EntryAt(count)));
  for (int32_t e = 0; e < count; ++e) PutEntry(store, e, {0, 0, kFree});
  return kVxOk;
}

int32_t EvpAlawStoreCheck(const uint8_t* store, size_t size, int32_t* countOut) {
  if (!store || size < kEvpAlawHeaderSize) return kVxDamaged;
  // Tested ahead of the other fields, so a different version is reported as such and not as
  // damage.
  if (Word(store, kVersionAt) != kEvpAlawStoreVersion) return kVxBadNumber;
  const uint32_t count = Word(store, kCountAt), usedEnd = Word(store, kUsedEndAt);
  if (Word(store, 0) != kEvpAlawHeaderSize || Word(store, kTableAt) != kEvpAlawHeaderSize) return kVxDamaged;
  // Bounds the table before any entry is read. Dividing avoids a product that could wrap: 100
  // bytes leave room for (100 - 32) / 16 = 4 entries.
  if (count > (size - kEvpAlawHeaderSize) / kEvpAlawEntrySize) return kVxDamaged;
  const uint64_t dataStart = EntryAt(static_cast<int32_t>(count));
  if (usedEnd < dataStart || usedEnd > size) return kVxDamaged;
  // Used entries lie inside the data, in order; free entries follow them.
  uint64_t next = dataStart;
  bool freeSeen = false;
  for (uint32_t e = 0; e < count; ++e) {
    const EvpAlawEntry entry = GetEntry(store, static_cast<int32_t>(e));
    if (entry.index == kFree) {
      freeSeen = true;
      continue;
    }
    // Read as unsigned into 64 bits, so a negative length becomes a huge one that fails the end
    // test, and the sum cannot wrap.
    const uint64_t offset = static_cast<uint32_t>(entry.offset), length = static_cast<uint32_t>(entry.length);
    // With two entries of 100 and 50 bytes the offsets must be 64 and 164, and the used end 214.
    if (freeSeen || entry.index < 0 || offset != next || offset + length > usedEnd) return kVxDamaged;
    next = offset + length;
  }
  if (next != usedEnd) return kVxDamaged;
  if (countOut) *countOut = static_cast<int32_t>(count);
  return kVxOk;
}

// Checks the whole store on each call. A free entry is a valid answer, with index -1.
int32_t EvpAlawStoreEntry(const uint8_t* store, size_t size, int32_t entry, EvpAlawEntry* out) {
  int32_t count = 0;
  const int32_t code = EvpAlawStoreCheck(store, size, &count);
  if (code != kVxOk) return code;
  if (!out || entry < 0 || entry >= count) return kVxBadArgument;
  *out = GetEntry(store, entry);
  return kVxOk;
}

int32_t EvpAlawStoreUsedEnd(const uint8_t* store, size_t size) {
  if (EvpAlawStoreCheck(store, size, nullptr) != kVxOk) return -1;
  return static_cast<int32_t>(Word(store, kUsedEndAt));
}

int32_t EvpAlawStoreAdd(uint8_t* store, size_t size, int32_t index, const uint8_t* alaw, int32_t length) {
  int32_t count = 0;
  int32_t code = EvpAlawStoreCheck(store, size, &count);
  if (code != kVxOk) return code;
  if (index < 0 || length < 0 || (!alaw && length > 0)) return kVxBadArgument;
  const uint32_t usedEnd = Word(store, kUsedEndAt);
  // Summed in 64 bits so that a large length cannot wrap past the test.
  if (uint64_t{usedEnd} + static_cast<uint32_t>(length) > size) return kVxNoMemory;
  for (int32_t e = 0; e < count; ++e) {
    // Free entries follow the used ones, so the first free one keeps table order equal to data
    // order.
    if (GetEntry(store, e).index != kFree) continue;
    if (length) std::memcpy(store + usedEnd, alaw, static_cast<size_t>(length));
    PutEntry(store, e, {static_cast<int32_t>(usedEnd), length, index});
    Put(store, kUsedEndAt, usedEnd + static_cast<uint32_t>(length));
    return kVxOk;
  }
  return kVxNoMemory;
}

int32_t EvpAlawStoreRemove(uint8_t* store, size_t size, int32_t index) {
  int32_t count = 0;
  const int32_t code = EvpAlawStoreCheck(store, size, &count);
  if (code != kVxOk) return code;
  int32_t found = -1;
  // Free entries carry -1, so that index must not match. If an index was added twice, the first
  // one goes.
  for (int32_t e = 0; e < count && found < 0; ++e)
    if (GetEntry(store, e).index == index && index != kFree) found = e;
  if (found < 0) return kVxBadArgument;
  const EvpAlawEntry gone = GetEntry(store, found);
  const uint32_t usedEnd = Word(store, kUsedEndAt);
  const uint32_t tail = static_cast<uint32_t>(gone.offset + gone.length);
  // Source and target may overlap, hence memmove. With 100, 50 and 30 bytes at 80, 180 and 230,
  // removing the second moves 30 bytes from 230 to 180.
  std::memmove(store + gone.offset, store + tail, usedEnd - tail);
  for (int32_t e = found; e + 1 < count; ++e) {
    EvpAlawEntry later = GetEntry(store, e + 1);
    // Offsets shrink by the removed length, here 230 - 50 = 180; free entries keep their 0.
    if (later.index != kFree) later.offset -= gone.length;
    PutEntry(store, e, later);
  }
  // Clears the duplicate the shift leaves in the last slot. When the last entry is the one
  // removed, the loop does nothing and this line alone frees it.
  PutEntry(store, count - 1, {0, 0, kFree});
  Put(store, kUsedEndAt, usedEnd - static_cast<uint32_t>(gone.length));
  return kVxOk;
}
