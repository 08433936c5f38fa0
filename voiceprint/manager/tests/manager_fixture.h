// A feature manager over a two-component background mixture with rank-1
// channel data, and consistency checks that answer from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_heap.h"
#include "model_builder.h"
#include "voxprint/engine_params.h"
#include "voxprint/feature_manager.h"

namespace voxtest {

// Stands in for the real consistency module: the callbacks get this object as their context,
// answer from its fields and count their calls.
struct ScriptedConsistency {
  int32_t verifyVerdict = 1;
  std::vector<std::vector<int32_t>> enrolVerdicts;  // one answer per call
  int enrolCalls = 0, verifyCalls = 0;

  static int32_t Reset(void*) { return kVxOk; }
  static int32_t Verify(void* c, const int16_t*, int32_t frames, int32_t* verdict) {
    auto* self = static_cast<ScriptedConsistency*>(c);
    ++self->verifyCalls;
    *verdict = frames > 0 ? self->verifyVerdict : 0;
    return kVxOk;
  }
  static int32_t Enrol(void* c, const EvpUtterance*, int32_t count, int32_t, int32_t* verdicts) {
    auto* self = static_cast<ScriptedConsistency*>(c);
    // Using at() makes a call beyond the script throw instead of reading past it.
    const std::vector<int32_t>& v = self->enrolVerdicts.at(static_cast<size_t>(self->enrolCalls++));
    for (int32_t u = 0; u < count; ++u) verdicts[u] = v.at(static_cast<size_t>(u));
    return kVxOk;
  }
  // The table holds this object's address, so the object must stay in place while a manager uses
  // it.
  EvpConsistency Table() { return {this, Reset, Verify, Enrol}; }
};

// The background mixture with its feature scaling block and channel data.
inline std::vector<uint8_t> BackgroundMixture() {
  ComponentSpec a, b;
  b.mean.assign(kEvpDim, 500);
  bytes::Writer w;
  WriteMixture(w, {a, b});
  // Two tables of 16-bit values, the second starting 80 bytes after the first, at 116. Only the
  // used dimensions are filled.
  for (int d = 0; d < kEvpUsedDims; ++d) w.patch_u16le(36 + 2 * d, 32767), w.patch_u16le(116 + 2 * d, 2);
  // Records the current end as the offset of the channel data, so it must run before that data is
  // appended.
  w.patch_u32le(28, static_cast<uint32_t>(w.size()));
  // U: 0.001 on the 39 used dimensions of both components; W: 0.5.
  for (int k = 0; k < 2 * kEvpDim; ++k) w.u32le(k % kEvpDim == kEvpUsedDims ? 0u : 0x3A83126Fu);
  for (int c = 0; c < 2; ++c) w.u32le(0x3F000000u);
  return w.data();
}

// Declares the heap first, so it is destroyed last, after the destructor has released the manager.
struct ManagerFixture {
  EngineHeap heap;
  std::vector<int32_t> params = std::vector<int32_t>(kVxParamWords, 0);
  std::vector<uint8_t> mixture = BackgroundMixture();
  EvpModelBlock block{};
  EvpResourceDesc descriptor{};
  ScriptedConsistency consistency;
  ScFtrGlobal* global = nullptr;
  EvpFeatureManager* manager = nullptr;

  explicit ManagerFixture(int32_t utterances = 3) {
    params[kVxParamModelRate] = 16000;
    params[kVxParamFrameLimit] = 1000;
    params[kVxParamUtterances] = utterances;
    // One block serves as both mixture and channel model, since the same bytes contain both. It
    // points into the mixture vector, which must not be resized afterwards.
    block = {mixture.data(), mixture.size()};
    descriptor = {&block, 1, &block, &block, 16000, 0, 1, 0};
    EXPECT_EQ(scFTRInitialize(&global, heap.object, nullptr), kVxOk);
    // A local suffices because Init copies the table; the context inside it points to the member.
    const EvpConsistency table = consistency.Table();
    EXPECT_EQ(EvpFtrMngrInit(&manager, heap.object, global, &descriptor, params.data(), &table), kVxOk);
    EXPECT_EQ(EvpFtrMngrReset(manager), kVxOk);
  }
  ~ManagerFixture() {
    // The manager goes first, since its extractor instances were created from the global object.
    EXPECT_EQ(EvpFtrMngrUninit(manager), kVxOk);
    EXPECT_EQ(scFTRUninitialize(global), kVxOk);
  }
  ManagerFixture(const ManagerFixture&) = delete;
  ManagerFixture& operator=(const ManagerFixture&) = delete;

  // One utterance through StartOne, a step per 10 ms and EndOne.
  int32_t Utterance(const std::vector<int16_t>& x, int32_t mode, int32_t* result) {
    int32_t code = EvpFtrMngrStartOne(manager);
    if (code != kVxOk) return code;
    // Windows of 320 samples advance by 160, and a tail too short for a full window is not fed.
    for (size_t at = 0; at + 320 <= x.size(); at += 160)
      if ((code = EvpFtrMngrStep(manager, x.data() + at)) != kVxOk) return code;
    return EvpFtrMngrEndOne(manager, result, mode, 0);
  }
};

}  // namespace voxtest
