// A byte ring for the feature extraction's audio and feature queues. Sizes
// and counts are in bytes; positions point into the ring's buffer.
#pragma once

#include <cstdint>

#include "voxprint/common.h"

struct scDR {
  VxCommonObject* heap;  // filled by the owner before scDRInit
  uint8_t* base;
  int32_t size;
  uint8_t* read;
  int32_t count;
  uint8_t* write;
  int32_t free;
};

constexpr int32_t kScDRChecked = -1;   // input mode: refuse data that does not fit
constexpr int32_t kScDRClamped = 0;    // input mode: overwrite, then clamp count and free
constexpr int32_t kScDRAll = -1;       // get: everything held

int32_t scDRInit(scDR* ring, int32_t size);
int32_t scDRReset(scDR* ring);
int32_t scDRFini(scDR* ring);
int32_t scDRInputData(scDR* ring, const void* data, int32_t n, int32_t mode);
int32_t scDRGetData(scDR* ring, int32_t* n, void* out);
int32_t scDRGetShiftData(scDR* ring, int32_t* n, int32_t shift, void* out);
int32_t scDRCopyDRData(scDR* dst, scDR* src, int32_t n);
int32_t scDRCopyData(const scDR* ring, const uint8_t* position, int32_t n, void* out);
int32_t scDRReleaseDataBySize(scDR* ring, int32_t n);
int32_t scDRReleaseDataByPtr(scDR* ring, const uint8_t* position);
int32_t scDRGetBufferSize(const scDR* ring, const uint8_t* position);
int32_t scDRGetLeftSize(const scDR* ring, const uint8_t* position);
uint8_t* scDRMoveData(const scDR* ring, uint8_t* position, int32_t n);
