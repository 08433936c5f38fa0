// The speaker model (ModelRecord), as stored in a model file with no resource
// header. Little-endian 32-bit words:
//   0 header size 128        4 version 0x20121231   8 zero
//   12 model size (header, offset table and sub-models; not the store)
//   16 pass phrase, 64 bytes NUL-terminated          80 pass phrase length
//   84 condition code        88 condition label, 16 bytes
//   104 model type           108 sub-models N       112 offset table, 128
//   116 zero                 120 mean enrolment frame count   124 zero
//   128 N sub-model offsets, then zeros up to (N + 32) x 4 rounded up to 16,
//   then N sub-models of S bytes each; the enrolment store follows at the
//   model size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/model_resource.h"

constexpr uint32_t kEvpModelHeaderSize = 128;
constexpr uint32_t kEvpLabelSize = 16;
constexpr uint32_t kEvpModelPhraseAt = 16;
constexpr uint32_t kEvpModelPhraseLengthAt = 80;

struct EvpModelHeader {
  uint32_t modelSize;
  char passPhrase[kEvpPhraseTextSize];
  int32_t passPhraseLength;
  int32_t conditionCode;
  char label[kEvpLabelSize + 1];
  int32_t modelType;
  int32_t subModels;
  int32_t meanFrames;
  uint32_t subModelOffset[kEvpResourceMaxStreams];
  uint32_t subModelSize;  // S: the bytes between consecutive sub-models
};

// (N + 32) x 4 rounded up to a multiple of 16.
uint32_t EvpFirstSubModelOffset(int32_t subModels);

// Reads and checks a stored model: 3 unless the header, every offset and
// every sub-model lie inside `size` bytes and the version is current.
int32_t EvpReadModelHeader(const uint8_t* model, size_t size, EvpModelHeader* out);
