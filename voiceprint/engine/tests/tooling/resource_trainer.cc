#include "resource_trainer.h"

#include <algorithm>
#include <cmath>

#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "voxprint/audio_front.h"
#include "voxprint/viterbi.h"

namespace voxtest {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kMinDeviation = 64.0;  // keeps the Q15 precision factor in 16 bits
constexpr int kKMeansRounds = 10;
constexpr int kEmRounds = 8;
// Frames a state's own data must hold before it outweighs the background
// mixture it is adapted from.
constexpr double kStateRelevance = 8.0;
constexpr double kMinStateFrames = 2.0;  // keeps a state's self-loop below 1
constexpr int32_t kFrameLimit = 1000;

struct Gaussian {
  double weight = 1.0;
  std::vector<double> mean = std::vector<double>(kEvpDim, 0.0);
  std::vector<double> variance = std::vector<double>(kEvpDim, 1.0);
};
using GaussianMixture = std::vector<Gaussian>;
using FramePointers = std::vector<const int16_t*>;

double LogDensity(const Gaussian& g, const int16_t* x) {
  double sum = std::log(g.weight);
  for (int d = 0; d < kEvpDim; ++d) {
    const double diff = x[d] - g.mean[d];
    sum -= 0.5 * (std::log(2 * kPi * g.variance[d]) + diff * diff / g.variance[d]);
  }
  return sum;
}

// Score = 2C - sum(((x - mean) p >> 15)^2) in Q13 matches 8192 (log N - centre)
// when p = 64 * 32768 / sigma and C = 4096 (log w - 0.5 sum log(2 pi sigma^2)
// - centre). One centre for every record of both resources leaves every score
// difference the engine forms as it is. Taken at the highest density, it keeps
// every log-likelihood at or below 0 (the scoring reads a positive one as log
// zero) and per-frame values small, so the decoder's 32-bit path sums hold the
// longest utterance.
ComponentSpec ToComponent(const Gaussian& g, double centre) {
  ComponentSpec c;
  double logConst = std::log(g.weight) - centre;
  for (int d = 0; d < kEvpDim; ++d) {
    const double sigma = std::max(std::sqrt(g.variance[d]), kMinDeviation);
    c.mean[d] = static_cast<int16_t>(std::lround(std::clamp(g.mean[d], -32768.0, 32767.0)));
    c.precision[d] = static_cast<int16_t>(std::min(32767.0, std::round(64.0 * 32768.0 / sigma)));
    logConst -= 0.5 * std::log(2 * kPi * sigma * sigma);
  }
  c.weight = static_cast<int32_t>(std::lround(g.weight * 32767));
  c.logConst = static_cast<int32_t>(std::lround(4096.0 * logConst));
  return c;
}

std::vector<ComponentSpec> ToComponents(const GaussianMixture& mixture, double centre) {
  std::vector<ComponentSpec> out;
  for (const Gaussian& g : mixture) out.push_back(ToComponent(g, centre));
  return out;
}

// The highest log density any component of the mixture, or of a state adapted
// from it (same variances, weights up to 1), reaches: at its mean.
double PeakLogDensity(const GaussianMixture& mixture) {
  double peak = -HUGE_VAL;
  for (const Gaussian& g : mixture) {
    double logNormaliser = 0;
    for (int d = 0; d < kEvpDim; ++d) logNormaliser -= 0.5 * std::log(2 * kPi * std::max(g.variance[d], kMinDeviation * kMinDeviation));
    peak = std::max(peak, logNormaliser);
  }
  return peak;
}

// Each component's share of each frame (rows: components).
std::vector<std::vector<double>> Posteriors(const GaussianMixture& mixture, const FramePointers& frames) {
  std::vector<std::vector<double>> share(mixture.size(), std::vector<double>(frames.size(), 0.0));
  std::vector<double> score(mixture.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    for (size_t m = 0; m < mixture.size(); ++m) score[m] = LogDensity(mixture[m], frames[i]);
    const double best = *std::max_element(score.begin(), score.end());
    double total = 0;
    for (size_t m = 0; m < mixture.size(); ++m) total += share[m][i] = std::exp(score[m] - best);
    for (size_t m = 0; m < mixture.size(); ++m) share[m][i] /= total;
  }
  return share;
}

// Occupancy, first- and second-order sums of one component.
struct Statistics {
  double n = 0;
  std::vector<double> sum = std::vector<double>(kEvpDim, 0.0), square = std::vector<double>(kEvpDim, 0.0);
};

Statistics Gather(const FramePointers& frames, const std::vector<double>& share) {
  Statistics s;
  for (size_t i = 0; i < frames.size(); ++i) {
    s.n += share[i];
    for (int d = 0; d < kEvpDim; ++d) {
      s.sum[d] += share[i] * frames[i][d];
      s.square[d] += share[i] * frames[i][d] * frames[i][d];
    }
  }
  return s;
}

void Estimate(Gaussian* g, const Statistics& s, double total) {
  if (s.n < 1e-6) return;
  g->weight = s.n / total;
  for (int d = 0; d < kEvpDim; ++d) {
    g->mean[d] = s.sum[d] / s.n;
    g->variance[d] = std::max(s.square[d] / s.n - g->mean[d] * g->mean[d], kMinDeviation * kMinDeviation);
  }
}

// k-means from evenly spread frames, then EM.
GaussianMixture TrainMixture(const FramePointers& frames, int M) {
  GaussianMixture g(static_cast<size_t>(M));
  for (int m = 0; m < M; ++m)
    for (int d = 0; d < kEvpDim; ++d) g[m].mean[d] = frames[frames.size() * m / M][d];
  const double total = static_cast<double>(frames.size());
  for (int round = 0; round < kKMeansRounds; ++round) {
    std::vector<std::vector<double>> share(g.size(), std::vector<double>(frames.size(), 0.0));
    for (size_t i = 0; i < frames.size(); ++i) {
      size_t nearest = 0;
      double best = 0;
      for (size_t m = 0; m < g.size(); ++m) {
        double distance = 0;
        for (int d = 0; d < kEvpDim; ++d) distance += std::pow(frames[i][d] - g[m].mean[d], 2);
        if (m == 0 || distance < best) nearest = m, best = distance;
      }
      share[nearest][i] = 1.0;
    }
    for (size_t m = 0; m < g.size(); ++m) Estimate(&g[m], Gather(frames, share[m]), total);
  }
  for (int round = 0; round < kEmRounds; ++round) {
    const auto share = Posteriors(g, frames);
    for (size_t m = 0; m < g.size(); ++m) Estimate(&g[m], Gather(frames, share[m]), total);
  }
  return g;
}

// MAP of the background means and weights toward one state's frames; the
// variances stay the background's.
GaussianMixture AdaptToState(const GaussianMixture& background, const FramePointers& frames) {
  GaussianMixture state = background;
  if (frames.empty()) return state;
  const auto share = Posteriors(background, frames);
  double weightTotal = 0;
  for (size_t m = 0; m < state.size(); ++m) {
    const Statistics s = Gather(frames, share[m]);
    const double alpha = s.n / (s.n + kStateRelevance);
    for (int d = 0; d < kEvpDim; ++d)
      if (s.n > 0) state[m].mean[d] = alpha * s.sum[d] / s.n + (1 - alpha) * background[m].mean[d];
    state[m].weight = alpha * s.n / static_cast<double>(frames.size()) + (1 - alpha) * background[m].weight;
    weightTotal += state[m].weight;
  }
  for (Gaussian& g : state) g.weight /= weightTotal;
  return state;
}

// The background mixture record with the front's scaling block and rank-1
// channel data, as BackgroundMixture() lays them out.
std::vector<uint8_t> MixtureRecord(const std::vector<ComponentSpec>& components) {
  bytes::Writer w;
  WriteMixture(w, components);
  for (int d = 0; d < kEvpUsedDims; ++d) w.patch_u16le(36 + 2 * d, 32767), w.patch_u16le(116 + 2 * d, 2);
  w.patch_u32le(28, static_cast<uint32_t>(w.size()));
  for (size_t k = 0; k < components.size() * kEvpDim; ++k) w.u32le(k % kEvpDim == kEvpUsedDims ? 0u : 0x3A83126Fu);
  for (size_t c = 0; c < components.size(); ++c) w.u32le(0x3F000000u);
  return w.data();
}

int32_t Q13Log(double p) { return static_cast<int32_t>(std::lround(8192.0 * std::log(p))); }

FramePointers FramesOf(const FeatureFrames& f, size_t first, size_t end) {
  FramePointers out;
  for (size_t t = first; t < end; ++t) out.push_back(f.data() + t * kEvpDim);
  return out;
}

size_t FrameCount(const FeatureFrames& f) { return f.size() / kEvpDim; }

// State ends (exclusive) of every take.
using Segmentation = std::vector<std::vector<int32_t>>;

Segmentation FlatStart(const std::vector<FeatureFrames>& features, int states) {
  Segmentation ends;
  for (const FeatureFrames& f : features) {
    std::vector<int32_t> e;
    for (int s = 1; s <= states; ++s) e.push_back(static_cast<int32_t>(FrameCount(f) * s / states));
    ends.push_back(e);
  }
  return ends;
}

// Each state's mixture adapted from the background to the frames the
// segmentation gives it; transitions from the state's mean duration.
Blob PhraseModel(const GaussianMixture& background, double centre, const std::vector<FeatureFrames>& features,
                 const Segmentation& ends, int states) {
  std::vector<std::vector<ComponentSpec>> stateMixtures;
  std::vector<int32_t> entry, selfLoop;
  for (int s = 0; s < states; ++s) {
    FramePointers frames;
    for (size_t k = 0; k < features.size(); ++k) {
      const size_t first = s == 0 ? 0 : static_cast<size_t>(ends[k][s - 1]);
      const FramePointers part = FramesOf(features[k], first, static_cast<size_t>(ends[k][s]));
      frames.insert(frames.end(), part.begin(), part.end());
    }
    stateMixtures.push_back(ToComponents(AdaptToState(background, frames), centre));
    const double duration = std::max(kMinStateFrames, static_cast<double>(frames.size()) / features.size());
    entry.push_back(Q13Log(1.0 / duration));
    selfLoop.push_back(Q13Log(1.0 - 1.0 / duration));
  }
  return Model(stateMixtures, entry, selfLoop);
}

// The engine's own decoder aligns every take to the model.
Segmentation Realign(const Blob& model, const std::vector<FeatureFrames>& features, int states, const Segmentation& old) {
  EngineHeap heap;
  ViterbiDecoder* decoder = nullptr;
  Segmentation ends = old;
  if (ViterbiInit(&decoder, heap.object, 0) != kVxOk) return ends;
  if (ViterbiReset(decoder, kFrameLimit) == kVxOk) {
    for (size_t k = 0; k < features.size(); ++k) {
      const int32_t T = static_cast<int32_t>(FrameCount(features[k]));
      std::vector<int32_t> e(static_cast<size_t>(states));
      int32_t score = 0;
      if (T < states || T > kFrameLimit ||
          ViterbiDec(decoder, model.data(), model.size(), features[k].data(), T, &score) != kVxOk ||
          ViterbiBackTrace(decoder, e.data(), T) != kVxOk)
        continue;
      ends[k] = e;
    }
  }
  ViterbiUninit(decoder);
  return ends;
}

FramePointers AllFrames(const std::vector<FeatureFrames>& features) {
  FramePointers all;
  for (const FeatureFrames& f : features) {
    const FramePointers part = FramesOf(f, 0, FrameCount(f));
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace

std::vector<FeatureFrames> ExtractFeatures(const std::vector<std::vector<int16_t>>& takes,
                                           const std::vector<uint8_t>& mixture) {
  EngineHeap heap;
  std::vector<int32_t> params(kVxParamWords, 0);
  params[kVxParamAudioSeconds] = 20;
  params[kVxParamInputRate] = params[kVxParamModelRate] = 16000;
  params[kVxParamFrameLimit] = kFrameLimit;
  params[kVxParamResponseTime] = 5000;
  params[kVxParamUtterances] = 3;
  EvpModelBlock block{mixture.data(), mixture.size()};
  const EvpResourceDesc descriptor{&block, 1, &block, &block, 16000, 0, 1, 0};
  ScriptedConsistency consistency;
  const EvpConsistency table = consistency.Table();
  ScFtrGlobal* global = nullptr;
  EvpFront* front = nullptr;
  std::vector<FeatureFrames> out;
  if (scFTRInitialize(&global, heap.object, nullptr) != kVxOk ||
      EvpFrontInit(&front, heap.object, global, params.data(), &descriptor, &table) != kVxOk)
    return out;
  for (const auto& take : takes) {
    EvpFrontReset(front, params.data());
    int32_t status = kEvpBegin;
    EvpFrontAppend(front, take.data(), static_cast<int32_t>(take.size()), 0, &status);
    status = kEvpClose;
    EvpFrontAppend(front, nullptr, 0, 0, &status);
    int32_t result = 0;
    if (EvpFrontPro(front, &result, kEvpVerification) != kEvpProcessedDone) continue;
    const EvpUtterance& u = EvpFrontGetFeature(front)[0];
    out.emplace_back(u.features[0], u.features[0] + static_cast<size_t>(u.frames) * kEvpDim);
  }
  EvpFrontUninit(front);
  scFTRUninitialize(global);
  return out;
}

TrainedModels TrainModels(const std::vector<std::vector<int16_t>>& takes, const TrainingShape& shape) {
  // The front's channel compensation reads the background mixture, so the
  // features are taken again over the trained one, as the engine will.
  const GaussianMixture bootstrap = TrainMixture(AllFrames(ExtractFeatures(takes, BackgroundMixture())), shape.mixtures);
  const std::vector<FeatureFrames> features = ExtractFeatures(takes, MixtureRecord(ToComponents(bootstrap, 0)));
  const GaussianMixture background = TrainMixture(AllFrames(features), shape.mixtures);
  const double centre = PeakLogDensity(background);

  Segmentation ends = FlatStart(features, shape.states);
  Blob model = PhraseModel(background, centre, features, ends, shape.states);
  for (int pass = 0; pass < shape.realignments; ++pass) {
    ends = Realign(model, features, shape.states, ends);
    model = PhraseModel(background, centre, features, ends, shape.states);
  }
  return {MixtureRecord(ToComponents(background, centre)), model};
}

}  // namespace voxtest
