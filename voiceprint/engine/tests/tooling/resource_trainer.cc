#include "resource_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "voxprint/audio_front.h"
#include "voxprint/eigenchannel.h"
#include "voxprint/likelihood.h"
#include "voxprint/viterbi.h"

namespace voxtest {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kMinDeviation = 64.0;  // keeps the Q15 precision factor in 16 bits
constexpr double kEmptyWeight = 1e-6;   // of a component no frame chose
constexpr double kNegligibleShare = 1e-4;
constexpr int kKMeansRounds = 10;
constexpr int kEmRounds = 8;
constexpr double kMinStateFrames = 2.0;  // keeps a state's self-loop below 1
constexpr int32_t kFrameLimit = 1000;
constexpr size_t kChannelRankAt = 32;      // a mixture record word the engine does not read
constexpr double kChannelRelevance = 4.0;  // frames that weigh a take's offsets as much as none
constexpr int kSubspaceRounds = 60;
constexpr double kPrecisionScale = 64.0 * 32768.0;  // precision = kPrecisionScale / deviation

using Vector = std::vector<double>;

struct Gaussian {
  double weight = 1.0;
  Vector mean = Vector(kEvpDim, 0.0);
  Vector variance = Vector(kEvpDim, 1.0);
  // From the weight and the variances, by Refresh().
  Vector inverse = Vector(kEvpDim, 1.0);
  double logConst = 0;

