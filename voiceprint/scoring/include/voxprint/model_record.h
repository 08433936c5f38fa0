// Left-to-right model records and stream mixtures as stored in resources,
// checked against their buffer and decoded for scoring.
//
// Component record (176 bytes): 40 means (i16), 40 precisions (i16), weight
// (i32, Q15), Gaussian constant (i32), log constant (i32, Q13), reserved.
// Model record (32-bit words): word 4 states Ns, word 5 record size, word 6
// offset of Ns entry log-probabilities (element s-1: into state s; element
// Ns-1: exit), word 8 offset of Ns self-loop log-probabilities, word 10 offset
// of Ns state offsets. State (and stream mixture): word 4 components M, word 5
// offset of its components from its start, the 16-bit dimension at byte 206.
// Offsets are from the record's start; every one is checked to lie inside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/likelihood.h"

constexpr uint32_t kEvpComponentSize = 176;
constexpr uint32_t kEvpComponentMeans = 0;
constexpr int32_t kEvpMaxStates = 4096;
constexpr int32_t kEvpMaxComponents = 4096;

struct EvpState {
  int32_t components;        // M
  EvpComponent* component;   // decoded
  uint32_t componentOffset;  // byte offset of the first component record in the model
};

struct EvpModelView {
  int32_t states;  // Ns
  int32_t* entry;
  int32_t* selfLoop;
  EvpState* state;
  int32_t totalComponents;
};

// Decoded tables of a model in one heap block, grown as needed.
struct EvpModelTables {
  void* block = nullptr;
  size_t capacity = 0;
  EvpModelView view{};
};

// Checks and decodes a left-to-right model record; kVxOk, kVxBadArgument for
// a record that does not hold together, or kVxNoMemory.
int32_t EvpDecodeModel(VxCommonObject* object, const uint8_t* model, size_t size, EvpModelTables* tables);
// The same for a stream mixture: one state.
int32_t EvpDecodeMixture(VxCommonObject* object, const uint8_t* mixture, size_t size, EvpModelTables* tables);
void EvpFreeTables(VxCommonObject* object, EvpModelTables* tables);
