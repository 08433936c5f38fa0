/*
 * Keeps a first-in, first-out queue of bytes in one heap block used as a ring. Input copies bytes
 * in at the write pointer, the reading calls copy them out from the read pointer, and Consume is
 * the single place where held bytes are given up. The heap must be set in the ring before
 * scDRInit, and the data calls return kVxWrongState until a buffer exists.
 */
#include "voxprint/data_ring.h"

#include <algorithm>
#include <cstring>

namespace {

bool Inside(const scDR* ring, const uint8_t* p) { return p >= ring->base && p < ring->base + ring->size; }

int32_t Distance(const scDR* ring, const uint8_t* from, const uint8_t* to) {
  const auto d = static_cast<int32_t>(to - from);
  // A position numerically below the start lies past the wrap: with size 10, from offset 8 to
  // offset 0 is -8 + 10 = 2 bytes. Equal pointers give 0, even in a full ring.
  return d < 0 ? d + ring->size : d;
}

uint8_t* Advance(const scDR* ring, uint8_t* p, int64_t n) {
  // Adding the size before the last remainder keeps the offset from going negative, so n may step
  // backwards: with size 10, offset 1 and n = -3 give (1 - 3 + 10) % 10 = 8.
  const int64_t at = (int64_t{p - ring->base} + n % ring->size + ring->size) % ring->size;
  return ring->base + at;
}

// Copies n bytes out of the ring from `from`, wrapping at its end.
void CopyOut(const scDR* ring, const uint8_t* from, int32_t n, uint8_t* out) {
  while (n > 0) {
    const int32_t run = std::min(n, static_cast<int32_t>(ring->base + ring->size - from));
    std::memcpy(out, from, static_cast<size_t>(run));
    out += run;
    n -= run;
    from = ring->base;
  }
}

void Consume(scDR* ring, int32_t n) {
  // Clamping lets callers pass a shift or release larger than what is held; that simply empties
  // the ring, and a negative n does nothing.
  n = std::max(0, std::min(n, ring->count));
  ring->read = Advance(ring, ring->read, n);
  ring->count -= n;
  ring->free += n;
}

bool Usable(const scDR* ring) { return ring && ring->base && ring->size > 0; }

}  // namespace

int32_t scDRInit(scDR* ring, int32_t size) {
  if (!ring || !ring->heap || size <= 0) return kVxBadArgument;
  auto* buffer = static_cast<uint8_t*>(vxAlloc(ring->heap, nullptr, size));
  if (!buffer) return kVxNoMemory;
  ring->base = buffer;
  ring->size = size;
  return scDRReset(ring);
}

int32_t scDRReset(scDR* ring) {
  if (!Usable(ring)) return kVxWrongState;
  std::memset(ring->base, 0, static_cast<size_t>(ring->size));
  ring->read = ring->write = ring->base;
  ring->count = 0;
  ring->free = ring->size;
  return kVxOk;
}

int32_t scDRFini(scDR* ring) {
  if (!ring) return kVxBadArgument;
  VxCommonObject* heap = ring->heap;
  vxFree(heap, ring->base);
  *ring = scDR{};
  // The heap outlives the wipe, so the same ring can go through scDRInit again.
  ring->heap = heap;
  return kVxOk;
}

int32_t scDRInputData(scDR* ring, const void* data, int32_t n, int32_t mode) {
  if (!Usable(ring)) return kVxWrongState;
  if (!data || n < 0) return kVxBadArgument;
  if (mode == kScDRChecked && ring->free < n) return kVxFull;
  // Only the last `size` bytes of an oversized unchecked input survive.
  const auto* bytes = static_cast<const uint8_t*>(data);
  const int32_t kept = std::min(n, ring->size);
  // Skips the part that cannot survive. With size 10, write offset 4 and n = 13, copying starts at
  // offset 7 with input byte 3, and the write pointer also ends at offset 7.
  uint8_t* at = Advance(ring, ring->write, n - kept);
  for (int32_t left = kept, from = n - kept; left > 0;) {
    const int32_t run = std::min(left, static_cast<int32_t>(ring->base + ring->size - at));
    std::memcpy(at, bytes + from, static_cast<size_t>(run));
    at = Advance(ring, at, run);
    from += run;
    left -= run;
  }
  ring->write = Advance(ring, ring->write, n);
  ring->count += n;
  ring->free -= n;
  if (mode != kScDRChecked) {
    // Overwritten data is gone: the ring never holds more than its size.
    ring->count = std::min(ring->count, ring->size);
    ring->free = std::max(ring->free, 0);
  }
  return kVxOk;
}

