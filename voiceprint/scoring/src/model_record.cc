/*
 * Turns model records and stream mixtures from raw bytes into tables that scoring can index
 * directly. Header words and offsets are read and range-checked first, then Layout carves one heap
 * block into arrays and DecodeStates fills in the components. A later decode into the same tables
 * reuses or replaces that block, so pointers taken from the earlier view must not be kept. After a
 * failure the view may be partly updated and must not be used.
 */
#include "voxprint/model_record.h"

#include <cstring>
#include <new>

#include "bytes/bytes.h"

namespace {

// Indices of 32-bit words, multiplied by 4 where they are used; kDimensionAt below is already a
// byte offset.
constexpr size_t kWordStates = 4, kWordSize = 5, kWordEntry = 6, kWordSelfLoop = 8, kWordStateOffsets = 10;
constexpr size_t kWordComponents = 4, kWordComponentOffset = 5;
constexpr size_t kDimensionAt = 206;

bool Word(const uint8_t* data, size_t size, size_t at, int32_t* out) {
  bytes::Reader r(data, size);
  return r.seek(at) && r.i32le(out);
}

bool Words(const uint8_t* data, size_t size, int32_t offset, int32_t n, int32_t* out) {
  // Tested before the cast, which would turn a negative offset into a huge size_t.
  if (offset < 0) return false;
  bytes::Reader r(data, size);
  if (!r.seek(static_cast<size_t>(offset))) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!r.i32le(&out[i])) return false;
  return true;
}

// A state or stream mixture at `at`: its component count and first component
// offset, checked to hold M whole component records and the 40-value dimension.
bool CheckState(const uint8_t* data, size_t size, size_t at, int32_t* M, uint32_t* first) {
  int32_t components = 0, offset = 0;
  uint16_t dimension = 0;
  bytes::Reader r(data, size);
  if (!Word(data, size, at + 4 * kWordComponents, &components) ||
      !Word(data, size, at + 4 * kWordComponentOffset, &offset) || !r.seek(at + kDimensionAt) || !r.u16le(&dimension))
    return false;
  if (components < 1 || components > kEvpMaxComponents || offset < 0 || dimension != kEvpDim) return false;
  // Worked out in 64 bits so that large fields cannot wrap past the size test. With at 0, offset
  // 208 and 2 components, the records end at 208 + 352 = 560, which the buffer must reach.
  const uint64_t start = uint64_t{at} + static_cast<uint32_t>(offset);
  if (start + uint64_t{kEvpComponentSize} * static_cast<uint32_t>(components) > size) return false;
  *M = components;
  *first = static_cast<uint32_t>(start);
  return true;
}

// Reads fields one after another, so their order here is the record layout; they take 172 of the
// 176 bytes. Read results are ignored because CheckState has already placed the whole record
// inside the buffer.
void DecodeComponent(const uint8_t* record, EvpComponent* c) {
  bytes::Reader r(record, kEvpComponentSize);
  for (int16_t& v : c->mean) r.i16le(&v);
  for (int16_t& v : c->precision) r.i16le(&v);
  r.i32le(&c->weight);
  r.i32le(&c->gaussConst);
  r.i32le(&c->logConst);
}

// Lays the view's arrays out in tables->block (states, components, entry and
// self-loop values), growing the block when needed.
int32_t Layout(VxCommonObject* object, int32_t states, int32_t total, EvpModelTables* tables) {
  // The state array goes first because EvpState holds a pointer and needs its alignment; the two
  // int32_t arrays go last.
  const size_t need = sizeof(EvpState) * static_cast<size_t>(states) +
                      sizeof(EvpComponent) * static_cast<size_t>(total) + 2 * sizeof(int32_t) * static_cast<size_t>(states);
  if (need > tables->capacity) {
    if (need > INT32_MAX) return kVxNoMemory;
    void* grown = vxAlloc(object, tables->block, static_cast<int32_t>(need));
    if (!grown) return kVxNoMemory;
    tables->block = grown;
    tables->capacity = need;
  }
  // Growing may move the block, so the view's pointers are set anew on every call.
  auto* p = static_cast<uint8_t*>(tables->block);
  EvpModelView& v = tables->view;
  v.states = states;
  v.totalComponents = total;
  v.state = reinterpret_cast<EvpState*>(p);
  auto* components = reinterpret_cast<EvpComponent*>(p + sizeof(EvpState) * static_cast<size_t>(states));
  v.entry = reinterpret_cast<int32_t*>(components + total);
  v.selfLoop = v.entry + states;
  // Hands DecodeStates its starting point for the component array.
  v.state[0].component = components;
  return kVxOk;
}

