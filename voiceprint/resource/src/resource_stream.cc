// Resource streams: reads at payload offsets served from the host, a loaded
// copy, a direct-mapped page cache or the host's memory image.
#include <algorithm>
#include <cstring>
#include <new>

#include "voxprint/resource.h"
#include "voxprint/text.h"

namespace {

constexpr uint32_t kPage = 1024;
constexpr uint32_t kPageBits = 10;
constexpr uint32_t kChecksumChunk = 4096;
constexpr uint32_t kLoadWholeLimit = 65536;        // cache hint 2: smaller payloads are loaded whole
constexpr uint32_t kDefaultPages = 64;             // cache hint 2: pages for mid-sized payloads
constexpr uint32_t kLargePayload = 655359;         // cache hint 2: above this, one page per 10,240 bytes
constexpr uint32_t kBytesPerPageLarge = 10240;
constexpr uint32_t kRegionBits = 17;               // at least one page per 128 KiB of payload...
constexpr uint32_t kMaxRegions = 2048;             // ...and no paging for payloads above 256 MiB
constexpr uint32_t kMinPageBits = 5, kMaxPageBits = 11;
constexpr uint32_t kSpareSlots = 2;
constexpr uint8_t kEmptyTag = 0xFF;
constexpr uint8_t kInMemory = 0xFF;

size_t RecordSize() { return (sizeof(VxResourceStream) + 15) & ~size_t{15}; }

// Allocates the record and its extra bytes as one block, so a single vxFree releases the stream
// with its payload copy or page cache. The record's fields start at zero. vxAlloc takes a signed
// 32-bit size, hence the limit.
VxResourceStream* NewRecord(VxCommonObject* object, uint64_t extra) {
  if (extra > uint64_t{INT32_MAX} - RecordSize()) return nullptr;
  void* block = vxAlloc(object, nullptr, static_cast<int32_t>(RecordSize() + extra));
  if (!block) return nullptr;
  auto* s = new (block) VxResourceStream{};
  s->object = object;
  return s;
}

uint8_t* ExtraOf(VxResourceStream* s) { return reinterpret_cast<uint8_t*>(s) + RecordSize(); }

// Each vxStreamClose unlinks the head it is given, which is what moves the loop on to the next
// stream.
void CloseAll(VxCommonObject* object) {
  while (object->streamHead) vxStreamClose(static_cast<VxResourceStream*>(object->streamHead));
}

// Puts a finished stream at the head of the object's list. The open functions call it after their
// last step that can fail, so a failed open has nothing to unlink.
void Register(VxCommonObject* object, VxResourceStream* s, const char* name) {
  std::strncpy(s->name, name, kVxStreamNameMax);
  s->name[kVxStreamNameMax] = '\0';
  s->next = static_cast<VxResourceStream*>(object->streamHead);
  object->streamHead = s;
  ++object->streamCount;
  object->closeAllStreams = &CloseAll;
}

bool HostRead(VxCommonObject* object, void* handle, void* buffer, uint32_t fileOffset, uint32_t count) {
  return object->init.read(object->init.hostContext, handle, buffer, static_cast<int32_t>(fileOffset),
                           static_cast<int32_t>(count)) != 0;
}

void HostClose(VxCommonObject* object, void* handle) { object->init.close(object->init.hostContext, handle); }

// Checks the payload's checksum by reading it in chunks through a heap block.
int32_t VerifyFileChecksum(VxCommonObject* object, void* handle, const VxResourceHeader& header) {
  auto* chunk = static_cast<uint8_t*>(vxAlloc(object, nullptr, kChecksumChunk));
  if (!chunk) return kVxNoMemory;
  uint32_t sum = 0, counter = 0;
  int32_t code = kVxOk;
  // Sum and counter carry over from chunk to chunk. A payload of 10,000 bytes is read as 4096,
  // 4096 and 1808.
  for (uint32_t done = 0; done < header.payloadSize && code == kVxOk;) {
    const uint32_t n = std::min(kChecksumChunk, header.payloadSize - done);
    if (!HostRead(object, handle, chunk, kVxResourceHeaderSize + done, n)) {
      code = kVxDamaged;
      break;
    }
    vxCalcResChecksum(chunk, n, &sum, &counter);
    done += n;
  }
  vxFree(object, chunk);
  if (code == kVxOk && sum != header.checksum) code = kVxDamaged;
  return code;
}

// Pages for a file stream, or 0 for a plain stream and UINT32_MAX to load whole.
constexpr uint32_t kLoadWhole = UINT32_MAX;
// With hint 2, 60,000 bytes load whole, 100,000 bytes get 64 pages, and 1 MiB gets 1,048,576 /
// 10,240 = 102 pages. From hint 3 on, the hint itself is the page count to start from.
uint32_t PagesFor(int32_t cacheHint, uint32_t size) {
  if (cacheHint <= 0) return 0;
  if (cacheHint == 1) return kLoadWhole;
  uint32_t pages = static_cast<uint32_t>(cacheHint);
  if (cacheHint == 2) {
    if (size <= kLoadWholeLimit) return kLoadWhole;
    pages = size > kLargePayload ? size / kBytesPerPageLarge : kDefaultPages;
  }
  if ((size >> kRegionBits) > kMaxRegions) return 0;
  // At least one page per 128 KiB gives the cache enough slots that offset >> pageShift stays
  // below kEmptyTag.
  pages = std::max(pages, size >> kRegionBits);
  // A cache as large as the payload would save nothing, so the payload is loaded whole: 3 pages
  // already cover 3,000 bytes.
  if (uint64_t{pages} * kPage >= size) return kLoadWhole;
  return pages;
}

// Takes over the image: on success the stream keeps it until vxStreamClose, and on failure it is
// unmapped here. The payload is used in place, without a copy.
int32_t OpenImage(VxCommonObject* object, const char* name, const uint8_t* image, int32_t imageSize,
                  VxResourceStream** out) {
  VxResourceHeader header;
  const size_t available = imageSize > 0 ? static_cast<size_t>(imageSize) : 0;
  int32_t code = vxParseResourceHeader(image, available, true, &header);
  if (code == kVxOk && header.payloadSize > available - kVxResourceHeaderSize) code = kVxDamaged;
  if (code == kVxOk && header.checksum && object->init.checksumSwitch) {
    uint32_t sum = 0, counter = 0;
    vxCalcResChecksum(image + kVxResourceHeaderSize, header.payloadSize, &sum, &counter);
    if (sum != header.checksum) code = kVxDamaged;
  }
  VxResourceStream* s = code == kVxOk ? NewRecord(object, 0) : nullptr;
  if (code == kVxOk && !s) code = kVxNoMemory;
  if (code != kVxOk) {
    if (object->init.unmap) object->init.unmap(object->init.hostContext, image);
    return code;
  }
  s->size = header.payloadSize;
  s->orderFlag = header.orderFlag;
  s->mode = kVxStreamRead;
  s->imaged = 1;
  s->image = image;
  s->data = image + kVxResourceHeaderSize;
  Register(object, s, name);
  *out = s;
  return kVxOk;
}

// Makes the record of a file stream for its storage; the handle is closed
// here when the payload is loaded whole.
int32_t MakeFileRecord(VxCommonObject* object, void* handle, const VxResourceHeader& header, int32_t cacheHint,
                       VxResourceStream** out) {
  const uint32_t pages = PagesFor(cacheHint, header.payloadSize);
  VxResourceStream* s = nullptr;
  if (pages == kLoadWhole) {
    s = NewRecord(object, header.payloadSize);
    if (!s) return kVxNoMemory;
    if (!HostRead(object, handle, ExtraOf(s), kVxResourceHeaderSize, header.payloadSize)) {
      vxFree(object, s);
      return kVxDamaged;
    }
    // With the payload in memory the stream keeps no handle. Nothing can fail after this close,
    // which matters because the caller closes the handle itself when this function reports a
    // failure.
    HostClose(object, handle);
    s->data = ExtraOf(s);
    s->inMemory = kInMemory;
  } else if (pages > 0) {
    // Rounds the page count up to a power of two from 32 to 2048, so that a mask can pick the
    // slot. 102 pages give 7 bits, 128 + 2 slots and a pageShift of 17, so one tag stands for 128
    // KiB.
    uint32_t bits = kMinPageBits;
    while (bits < kMaxPageBits && (1u << bits) < pages) ++bits;
    const uint32_t slotCount = (1u << bits) + kSpareSlots;
    s = NewRecord(object, uint64_t{slotCount} * (kPage + 1));
    if (!s) return kVxNoMemory;
    s->handle = handle;
    s->inMemory = kInMemory;
    s->slots = ExtraOf(s);
    s->tags = s->slots + size_t{slotCount} * kPage;
    // Zero is a valid tag, for the payload's first region, so a zeroed tag array would pass for
    // filled slots.
    std::memset(s->tags, kEmptyTag, slotCount);
    s->slotCount = static_cast<uint16_t>(slotCount);
    s->pageMask = (1u << bits) - 1;
    s->pageShift = bits + kPageBits;
  } else {
    s = NewRecord(object, 0);
    if (!s) return kVxNoMemory;
    s->handle = handle;
  }
  s->size = header.payloadSize;
  s->orderFlag = header.orderFlag;
  s->mode = kVxStreamRead;
  *out = s;
  return kVxOk;
}

int32_t OpenForReading(VxCommonObject* object, const char* name, int32_t openFlag, int32_t cacheHint,
                       VxResourceStream** out) {
  // A mapped image wins over the file and leaves the cache hint unused. Once the host returns an
  // image, its result is the answer; the file is opened only when the map callback gives null.
  if (object->init.map) {
    int32_t imageSize = 0;
    if (const void* image = object->init.map(object->init.hostContext, name, &imageSize))
      return OpenImage(object, name, static_cast<const uint8_t*>(image), imageSize, out);
  }
  void* handle = object->init.open(object->init.hostContext, name, kVxStreamRead, openFlag);
  if (!handle) return kVxCannotOpen;
  uint8_t raw[kVxResourceHeaderSize];
  VxResourceHeader header;
  int32_t code = HostRead(object, handle, raw, 0, kVxResourceHeaderSize)
                     ? vxParseResourceHeader(raw, sizeof raw, true, &header)
                     : kVxDamaged;
  if (code == kVxOk && header.checksum && object->init.checksumSwitch)
    code = VerifyFileChecksum(object, handle, header);
  VxResourceStream* s = nullptr;
  if (code == kVxOk) code = MakeFileRecord(object, handle, header, cacheHint, &s);
  if (code != kVxOk) {
    HostClose(object, handle);
    return code;
  }
  Register(object, s, name);
  *out = s;
  return kVxOk;
}

// Writes nothing yet: the size starts at 0, and the header goes out in vxStreamClose, when the
// payload size is known.
int32_t OpenForWriting(VxCommonObject* object, const char* name, int32_t openFlag, VxResourceStream** out) {
  if (!object->init.write) return kVxCannotOpen;
  void* handle = object->init.open(object->init.hostContext, name, kVxStreamWrite, openFlag);
  if (!handle) return kVxCannotOpen;
  VxResourceStream* s = NewRecord(object, 0);
  if (!s) {
    HostClose(object, handle);
    return kVxNoMemory;
  }
  s->handle = handle;
  s->orderFlag = kVxOrderNative;
  s->mode = kVxStreamWrite;
  Register(object, s, name);
  *out = s;
  return kVxOk;
}

// Refills the slots a paged read touches; false when the read does not fit
// the slots or the host fails.
bool FillSlots(VxResourceStream* s, uint32_t offset, uint32_t count, const uint8_t** out) {
  // The slot is the page number within its region. With 32 pages, 2000 bytes at offset 32,000
  // start in slot 31 and touch slots 31 to 33; the two spare slots let the run pass the region's
  // end without wrapping, so the bytes stay contiguous.
  const uint32_t first = (offset >> kPageBits) & s->pageMask;
  const uint32_t slots = (count + kPage - 1 + (offset & (kPage - 1))) >> kPageBits;
  const uint32_t tag = offset >> s->pageShift;
  if (first + slots > s->slotCount || tag >= kEmptyTag) return false;
  for (uint32_t slot = first; slot < first + slots; ++slot) {
    if (s->tags[slot] == tag) continue;
    // For a spare slot this lands in the following region: with 32 pages, tag 0 and slot 32 give
    // payload offset 32,768. The same page may also sit in slot 0 under tag 1.
    const uint32_t pageStart = (tag << s->pageShift) + slot * kPage;
    // The last page of the payload is read only up to the payload's end.
    const uint32_t n = pageStart < s->size ? std::min(kPage, s->size - pageStart) : 0;
    if (n && !HostRead(s->object, s->handle, s->slots + size_t{slot} * kPage, kVxResourceHeaderSize + pageStart, n)) {
      // The failed read may have overwritten part of the slot, so its old tag no longer holds.
      s->tags[slot] = kEmptyTag;
      return false;
    }
    s->tags[slot] = static_cast<uint8_t>(tag);
  }
  *out = s->slots + size_t{first} * kPage + (offset & (kPage - 1));
  return true;
}

// Walks the links rather than the records, so the head needs no case of its own.
void Unlink(VxResourceStream* s) {
  VxCommonObject* object = s->object;
  for (void** link = &object->streamHead; *link; link = reinterpret_cast<void**>(&static_cast<VxResourceStream*>(*link)->next)) {
    if (*link == s) {
      *link = s->next;
      --object->streamCount;
      return;
    }
  }
}

}  // namespace

