/*
 * Gathers soft frame counts and first-order feature sums per component, then writes a copy of the
 * bound model with its means pulled towards the averages of those frames. A Stat call goes through
 * Bind, which decodes the model and sizes the arrays, then Accumulate adds the frames that Adapt
 * later reads. The HMM entry points divide frames among states by their ends, while the GMM ones
 * treat a mixture as a single state. The context keeps the caller's model pointer, so that buffer
 * must stay valid and unchanged until the last Adapt or a reset.
 */
#include "voxprint/map_adapt.h"

#include <cmath>
#include <cstring>
#include <new>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"

namespace {

constexpr float kOneFrame = 32767.0f;  // Q15 occupancy of one fully owned frame
// Log-likelihoods carry 8192 per natural-log unit; this factor brings them to the scale std::exp
// takes.
constexpr float kQ13 = 1.0f / 8192.0f;

enum class Kind { kHmm, kGmm };

// Adds as unsigned because signed overflow is undefined in C++.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t Init(EvpAdaptContext** out, VxCommonObject* object) {
  if (!out || !object) return kVxBadArgument;
  void* memory = vxAlloc(object, nullptr, sizeof(EvpAdaptContext));
  if (!memory) return kVxNoMemory;
  *out = new (memory) EvpAdaptContext{};
  (*out)->object = object;
  return kVxOk;
}

// Clears the whole capacity, not just the bound total, so nothing from a larger earlier model
// reaches a later one.
void ClearStatistics(EvpAdaptContext* c) {
  if (c->count) std::memset(c->count, 0, sizeof(int32_t) * static_cast<size_t>(c->capacity));
  if (c->sums) std::memset(c->sums, 0, sizeof(int32_t) * kEvpStatDims * static_cast<size_t>(c->capacity));
}

// Keeps the arrays and decoded block for reuse; the null model pointer alone marks the context as
// unbound.
int32_t Reset(EvpAdaptContext* c) {
  if (!c) return kVxBadArgument;
  c->model = nullptr;
  c->modelSize = 0;
  ClearStatistics(c);
  return kVxOk;
}

int32_t Uninit(EvpAdaptContext* c) {
  if (!c) return kVxBadArgument;
  // Copied out first, since the context that holds it is itself freed last.
  VxCommonObject* object = c->object;
  EvpFreeTables(object, &c->tables);
  vxFree(object, c->count);
  vxFree(object, c->sums);
  vxFree(object, c->output);
  vxFree(object, c);
  return kVxOk;
}

// Binds the context to a record on the first call after a reset; the same
// record must come back on later calls.
int32_t Bind(EvpAdaptContext* c, const uint8_t* model, size_t size, Kind kind) {
  if (c->model) {
    // Compares address and size, not contents, so an equal record in another buffer is refused.
    if (model != c->model || size != c->modelSize) return kVxWrongState;
    return kVxOk;
  }
  int32_t code = kind == Kind::kHmm ? EvpDecodeModel(c->object, model, size, &c->tables)
                                    : EvpDecodeMixture(c->object, model, size, &c->tables);
  if (code != kVxOk) return code;
  const EvpModelView& v = c->tables.view;
  if (v.totalComponents > c->capacity) {
    // Statistics start from zero on a new binding, so the arrays are replaced without copying.
    // Capacity drops to 0 first, so that after a failed allocation ClearStatistics touches no
    // elements.
    vxFree(c->object, c->count);
    vxFree(c->object, c->sums);
    c->capacity = 0;
    c->count = static_cast<int32_t*>(vxAlloc(c->object, nullptr, static_cast<int32_t>(sizeof(int32_t)) * v.totalComponents));
    c->sums = static_cast<int32_t*>(
        vxAlloc(c->object, nullptr, static_cast<int32_t>(sizeof(int32_t)) * kEvpStatDims * v.totalComponents));
    if (!c->count || !c->sums) return kVxNoMemory;
    c->capacity = v.totalComponents;
  }
  c->states = v.states;
  c->components = v.state[0].components;
  c->total = v.totalComponents;
  // Set after the steps that can fail, so a failed call leaves the context unbound and the next
  // one binds afresh.
  c->model = model;
  c->modelSize = size;
  ClearStatistics(c);
  return kVxOk;
}