  void Refresh() {
    logConst = std::log(std::max(weight, kEmptyWeight));
    for (int d = 0; d < kEvpDim; ++d) {
      inverse[d] = 1.0 / variance[d];
      logConst -= 0.5 * std::log(2 * kPi * variance[d]);
    }
  }
  double LogDensity(const int16_t* x) const {
    double sum = 0;
    for (int d = 0; d < kEvpDim; ++d) {
      const double diff = x[d] - mean[d];
      sum += diff * diff * inverse[d];
    }
    return logConst - 0.5 * sum;
  }
};
using GaussianMixture = std::vector<Gaussian>;
using FramePointers = std::vector<const int16_t*>;

// Score = 2C - sum(((x - mean) p >> 15)^2) in Q13 matches 8192 (log N - centre)
// when p = 64 * 32768 / sigma and C = 4096 (log w - 0.5 sum log(2 pi sigma^2)
// - centre). One centre for every record of both resources leaves every score
// difference the engine forms as it is. Taken at the highest density, it keeps
// every log-likelihood at or below 0 (the scoring reads a positive one as log
// zero) and per-frame values small, so the decoder's 32-bit path sums hold the
// longest utterance.
ComponentSpec ToComponent(const Gaussian& g, double centre) {
  ComponentSpec c;
  double logConst = std::log(std::max(g.weight, kEmptyWeight)) - centre;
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

// The highest log density any component of the mixtures reaches: at its mean.
double PeakLogDensity(const std::vector<const GaussianMixture*>& mixtures) {
  double peak = -HUGE_VAL;
  for (const GaussianMixture* mixture : mixtures)
    for (const Gaussian& g : *mixture) {
      double logNormaliser = 0;
      for (int d = 0; d < kEvpDim; ++d)
        logNormaliser -= 0.5 * std::log(2 * kPi * std::max(g.variance[d], kMinDeviation * kMinDeviation));
      peak = std::max(peak, logNormaliser);
    }
  return peak;
}

// Occupancy, first- and second-order sums of one component.
struct Statistics {
  double n = 0;
  Vector sum = Vector(kEvpDim, 0.0), square = Vector(kEvpDim, 0.0);
  void Add(const int16_t* x, double share) {
    n += share;
    for (int d = 0; d < kEvpDim; ++d) {
      sum[d] += share * x[d];
      square[d] += share * x[d] * x[d];
    }
  }
};

// Weight, mean and variance from the statistics, the variance no lower than
// the floor. A component without frames keeps its mean, with a weight near 0.
void Estimate(Gaussian* g, const Statistics& s, double total, const Vector& floor) {
  if (s.n < 1e-6) {
    g->weight = kEmptyWeight;
  } else {
    g->weight = s.n / total;
    for (int d = 0; d < kEvpDim; ++d) {
      g->mean[d] = s.sum[d] / s.n;
      g->variance[d] = std::max(s.square[d] / s.n - g->mean[d] * g->mean[d], floor[d]);
    }
  }
  g->Refresh();
}

// The variance floor: a share of the frames' variance in each dimension, and
// never below the smallest deviation the records hold.
Vector VarianceFloor(const FramePointers& frames, double share) {
  Statistics all;
  for (const int16_t* x : frames) all.Add(x, 1.0);
  Vector floor(kEvpDim, kMinDeviation * kMinDeviation);
  if (all.n < 1) return floor;
  for (int d = 0; d < kEvpDim; ++d) {
    const double mean = all.sum[d] / all.n;
    floor[d] = std::max(floor[d], share * (all.square[d] / all.n - mean * mean));
  }
  return floor;
}

// k-means from evenly spread frames, then EM; the statistics are gathered
// frame by frame, so memory does not grow with the corpus.
GaussianMixture TrainMixture(const FramePointers& frames, int M, const Vector& floor) {
  GaussianMixture g(static_cast<size_t>(M));
  if (frames.empty()) return g;
  for (int m = 0; m < M; ++m) {
    for (int d = 0; d < kEvpDim; ++d) g[m].mean[d] = frames[frames.size() * m / M][d], g[m].variance[d] = floor[d];
    g[m].weight = 1.0 / M;
    g[m].Refresh();
  }
  const double total = static_cast<double>(frames.size());
  auto update = [&](const std::vector<Statistics>& stats) {
    for (size_t m = 0; m < g.size(); ++m) Estimate(&g[m], stats[m], total, floor);
  };
  for (int round = 0; round < kKMeansRounds; ++round) {
    std::vector<Statistics> stats(g.size());
    for (const int16_t* x : frames) {
      size_t nearest = 0;
      double best = HUGE_VAL;
      for (size_t m = 0; m < g.size(); ++m) {
        double distance = 0;
        for (int d = 0; d < kEvpDim; ++d) distance += (x[d] - g[m].mean[d]) * (x[d] - g[m].mean[d]);
        if (distance < best) nearest = m, best = distance;
      }
      stats[nearest].Add(x, 1.0);
    }
    update(stats);
  }
  Vector score(g.size());
  for (int round = 0; round < kEmRounds; ++round) {
    std::vector<Statistics> stats(g.size());
    for (const int16_t* x : frames) {
      for (size_t m = 0; m < g.size(); ++m) score[m] = g[m].LogDensity(x);
      const double best = *std::max_element(score.begin(), score.end());
      double sum = 0;
      for (double& v : score) sum += v = std::exp(v - best);
      for (size_t m = 0; m < g.size(); ++m)
        if (score[m] > kNegligibleShare * sum) stats[m].Add(x, score[m] / sum);
    }
    update(stats);
  }
  return g;
}

void PutFloat(bytes::Writer& w, double v) {
  const auto f = static_cast<float>(v);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  w.u32le(bits);
}

// The engine estimates a take's channel factors w = P^-1 b with b = U s,
// s = F p^2 / 4096, P = I + sum_c N_c W_c, and subtracts U w. With U stored
// as the feature-unit rows / 32768 and W_c[i][j] = sum_d U_i U_j p^2 / 4096,
// that is the posterior mean of the factors (prior N(0, I)) and its offset.
void WriteChannelData(bytes::Writer& w, const std::vector<ComponentSpec>& components, const ChannelSpace& rows) {
  const size_t C = components.size();
  ChannelSpace stored(rows.size(), Vector(C * kEvpDim));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < C * kEvpDim; ++k) stored[r][k] = rows[r][k] / 32768.0;
  for (const Vector& row : stored)
    for (double v : row) PutFloat(w, v);
  for (size_t i = 0; i < stored.size(); ++i)
    for (size_t j = i; j < stored.size(); ++j)
      for (size_t c = 0; c < C; ++c) {
        double sum = 0;
        for (int d = 0; d < kEvpDim; ++d) {
          const double p = components[c].precision[d];
          sum += stored[i][c * kEvpDim + d] * stored[j][c * kEvpDim + d] * p * p / 4096.0;
        }
        PutFloat(w, sum);
      }
}

// A take's offsets from the components it falls in (each frame to its best
// component, as the engine's compensation assigns them), each over the
// component's deviation and shrunk toward 0 where few frames fell.
Vector WhitenedOffsets(const FeatureFrames& f, const std::vector<ComponentSpec>& components) {
  const size_t C = components.size();
  Vector n(C, 0.0), offsets(C * kEvpUsedDims, 0.0);
  for (size_t t = 0; t < f.size() / kEvpDim; ++t) {
    const int16_t* x = f.data() + t * kEvpDim;
    size_t best = 0;
    int32_t bestScore = 0;
    for (size_t c = 0; c < C; ++c) {
      const int32_t ll = EvpCalcLogPro(x, components[c].mean.data(), components[c].precision.data(), kEvpDim,
                                       components[c].logConst);
      if (c == 0 || ll > bestScore) best = c, bestScore = ll;
    }
    n[best] += 1;
    for (int d = 0; d < kEvpUsedDims; ++d) offsets[best * kEvpUsedDims + d] += x[d] - components[best].mean[d];
  }
  for (size_t c = 0; c < C; ++c)
    for (int d = 0; d < kEvpUsedDims; ++d)
      offsets[c * kEvpUsedDims + d] *= components[c].precision[d] / kPrecisionScale / (n[c] + kChannelRelevance);
  return offsets;
}

double Dot(const Vector& a, const Vector& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// The leading eigenvectors of the within-speaker scatter of the whitened
// offsets (subspace iteration from the first residuals), scaled by the root
// of their variance and brought back to feature units.
ChannelSpace TrainChannelSpace(const std::vector<FeatureFrames>& features, const std::vector<int>& speakers,
                               const std::vector<ComponentSpec>& components, int32_t rank) {
  std::map<int, std::vector<size_t>> takesOf;
  for (size_t k = 0; k < features.size(); ++k)
    if (speakers[k] >= 0 && !features[k].empty()) takesOf[speakers[k]].push_back(k);
  std::vector<Vector> residuals;
  double freedom = 0;
  for (const auto& [speaker, takes] : takesOf) {
    if (takes.size() < 2) continue;
    std::vector<Vector> offsets;
    for (size_t k : takes) offsets.push_back(WhitenedOffsets(features[k], components));
    Vector mean(offsets[0].size(), 0.0);
    for (const Vector& o : offsets)
      for (size_t i = 0; i < o.size(); ++i) mean[i] += o[i] / static_cast<double>(offsets.size());
    for (Vector& o : offsets) {
      for (size_t i = 0; i < o.size(); ++i) o[i] -= mean[i];
      residuals.push_back(std::move(o));
    }
    freedom += static_cast<double>(takes.size() - 1);
  }
  ChannelSpace space;
  if (residuals.size() < static_cast<size_t>(rank) || rank < 1) return space;
  auto scatter = [&](const Vector& v) {
    Vector out(v.size(), 0.0);
    for (const Vector& r : residuals) {
      const double a = Dot(r, v) / freedom;
      for (size_t i = 0; i < v.size(); ++i) out[i] += a * r[i];
    }
    return out;
  };
  std::vector<Vector> basis(residuals.begin(), residuals.begin() + rank);
  for (int round = 0; round <= kSubspaceRounds; ++round) {
    for (size_t r = 0; r < basis.size(); ++r) {
      if (round > 0) basis[r] = scatter(basis[r]);
      for (size_t q = 0; q < r; ++q) {
        const double a = Dot(basis[r], basis[q]);
        for (size_t i = 0; i < basis[r].size(); ++i) basis[r][i] -= a * basis[q][i];
      }
      const double norm = std::sqrt(Dot(basis[r], basis[r]));
      for (double& v : basis[r]) v /= norm;
    }
  }
  for (const Vector& v : basis) {
    const double deviation = std::sqrt(std::max(0.0, Dot(v, scatter(v))));
    Vector row(components.size() * kEvpDim, 0.0);
    for (size_t c = 0; c < components.size(); ++c)
      for (int d = 0; d < kEvpUsedDims; ++d)
        row[c * kEvpDim + d] =
            deviation * v[c * kEvpUsedDims + d] * kPrecisionScale / std::max<double>(1, components[c].precision[d]);
    space.push_back(std::move(row));
  }
  return space;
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

// Each state's own mixture, trained on the frames the segmentation gives it.
std::vector<GaussianMixture> StateMixtures(const std::vector<FeatureFrames>& features, const Segmentation& ends,
                                           const TrainingShape& shape, const Vector& floor) {
  std::vector<GaussianMixture> states;
  for (int s = 0; s < shape.states; ++s) {
    FramePointers frames;
    for (size_t k = 0; k < features.size(); ++k) {
      const size_t first = s == 0 ? 0 : static_cast<size_t>(ends[k][s - 1]);
      const FramePointers part = FramesOf(features[k], first, static_cast<size_t>(ends[k][s]));
      frames.insert(frames.end(), part.begin(), part.end());
    }
    states.push_back(TrainMixture(frames, shape.stateMixtures, floor));
  }
  return states;
}

// The model record of the states; transitions from each state's mean duration.
Blob PhraseModel(const std::vector<GaussianMixture>& states, double centre, const std::vector<FeatureFrames>& features,
                 const Segmentation& ends) {
  std::vector<std::vector<ComponentSpec>> stateMixtures;
  std::vector<int32_t> entry, selfLoop;
  for (size_t s = 0; s < states.size(); ++s) {
    double frames = 0;
    for (size_t k = 0; k < features.size(); ++k) frames += ends[k][s] - (s == 0 ? 0 : ends[k][s - 1]);
    stateMixtures.push_back(ToComponents(states[s], centre));
    const double duration = std::max(kMinStateFrames, frames / static_cast<double>(features.size()));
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
                                           const std::vector<uint8_t>& mixture, int32_t channelRank) {
  EngineHeap heap;
  std::vector<int32_t> params(kVxParamWords, 0);
  params[kVxParamAudioSeconds] = 20;
  params[kVxParamInputRate] = params[kVxParamModelRate] = 16000;
  params[kVxParamFrameLimit] = kFrameLimit;
  params[kVxParamResponseTime] = 5000;
  params[kVxParamUtterances] = 3;
  EvpModelBlock block{mixture.data(), mixture.size()};
  const EvpResourceDesc descriptor{&block, 1, &block, &block, 16000, 0, channelRank, 0};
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
    if (EvpFrontPro(front, &result, kEvpVerification) != kEvpProcessedDone) {
      out.emplace_back();
      continue;
    }
    const EvpUtterance& u = EvpFrontGetFeature(front)[0];
    out.emplace_back(u.features[0], u.features[0] + static_cast<size_t>(u.frames) * kEvpDim);
  }
  EvpFrontUninit(front);
  scFTRUninitialize(global);
  return out;
}

std::vector<uint8_t> MixtureRecord(const std::vector<ComponentSpec>& components, const ChannelSpace& space) {
  bytes::Writer w;
  WriteMixture(w, components);
  for (int d = 0; d < kEvpUsedDims; ++d) w.patch_u16le(36 + 2 * d, 32767), w.patch_u16le(116 + 2 * d, 2);
  w.patch_u32le(kEvpChannelOffsetAt, static_cast<uint32_t>(w.size()));
  if (!space.empty()) {
    w.patch_u32le(kChannelRankAt, static_cast<uint32_t>(space.size()));
    WriteChannelData(w, components, space);
    return w.data();
  }
  for (size_t k = 0; k < components.size() * kEvpDim; ++k) w.u32le(k % kEvpDim == kEvpUsedDims ? 0u : 0x3A83126Fu);
  for (size_t c = 0; c < components.size(); ++c) w.u32le(0x3F000000u);
  return w.data();
}

int32_t ChannelRank(const std::vector<uint8_t>& mixture) {
  bytes::Reader r(mixture.data(), mixture.size());
  uint32_t rank = 0;
  if (!r.seek(kChannelRankAt) || !r.u32le(&rank) || rank < 1) return 1;
  return static_cast<int32_t>(rank);
}

TrainedModels TrainModels(const std::vector<std::vector<int16_t>>& backgroundTakes,
                          const std::vector<std::vector<int16_t>>& phraseTakes, const std::vector<int>& phraseSpeakers,
                          const TrainingShape& shape) {
  std::vector<std::vector<int16_t>> everything = backgroundTakes;
  everything.insert(everything.end(), phraseTakes.begin(), phraseTakes.end());
  // The front's channel compensation reads the background mixture, so the
  // features are taken again over the trained one, as the engine will.
  const std::vector<FeatureFrames> first = ExtractFeatures(everything, BackgroundMixture());
  const GaussianMixture bootstrap =
      TrainMixture(AllFrames(first), shape.mixtures, VarianceFloor(AllFrames(first), shape.varianceFloor));
  const std::vector<FeatureFrames> all = ExtractFeatures(everything, MixtureRecord(ToComponents(bootstrap, 0)));
  const Vector floor = VarianceFloor(AllFrames(all), shape.varianceFloor);
  const GaussianMixture background = TrainMixture(AllFrames(all), shape.mixtures, floor);

  // The channel space from the phrase takes as the untrained data leaves them,
  // then the phrase takes again, compensated in it as the engine will.
  const std::vector<ComponentSpec> components = ToComponents(background, 0);
  ChannelSpace space;
  if (shape.channelRank > 0) {
    space = TrainChannelSpace(ExtractFeatures(phraseTakes, MixtureRecord(components)), phraseSpeakers, components,
                              shape.channelRank);
  }
  std::vector<FeatureFrames> phrase = ExtractFeatures(phraseTakes, MixtureRecord(components, space),
                                                      std::max(1, static_cast<int32_t>(space.size())));
  phrase.erase(std::remove_if(phrase.begin(), phrase.end(), [](const FeatureFrames& f) { return f.empty(); }),
               phrase.end());
  auto centreOf = [&background](const std::vector<GaussianMixture>& states) {
    std::vector<const GaussianMixture*> mixtures{&background};
    for (const GaussianMixture& m : states) mixtures.push_back(&m);
    return PeakLogDensity(mixtures);
  };
  Segmentation ends = FlatStart(phrase, shape.states);
  std::vector<GaussianMixture> states = StateMixtures(phrase, ends, shape, floor);
  for (int pass = 0; pass < shape.realignments; ++pass) {
    ends = Realign(PhraseModel(states, centreOf(states), phrase, ends), phrase, shape.states, ends);
    states = StateMixtures(phrase, ends, shape, floor);
  }
  const double centre = centreOf(states);
  return {MixtureRecord(ToComponents(background, centre), space), PhraseModel(states, centre, phrase, ends)};
}

}  // namespace voxtest
