// Resource files and resource streams.
//
// A resource file is a 28-byte header and a payload:
//   0  12  magic "Vocrest File" (no terminator)
//   12  1  order flag: 0xFF as written; 0 marks a file whose three words below
//          are in the other byte order
//   13  3  zero
//   16  4  marker 0xFFFE55AA
//   20  4  payload size in bytes
//   24  4  payload checksum (vxCalcResChecksum from 0), 0 when none was recorded
//   28     payload
// Words are little-endian as this engine writes them. Every size and offset a
// resource states is checked against the bytes that exist before it is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"

constexpr uint32_t kVxResourceHeaderSize = 28;
constexpr char kVxResourceMagic[] = "Vocrest File";
constexpr size_t kVxResourceMagicSize = 12;
constexpr uint32_t kVxResourceMarker = 0xFFFE55AAu;
constexpr uint8_t kVxOrderNative = 0xFF;
constexpr uint8_t kVxOrderSwapped = 0;
constexpr int32_t kVxStreamNameMax = 32;

enum VxStreamMode : int32_t { kVxStreamRead = 1, kVxStreamWrite = 2 };
constexpr int32_t kVxCurrentPosition = -1;

struct VxResourceHeader {
  uint8_t orderFlag;  // kVxOrderNative or kVxOrderSwapped
  uint32_t payloadSize;
  uint32_t checksum;
};

// Parses the first 28 bytes of a resource. With allowSwapped, a header whose
// order flag is 0 may carry its words in the other byte order. Answers 0 or 8.
int32_t vxParseResourceHeader(const uint8_t* data, size_t size, bool allowSwapped, VxResourceHeader* out);
void vxWriteResourceHeader(uint8_t out[kVxResourceHeaderSize], uint32_t payloadSize, uint32_t checksum);

struct VxResourceStream {
  VxCommonObject* object;
  VxResourceStream* next;  // the object's open streams
  void* handle;            // null when the payload is in memory or an image
  uint32_t size;           // payload bytes
  uint32_t position;
  char name[kVxStreamNameMax + 1];
  uint8_t orderFlag;
  uint8_t mode;
  uint8_t inMemory;  // 0xFF when loaded whole or paged
  uint8_t imaged;    // 1 when data is the host's memory image
  uint32_t pageShift;   // paged: page bits + 10
  uint16_t slotCount;   // paged: pages + 2 spare slots of 1024 bytes
  uint32_t pageMask;
  uint8_t* tags;        // paged: one per slot, 0xFF = empty
  uint8_t* slots;       // paged: slotCount x 1024 bytes
  const uint8_t* data;  // loaded payload or the image's payload
  const void* image;    // handed back through the unmap callback
};

// cacheHint: 0 every read goes to the host, 1 load whole, 2 load small
// payloads whole and page larger ones, 3 and above: page with that many pages.
// Answers 0, 6 (bad mode), 7, 8 (damaged) or 9 (cannot open).
int32_t vxStreamOpen(VxCommonObject* object, const char* name, int32_t mode, int32_t openFlag, int32_t cacheHint,
                     VxResourceStream** out);
// `count` payload bytes at `offset` (kVxCurrentPosition: the position), either
// inside memory the stream owns or the image, or in `buffer`; null on failure.
const void* vxStreamRead(VxResourceStream* stream, void* buffer, int32_t offset, int32_t count);
int32_t vxStreamWrite(VxResourceStream* stream, const void* buffer, int32_t offset, int32_t count);
void vxStreamClose(VxResourceStream* stream);

// Whole-file loading into a new heap block; *dataOut is given back with vxFree.
int32_t vxLoadResource(VxCommonObject* object, const char* name, int32_t openFlag, int32_t* sizeOut, void** dataOut);
int32_t vxLoadResourceA(VxCommonObject* object, const char* name, int32_t openFlag, int32_t* sizeOut, void** dataOut);
int32_t vxLoadResourceW(VxCommonObject* object, const uint16_t* name, int32_t openFlag, int32_t* sizeOut,
                        void** dataOut);
// -1 on success, 0 on failure.
int32_t vxSaveResource(VxCommonObject* object, const char* name, int32_t openFlag, const void* data, int32_t size);
int32_t vxSaveResourceW(VxCommonObject* object, const uint16_t* name, int32_t openFlag, const void* data,
                        int32_t size);
