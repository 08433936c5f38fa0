// Arbitrary bytes as a model record: decoded, aligned to a few frames and
// back-traced, adapted; then as a stream mixture. Anything accepted must
// score, align and adapt without reading outside the record, and the
// alignment's end frames must be in order. Records that would make a case
// slow (many states times components) are skipped.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "test_host.h"
#include "voxprint/map_adapt.h"
#include "voxprint/viterbi.h"

namespace {

constexpr int32_t kFrames = 6;
constexpr int64_t kMaxWork = 20000;  // states x components scored per frame

std::vector<int16_t> FramesFrom(const uint8_t* data, size_t size) {
  std::vector<int16_t> frames(kFrames * kEvpDim);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i] = static_cast<int16_t>(size ? data[(i * 7) % size] * 37 - 4000 : 0);
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  voxtest::TestHost host;
  VxInitRecord record = host.Record();
  VxCommonObject* object = nullptr;
  if (vxCreateCommon(&object, &record, 0, 0, 0) != kVxOk) std::abort();
  const std::vector<uint8_t> model(data, data + size);  // exactly sized: ASan sees any overread
  const std::vector<int16_t> frames = FramesFrom(data, size);

  EvpModelTables tables;
  if (EvpDecodeModel(object, model.data(), model.size(), &tables) == kVxOk &&
      int64_t{tables.view.totalComponents} <= kMaxWork) {
    ViterbiDecoder* decoder = nullptr;
    ViterbiInit(&decoder, object, 0);
    ViterbiReset(decoder, 2);
    int32_t score = 0;
    if (ViterbiDec(decoder, model.data(), model.size(), frames.data(), kFrames, &score) != kVxOk) std::abort();
    std::vector<int32_t> ends(static_cast<size_t>(tables.view.states));
    if (ViterbiBackTrace(decoder, ends.data(), kFrames) != kVxOk) std::abort();
    for (size_t s = 0; s < ends.size(); ++s)
      if (ends[s] < (s ? ends[s - 1] : 0) || ends[s] > kFrames) std::abort();
    EvpAdaptContext* adapt = nullptr;
    EvpHmmAdaptInit(&adapt, object);
    if (EvpHmmAdaptStat(adapt, model.data(), model.size(), frames.data(), kFrames, ends.data(), 0) != kVxOk)
      std::abort();
    const uint8_t* adapted = nullptr;
    size_t adaptedSize = 0;
    if (EvpHmmAdapt(adapt, &adapted, &adaptedSize, 0.5f, 0.5f, 0.5f) != kVxOk || adaptedSize != size) std::abort();
    EvpHmmAdaptUninit(adapt);
    ViterbiUninit(decoder);
  }
  EvpFreeTables(object, &tables);

  if (EvpDecodeMixture(object, model.data(), model.size(), &tables) == kVxOk &&
      int64_t{tables.view.totalComponents} <= kMaxWork) {
    EvpAdaptContext* adapt = nullptr;
    EvpGmmAdaptInit(&adapt, object);
    if (EvpGmmAdaptStat(adapt, model.data(), model.size(), frames.data(), kFrames, 0) != kVxOk) std::abort();
    EvpGmmAdaptUninit(adapt);
  }
  EvpFreeTables(object, &tables);
  vxDestroyCommon(object);
  return host.live_host_blocks == 0 ? 0 : (std::abort(), 0);
}