void DecodeStates(const uint8_t* data, EvpModelView& v, const int32_t* M, const uint32_t* first) {
  // Must be read before the loop, which overwrites state[0]. One running pointer keeps all
  // components contiguous in state order, as the adaptation's Index requires.
  EvpComponent* next = v.state[0].component;
  for (int32_t s = 0; s < v.states; ++s) {
    v.state[s] = EvpState{M[s], next, first[s]};
    for (int32_t m = 0; m < M[s]; ++m) DecodeComponent(data + first[s] + size_t{kEvpComponentSize} * m, next++);
  }
}

}  // namespace

int32_t EvpDecodeModel(VxCommonObject* object, const uint8_t* model, size_t size, EvpModelTables* tables) {
  if (!object || !model || !tables) return kVxBadArgument;
  int32_t states = 0, recordSize = 0, entryAt = 0, selfAt = 0, statesAt = 0;
  if (!Word(model, size, 4 * kWordStates, &states) || !Word(model, size, 4 * kWordSize, &recordSize) ||
      !Word(model, size, 4 * kWordEntry, &entryAt) || !Word(model, size, 4 * kWordSelfLoop, &selfAt) ||
      !Word(model, size, 4 * kWordStateOffsets, &statesAt))
    return kVxBadArgument;
  // The limit on states also bounds the fixed arrays below.
  if (states < 1 || states > kEvpMaxStates || recordSize < 0 || static_cast<size_t>(recordSize) > size)
    return kVxBadArgument;
  size = static_cast<size_t>(recordSize);  // nothing past the record's own size belongs to it

  int32_t offsets[kEvpMaxStates], M[kEvpMaxStates];
  uint32_t first[kEvpMaxStates];
  if (!Words(model, size, statesAt, states, offsets)) return kVxBadArgument;
  int64_t total = 0;
  for (int32_t s = 0; s < states; ++s) {
    if (offsets[s] < 0 || !CheckState(model, size, static_cast<size_t>(offsets[s]), &M[s], &first[s]))
      return kVxBadArgument;
    total += M[s];
  }
  // Caps the model at 32768 components over all its states, far below what the per-state limit
  // alone would allow, which keeps later byte counts within int32_t.
  if (total > kEvpMaxStates * int64_t{8}) return kVxBadArgument;
  int32_t code = Layout(object, states, static_cast<int32_t>(total), tables);
  if (code != kVxOk) return code;
  EvpModelView& v = tables->view;
  // Read after Layout because the destination arrays do not exist before it.
  if (!Words(model, size, entryAt, states, v.entry) || !Words(model, size, selfAt, states, v.selfLoop))
    return kVxBadArgument;
  DecodeStates(model, v, M, first);
  return kVxOk;
}

int32_t EvpDecodeMixture(VxCommonObject* object, const uint8_t* mixture, size_t size, EvpModelTables* tables) {
  if (!object || !mixture || !tables) return kVxBadArgument;
  int32_t M = 0;
  uint32_t first = 0;
  if (!CheckState(mixture, size, 0, &M, &first)) return kVxBadArgument;
  const int32_t code = Layout(object, 1, M, tables);
  if (code != kVxOk) return code;
  EvpModelView& v = tables->view;
  // Layout leaves these values unset; a log-probability of 0 stands for certainty.
  v.entry[0] = v.selfLoop[0] = 0;
  DecodeStates(mixture, v, &M, &first);
  return kVxOk;
}

// Resetting the tables after the free leaves them ready for another decode.
void EvpFreeTables(VxCommonObject* object, EvpModelTables* tables) {
  if (!tables) return;
  vxFree(object, tables->block);
  *tables = EvpModelTables{};
}