int32_t vxStreamOpen(VxCommonObject* object, const char* name, int32_t mode, int32_t openFlag, int32_t cacheHint,
                     VxResourceStream** out) {
  if (!object || !name || !out) return kVxBadArgument;
  *out = nullptr;
  if (mode == kVxStreamRead) return OpenForReading(object, name, openFlag, cacheHint, out);
  if (mode == kVxStreamWrite) return OpenForWriting(object, name, openFlag, out);
  return kVxBadMode;
}

const void* vxStreamRead(VxResourceStream* stream, void* buffer, int32_t offset, int32_t count) {
  if (!stream || stream->mode != kVxStreamRead || count < 0 || offset < kVxCurrentPosition) return nullptr;
  const uint32_t at = offset == kVxCurrentPosition ? stream->position : static_cast<uint32_t>(offset);
  // Summed in 64 bits, so a large offset plus count cannot wrap to a small value.
  if (uint64_t{at} + static_cast<uint32_t>(count) > stream->size) return nullptr;
  const uint32_t n = static_cast<uint32_t>(count);
  if (stream->data) return stream->data + at;
  if (stream->slots) {
    const uint8_t* cached = nullptr;
    // The result points into the cache, so it holds only until a later read refills one of these
    // slots. When the cache cannot serve the read, the host fills the caller's buffer instead.
    if (FillSlots(stream, at, n, &cached)) {
      stream->position = at + n;
      return cached;
    }
  }
  if (!buffer || !HostRead(stream->object, stream->handle, buffer, kVxResourceHeaderSize + at, n)) return nullptr;
  stream->position = at + n;
  return buffer;
}