int32_t scDRGetData(scDR* ring, int32_t* n, void* out) {
  if (!Usable(ring)) return kVxWrongState;
  if (!n || !out) return kVxBadArgument;
  // A request for more than is held is cut to the held count, which is then reported back through
  // n; zero is a successful read.
  const int32_t take = *n == kScDRAll || *n > ring->count ? ring->count : std::max(0, *n);
  CopyOut(ring, ring->read, take, static_cast<uint8_t*>(out));
  Consume(ring, take);
  *n = take;
  return kVxOk;
}

int32_t scDRGetShiftData(scDR* ring, int32_t* n, int32_t shift, void* out) {
  if (!Usable(ring)) return kVxWrongState;
  if (!n || !out) return kVxBadArgument;
  const int32_t take = *n == kScDRAll || *n > ring->count ? ring->count : std::max(0, *n);
  CopyOut(ring, ring->read, take, static_cast<uint8_t*>(out));
  // Releases shift bytes, not the bytes copied, so a shift smaller than n makes successive reads
  // overlap.
  Consume(ring, shift);
  *n = take;
  return kVxOk;
}

int32_t scDRCopyDRData(scDR* dst, scDR* src, int32_t n) {
  if (!Usable(dst) || !Usable(src)) return kVxWrongState;
  if (n < 0 || n > src->count) return kVxBadArgument;
  if (dst->free < n) return kVxFull;
  for (int32_t left = n; left > 0;) {
    // Each run is a stretch of the source up to its physical end; Consume then wraps the read
    // pointer to the base for the second run. Free space was checked for the whole of n
    // beforehand, so a copy is not refused halfway.
    const int32_t run = std::min(left, static_cast<int32_t>(src->base + src->size - src->read));
    scDRInputData(dst, src->read, run, kScDRChecked);
    Consume(src, run);
    left -= run;
  }
  return kVxOk;
}

int32_t scDRCopyData(const scDR* ring, const uint8_t* position, int32_t n, void* out) {
  if (!Usable(ring)) return kVxWrongState;
  // The limit is the ring's size, not its count, so bytes already consumed but not yet overwritten
  // can be read again.
  if (!out || !Inside(ring, position) || n < 0 || n > ring->size) return kVxBadArgument;
  CopyOut(ring, position, n, static_cast<uint8_t*>(out));
  return kVxOk;
}

int32_t scDRReleaseDataBySize(scDR* ring, int32_t n) {
  if (!Usable(ring)) return kVxWrongState;
  Consume(ring, n);
  return kVxOk;
}

int32_t scDRReleaseDataByPtr(scDR* ring, const uint8_t* position) {
  if (!Usable(ring)) return kVxWrongState;
  if (!Inside(ring, position)) return kVxBadArgument;
  // The byte at the position itself stays and becomes the next one read. A position beyond the
  // held data empties the ring.
  Consume(ring, Distance(ring, ring->read, position));
  return kVxOk;
}

int32_t scDRGetBufferSize(const scDR* ring, const uint8_t* position) {
  if (!Usable(ring) || !Inside(ring, position)) return 0;
  return Distance(ring, ring->read, position);
}

int32_t scDRGetLeftSize(const scDR* ring, const uint8_t* position) {
  if (!Usable(ring) || !Inside(ring, position)) return 0;
  // Turns negative when the position lies past the held data: 3 bytes held and a distance of 5
  // give -2.
  return ring->count - Distance(ring, ring->read, position);
}

uint8_t* scDRMoveData(const scDR* ring, uint8_t* position, int32_t n) {
  if (!Usable(ring) || !Inside(ring, position)) return position;
  return Advance(ring, position, n);
}
