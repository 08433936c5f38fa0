/*
 * Removes an utterance's channel offset from its frames in place. EvpEcPro decodes U and W from
 * the model, sizes the work buffers, gathers mixture statistics, solves for the channel factors w
 * and turns them into one offset per component and dimension. The last loop subtracts from each
 * frame the offsets of its best components. This code writes no frame before that loop, which
 * comes after every step that can fail. Buffers stay in the record between calls and grow when a
 * larger rank or model needs them.
 */
#include "voxprint/eigenchannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bytes/bytes.h"
#include "clamp/clamp.h"
#include "voxprint/float_matrix.h"
#include "voxprint/likelihood.h"

namespace {

constexpr int32_t kMaxRank = 400;
// Full weight of one frame in the occupancies and component scores; dividing by it turns them into
// frame counts and shares.
constexpr float kOneFrame = 32767.0f;

// Above any channel value a resource can hold: U's entries are feature units
// over 32768 (|U| <= 1), W's sums over the dimensions of U U p^2 / 4096
// (at most 16 x 32767^2 / 4096, about 4.2e6). A larger, infinite or NaN
// value is damage and refuses the channel data.
constexpr float kChannelValueLimit = 1.0e7f;

// Entries in the upper triangle with its diagonal: rank 2 gives 3, and the largest rank, 400,
// gives 80200.
int32_t Pairs(int32_t rank) { return rank * (rank + 1) / 2; }

// Reads the model's C, and U and W into record->matrices.
int32_t ReadChannelModel(EvpEcRecord* r, const uint8_t* model, size_t size, int32_t rank) {
  bytes::Reader header(model, size);
  int32_t components = 0, at = 0;
  if (!header.seek(16) || !header.i32le(&components) || !header.seek(kEvpChannelOffsetAt) || !header.i32le(&at))
    return kVxBadArgument;
  if (components < 1 || components > kEvpMaxComponents || at < 0) return kVxBadArgument;
  const int64_t cd = int64_t{components} * kEvpDim;
  // Two components at rank 1 need 1 * 80 + 1 * 2 = 82 floats, or 328 bytes. The first limit below
  // keeps the byte count within the 32-bit size that vxAlloc takes; the second lets the read loop
  // go without checks of its own.
  const int64_t floats = rank * cd + int64_t{Pairs(rank)} * components;
  if (floats > INT32_MAX / 4 || static_cast<uint64_t>(at) + static_cast<uint64_t>(floats) * 4 > size)
    return kVxBadArgument;
  if (floats > r->matrixCapacity) {
    void* grown = vxAlloc(r->heap, r->matrices, static_cast<int32_t>(floats * 4));
    if (!grown) return kVxNoMemory;
    r->matrices = static_cast<float*>(grown);
    r->matrixCapacity = static_cast<int32_t>(floats);
  }
  bytes::Reader data(model, size);
  data.seek(static_cast<size_t>(at));
  for (int64_t i = 0; i < floats; ++i) {
    float value = 0.0f;
    data.f32le(&value);
    if (!(std::fabs(value) <= kChannelValueLimit)) return kVxBadArgument;  // NaN fails too
    r->matrices[i] = value;
  }
  // Set once every value has passed. A refusal halfway leaves the matrices partly overwritten,
  // which does no harm because each call decodes them again.
  r->components = components;
  r->dimensions = kEvpDim;
  return kVxOk;
}

int32_t GrowRank(EvpEcRecord* r, int32_t rank) {
  if (rank <= r->rankCapacity) return kVxOk;
  DelMatFlt(r->heap, r->P);
  DelMatFlt(r->heap, r->inverse);
  vxFree(r->heap, r->b);
  vxFree(r->heap, r->w);
  // Zero until all four blocks exist, so that after a failed allocation the next call comes
  // through here again instead of using a missing block.
  r->rankCapacity = 0;
  r->P = CreatMatFlt(r->heap, rank, rank);
  r->inverse = CreatMatFlt(r->heap, rank, rank);
  r->b = static_cast<float*>(vxAlloc(r->heap, nullptr, rank * 4));
  r->w = static_cast<float*>(vxAlloc(r->heap, nullptr, rank * 4));
  if (!r->P || !r->inverse || !r->b || !r->w) return kVxNoMemory;
  r->rankCapacity = rank;
  return kVxOk;
}

int32_t GrowOffset(EvpEcRecord* r, int32_t n) {
  if (n <= r->offsetCapacity) return kVxOk;
  void* grown = vxAlloc(r->heap, r->offset, n * 4);
  if (!grown) return kVxNoMemory;
  r->offset = static_cast<float*>(grown);
  r->offsetCapacity = n;
  return kVxOk;
}

int16_t Saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

int32_t EvpEcInit(EvpEcRecord** out, VxCommonObject* heap, int32_t frameCapacity, int32_t topN) {
  if (!out || !heap || frameCapacity < 0 || topN < 1) return kVxBadArgument;
  auto* r = static_cast<EvpEcRecord*>(vxAlloc(heap, nullptr, sizeof(EvpEcRecord)));
  if (!r) return kVxNoMemory;
  *r = EvpEcRecord{};
  r->heap = heap;
  r->frameCapacity = frameCapacity;
  r->topN = topN;
  *out = r;
  return kVxOk;
}

// Nothing to clear: EvpEcPro works out the factors and offsets afresh from the frames of each
// call.
int32_t EvpEcReset(EvpEcRecord* record) { return record ? kVxOk : kVxBadArgument; }

int32_t EvpEcPro(EvpEcRecord* record, const uint8_t* model, size_t modelSize, int32_t rank, int16_t* frames,
                 int32_t frameCount) {
  if (!record || !model || (!frames && frameCount > 0) || frameCount < 0 || rank < 1 || rank > kMaxRank)
    return kVxBadArgument;
  EvpEcRecord* r = record;
  int32_t code = ReadChannelModel(r, model, modelSize, rank);
  if (code == kVxOk) code = GrowRank(r, rank);
  // After a failed read these are the previous model's sizes, or 0, and go unused because the code
  // is returned below.
  const int32_t C = r->components, D = r->dimensions, CD = C * D;
  if (code == kVxOk) code = GrowOffset(r, CD);
  if (code != kVxOk) return code;

  // No frames: no statistics, no offset, nothing to change.
  if (frameCount == 0) return kVxOk;
  r->stat.components = static_cast<int16_t>(C);
  r->stat.dimensions = static_cast<int16_t>(D);
  r->stat.listLength = static_cast<int16_t>(r->topN);
  if ((code = CreatStat(&r->stat, r->heap)) != kVxOk) return code;
  if ((code = CalcStat(&r->stat, frames, frameCount, model, modelSize)) != kVxOk) return code;
  // Taken after CalcStat, the call that is given the model.
  const EvpState& mix = r->stat.tables.view.state[0];
  const float* U = r->matrices;
  const float* W = r->matrices + int64_t{rank} * CD;

  // P = I + sum_c N_c W[pair][c], symmetric.
  for (int32_t i = 0, pair = 0; i < rank; ++i) {
    for (int32_t j = i; j < rank; ++j, ++pair) {
      double sum = 0;
      // Pairs run along the rows, (0,0), (0,1), (1,1) at rank 2. At rank 1 with W = {0.5, 0.25},
      // 40 frames on component 0 and 20 on component 1 give 20 + 5 = 25, and P becomes 26 with the
      // 1 added below.
      for (int32_t c = 0; c < C; ++c) sum += r->stat.occupancy[c] * static_cast<double>(W[int64_t{pair} * C + c]) / kOneFrame;
      r->P[i][j] = r->P[j][i] = static_cast<float>(sum);
    }
    r->P[i][i] += 1.0f;
  }
  if ((code = InvertMat(r->P, r->inverse, rank)) != kVxOk) return code;

  // b = U s with s = F p^2 / 4096; w = P^-1 b; o = U^T w.
  for (int32_t q = 0; q < rank; ++q) {
    double sum = 0;
    for (int32_t c = 0; c < C; ++c)
      for (int32_t d = 0; d < D; ++d) {
        const double p = mix.component[c].precision[d];
        // A precision of 8192 scales a sum by 8192 * 8192 / 4096 = 16384. If those 60 frames each
        // lie 40 above their mean in a dimension where U is 0.002, b is 0.002 * 2400 * 16384,
        // about 78643.
        sum += U[int64_t{q} * CD + c * D + d] * (r->stat.sums[c][d] * p * p / 4096.0);
      }
    r->b[q] = static_cast<float>(sum);
  }
  for (int32_t q = 0; q < rank; ++q) {
    double sum = 0;
    for (int32_t k = 0; k < rank; ++k) sum += r->inverse[q][k] * r->b[k];
    r->w[q] = static_cast<float>(sum);
  }
  for (int32_t k = 0; k < CD; ++k) {
    double sum = 0;
    for (int32_t q = 0; q < rank; ++q) sum += U[int64_t{q} * CD + k] * r->w[q];
    // Continuing that example, w is 78643 / 26, about 3025, and the offset 0.002 * 3025, about
    // 6.05, so the frames move down by 6.
    r->offset[k] = static_cast<float>(sum);
  }

  for (int32_t t = 0; t < frameCount; ++t) {
    int16_t* x = frames + int64_t{t} * kEvpDim;
    const int16_t* index = r->stat.index + int64_t{t} * r->topN;
    const int32_t* gamma = r->stat.score + int64_t{t} * r->topN;
    for (int32_t d = 0; d < D; ++d) {
      int64_t shift = 0;
      if (r->topN == 1) {
        // With a single component kept, the frame takes its whole offset and gamma plays no part.
        shift = clamp::Truncate<int64_t>(r->offset[index[0] * D + d]);
      } else {
        // A negative index marks a place in the list without a component. Shares are truncated one
        // by one, so 0.6 and 0.6 add up to 0, not 1.
        for (int32_t n = 0; n < r->topN; ++n)
          // Each share held to 32 bits, so their sum cannot wrap; one that
          // large moves the frame to its 16-bit end either way.
          if (index[n] >= 0) shift += clamp::Truncate<int32_t>(r->offset[index[n] * D + d] * gamma[n] / kOneFrame);
      }
      x[d] = Saturate16(x[d] - shift);
    }
  }
  return kVxOk;
}

int32_t EvpEcUninit(EvpEcRecord* record) {
  if (!record) return kVxBadArgument;
  VxCommonObject* heap = record->heap;
  // The statistics live inside the record and the other blocks are reached through it, so the
  // record itself is freed last.
  DestroyStat(&record->stat);
  DelMatFlt(heap, record->P);
  DelMatFlt(heap, record->inverse);
  vxFree(heap, record->b);
  vxFree(heap, record->w);
  vxFree(heap, record->offset);
  vxFree(heap, record->matrices);
  vxFree(heap, record);
  return kVxOk;
}