// Component index of state s, component m, in the counts and sums.
int32_t Index(const EvpModelView& v, int32_t s, int32_t m) {
  // Relies on the decoder placing all states' components in one array in state order. With 2
  // components in state 0, component 1 of state 1 has index 3.
  return static_cast<int32_t>(v.state[s].component - v.state[0].component) + m;
}

void Accumulate(EvpAdaptContext* c, int32_t s, const int16_t* frames, int32_t from, int32_t to) {
  const EvpModelView& v = c->tables.view;
  const EvpState& state = v.state[s];
  // The decoder refuses states with more than kEvpMaxComponents components, so m stays inside this
  // array.
  int32_t ll[kEvpMaxComponents];
  for (int32_t t = from; t < to; ++t) {
    const int16_t* x = frames + int64_t{t} * kEvpDim;
    int32_t total = kEvpLogZero;
    for (int32_t m = 0; m < state.components; ++m) {
      const EvpComponent& comp = state.component[m];
      ll[m] = EvpCalcLogPro(x, comp.mean, comp.precision, kEvpDim, comp.logConst);
      total = EvpLogAdd(total, ll[m]);
    }
    for (int32_t m = 0; m < state.components; ++m) {
      // A component's share of the frame is exp(ll - total). The log-add never returns less than
      // its larger argument, so the exponent is at most 0 and gamma at most 32767. A component
      // 8192 below the total gets exp(-1) * 32767 + 0.5, stored as 12054. The difference is taken
      // in 64 bits to avoid overflow.
      const float exponent = static_cast<float>(int64_t{ll[m]} - total) * kQ13;
      const auto gamma = static_cast<int32_t>(std::exp(exponent) * kOneFrame + 0.5f);
      const int32_t k = Index(v, s, m);
      // The product below fits 32 bits even for gamma 32767 and x -32768. The shift rounds down,
      // so a fully owned 300 adds 299 and -300 adds -300.
      int32_t* sum = c->sums + int64_t{k} * kEvpStatDims;
      // Long enrolments may run the sums past 32 bits; they wrap as stored.
      for (int32_t d = 0; d < kEvpStatDims; ++d) sum[d] = WrapAdd(sum[d], (gamma * x[d]) >> 15);
      c->count[k] = WrapAdd(c->count[k], gamma);
    }
  }
}

void StoreI16(uint8_t* at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  at[0] = static_cast<uint8_t>(u);
  at[1] = static_cast<uint8_t>(u >> 8);
}

int32_t Adapt(EvpAdaptContext* c, const uint8_t** modelOut, size_t* sizeOut, float meanRelevance) {
  if (!c || !modelOut || !c->model) return kVxBadArgument;
  if (c->modelSize > c->outputCapacity) {
    if (c->modelSize > INT32_MAX) return kVxNoMemory;
    void* grown = vxAlloc(c->object, c->output, static_cast<int32_t>(c->modelSize));
    if (!grown) return kVxNoMemory;
    c->output = static_cast<uint8_t*>(grown);
    c->outputCapacity = c->modelSize;
  }
  // Starts again from the bound model each time and leaves the statistics alone, so repeated calls
  // with other relevances do not build on one another.
  std::memcpy(c->output, c->model, c->modelSize);
  // The caller's relevance in frame counts, held to int's range (NaN as 0).
  const float relevance = static_cast<float>(clamp::Truncate<int32_t>(meanRelevance * kOneFrame));
  const EvpModelView& v = c->tables.view;
  for (int32_t s = 0; s < v.states; ++s) {
    for (int32_t m = 0; m < v.state[s].components; ++m) {
      const int32_t k = Index(v, s, m);
      const int32_t n = c->count[k];
      // Without a positive count the copied means stay, and the divisions by n below are never
      // reached with zero.
      if (n <= 0) continue;
      const float alpha = static_cast<float>(n) / (static_cast<float>(n) + relevance);
      const EvpComponent& comp = v.state[s].component[m];
      uint8_t* record = c->output + v.state[s].componentOffset + size_t{kEvpComponentSize} * m;
      for (int32_t d = 0; d < kEvpDim; ++d) {
        const float sum = d < kEvpStatDims ? static_cast<float>(c->sums[int64_t{k} * kEvpStatDims + d]) : 0.0f;
        // sum / n * kOneFrame is the weighted average of the frames. For two owned frames with sum
        // 598 (n 65534), relevance 2 and an old mean of 100, alpha is 0.5 and the result 149.5 +
        // 50 = 199.5, stored as 199.
        const float mean = sum * alpha / static_cast<float>(n) * kOneFrame + (1.0f - alpha) * comp.mean[d];
        // Converting an out-of-range float to int16_t is undefined, hence the clamp before the
        // cast.
        const float clamped = std::fmax(-32768.0f, std::fmin(32767.0f, mean));
        StoreI16(record + kEvpComponentMeans + 2 * d, static_cast<int16_t>(clamped));
      }
    }
  }
  *modelOut = c->output;
  if (sizeOut) *sizeOut = c->modelSize;
  return kVxOk;
}

}  // namespace