int32_t vxStreamWrite(VxResourceStream* stream, const void* buffer, int32_t offset, int32_t count) {
  if (!stream || stream->mode != kVxStreamWrite || !buffer || count < 0 || offset < kVxCurrentPosition)
    return kVxBadArgument;
  const uint32_t at = offset == kVxCurrentPosition ? stream->position : static_cast<uint32_t>(offset);
  const uint64_t end = uint64_t{at} + static_cast<uint32_t>(count);
  // Keeps the header size plus the payload offset within the signed 32-bit offsets the host takes.
  if (end > uint64_t{INT32_MAX} - kVxResourceHeaderSize) return kVxBadArgument;
  VxCommonObject* object = stream->object;
  if (!object->init.write(object->init.hostContext, stream->handle, buffer,
                          static_cast<int32_t>(kVxResourceHeaderSize + at), count))
    return kVxDamaged;
  stream->position = static_cast<uint32_t>(end);
  // Rewriting earlier bytes does not shrink the payload: 100 bytes at 0, then 10 at 20, leave
  // position 30 and size 100.
  stream->size = std::max(stream->size, stream->position);
  return kVxOk;
}

// Gives the image or handle back to the host before freeing the record that holds it. Extra bytes
// behind the record go with it, so pointers from earlier reads into them end here.
void vxStreamClose(VxResourceStream* stream) {
  if (!stream) return;
  VxCommonObject* object = stream->object;
  if (stream->imaged && object->init.unmap) object->init.unmap(object->init.hostContext, stream->image);
  if (stream->handle) {
    // The size is final only now, so the header is written last. Checksum 0 means none was
    // recorded, and opening such a file as a stream skips the verification.
    if (stream->mode == kVxStreamWrite) {
      uint8_t header[kVxResourceHeaderSize];
      vxWriteResourceHeader(header, stream->size, 0);
      object->init.write(object->init.hostContext, stream->handle, header, 0, kVxResourceHeaderSize);
    }
    HostClose(object, stream->handle);
  }
  Unlink(stream);
  vxFree(object, stream);
}