int32_t EvpHmmAdaptInit(EvpAdaptContext** out, VxCommonObject* object) { return Init(out, object); }
int32_t EvpHmmAdaptReset(EvpAdaptContext* context) { return Reset(context); }
int32_t EvpHmmAdaptUninit(EvpAdaptContext* context) { return Uninit(context); }

int32_t EvpHmmAdaptStat(EvpAdaptContext* context, const uint8_t* model, size_t modelSize, const int16_t* frames,
                        int32_t frameCount, const int32_t* ends, int32_t) {
  if (!context || !model || !frames || !ends || frameCount < 0) return kVxBadArgument;
  const int32_t code = Bind(context, model, modelSize, Kind::kHmm);
  if (code != kVxOk) return code;
  int32_t from = 0;
  for (int32_t s = 0; s < context->states; ++s) {
    // All ends are checked before any frame is added, so a bad list leaves the statistics
    // untouched, though the model is bound by then. Equal neighbours are allowed and give a state
    // no frames.
    if (ends[s] < from || ends[s] > frameCount) return kVxBadArgument;
    from = ends[s];
  }
  from = 0;
  for (int32_t s = 0; s < context->states; ++s) {
    Accumulate(context, s, frames, from, ends[s]);
    from = ends[s];
  }
  return kVxOk;
}

// The variance and weight relevances are ignored; only means change.
int32_t EvpHmmAdapt(EvpAdaptContext* context, const uint8_t** modelOut, size_t* sizeOut, float meanRelevance, float,
                    float) {
  return Adapt(context, modelOut, sizeOut, meanRelevance);
}

int32_t EvpGmmAdaptInit(EvpAdaptContext** out, VxCommonObject* object) try {
  return Init(out, object);
} EXPORT_GUARD(kVxNoMemory)
int32_t EvpGmmAdaptReset(EvpAdaptContext* context) try { return Reset(context); } EXPORT_GUARD(kVxNoMemory)
int32_t EvpGmmAdaptUninit(EvpAdaptContext* context) try { return Uninit(context); } EXPORT_GUARD(kVxNoMemory)

int32_t EvpGmmAdaptStat(EvpAdaptContext* context, const uint8_t* mixture, size_t mixtureSize, const int16_t* frames,
                        int32_t T, int32_t) try {
  if (!context || !mixture || !frames || T < 0) return kVxBadArgument;
  const int32_t code = Bind(context, mixture, mixtureSize, Kind::kGmm);
  if (code != kVxOk) return code;
  // A decoded mixture has one state, so state 0 takes all T frames; T of 0 just binds the mixture.
  Accumulate(context, 0, frames, 0, T);
  return kVxOk;
} EXPORT_GUARD(kVxNoMemory)

int32_t EvpGmmAdapt(EvpAdaptContext* context, const uint8_t** mixtureOut, size_t* sizeOut, float meanRelevance, float,
                    float) try {
  return Adapt(context, mixtureOut, sizeOut, meanRelevance);
} EXPORT_GUARD(kVxNoMemory)
