/*
 * Aligns two feature sequences by dynamic time warping and reports how alike they are along the
 * best path. The path is chosen by least total Euclidean distance, but the result is the mean
 * cosine of its frame pairs. A forward pass fills a grid of step directions row by row within a
 * slope-limited band, keeping just one row of costs; a backward pass then follows the steps from
 * the last pair to the first. The tables belong to the aligner and are reused between calls, so
 * one aligner serves one comparison at a time.
 */
#include "voxprint/dtw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kUnreachable = 0xFFFFFFFFu;
constexpr uint8_t kUnvisited = 255;
// Each step names the neighbour a cell was reached from: kUp is the previous frame of a, kLeft the
// previous frame of b, kDiagonal both.
enum Step : uint8_t { kUp = 0, kLeft = 1, kDiagonal = 2 };
// Just under 1, so the cast to int rounds fractions up but leaves whole numbers alone: 9.8 becomes
// 10 while 5.0 stays 5.
constexpr float kBandRound = 0.99998999f;

template <typename T>
bool Grow(VxCommonObject* object, T** table, int32_t* capacity, int64_t wanted) {
  // Capacity is counted in elements and never shrinks. Each table updates its own capacity on
  // success, so a failure on a later table leaves the earlier ones consistent.
  if (wanted <= *capacity) return true;
  if (wanted * static_cast<int64_t>(sizeof(T)) > INT32_MAX) return false;
  void* grown = vxAlloc(object, *table, static_cast<int32_t>(wanted * static_cast<int64_t>(sizeof(T))));
  if (!grown) return false;
  *table = static_cast<T*>(grown);
  *capacity = static_cast<int32_t>(wanted);
  return true;
}

uint32_t Distance(const int16_t* a, const int16_t* b, int32_t dimension) {
  float sum = 0.0f;
  for (int32_t d = 0; d < dimension; ++d) {
    const float diff = static_cast<float>(a[d] - b[d]);
    sum += diff * diff;
  }
  // The fraction is dropped: differences of 3 and 4 give 5, while 1 and 1 give 1.
  return static_cast<uint32_t>(std::sqrt(sum));
}

float Cosine(const int16_t* a, const int16_t* b, int32_t dimension) {
  float ab = 0.0f, aa = 0.0f, bb = 0.0f;
  for (int32_t d = 0; d < dimension; ++d) {
    ab += static_cast<float>(a[d] * b[d]);
    aa += static_cast<float>(a[d] * a[d]);
    bb += static_cast<float>(b[d] * b[d]);
  }
  const float norm = std::sqrt(aa * bb);
  return norm > 0.0f ? ab / norm : 0.0f;  // a silent all-zero frame is alike nothing
}

// Columns low .. high - 1 of row i.
void BandOf(float slope, int32_t i, int32_t nA, int32_t nB, int32_t* low, int32_t* high) {
  const float fi = static_cast<float>(i);
  const float rest = static_cast<float>(nA - i);
  // One bound keeps the slope from the start corner, the other leaves enough columns to reach the
  // end corner. With slope 0.2 and 10 frames each, row 0 covers columns 0 to 4 and row 9 covers 5
  // to 9.
  const float lo = std::max(fi * slope, static_cast<float>(nB) - rest / slope);
  const float hi = std::min((fi + 1.0f) / slope, static_cast<float>(nB) - rest * slope) + kBandRound;
  *low = std::max(0, static_cast<int32_t>(lo));
  *high = std::min(nB, static_cast<int32_t>(hi));
}

uint32_t Add(uint32_t best, uint32_t distance) {
  if (best == kUnreachable) return kUnreachable;  // never wraps into a cheap cell
  // Large sums stop one below the unreachable mark, so a reachable cell is never mistaken for a
  // blocked one.
  return best >= kUnreachable - distance ? kUnreachable - 1 : best + distance;
}

}  // namespace

int32_t EvpDtwInit(EvpDtw** out, VxCommonObject* object, float slope, int32_t dimension) {
  // Written as a negated range so that a NaN slope is refused too.
  if (!out || !object || !(slope > 0.0f && slope < 1.0f) || dimension < 1) return kVxBadArgument;
  *out = nullptr;
  EvpDtw* aligner = static_cast<EvpDtw*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(EvpDtw))));
  if (!aligner) return kVxNoMemory;
  // Null tables with zero capacities make the first reset allocate them from scratch.
  std::memset(aligner, 0, sizeof(*aligner));
  aligner->object = object;
  aligner->slope = slope;
  aligner->dimension = dimension;
  *out = aligner;
  return kVxOk;
}

int32_t EvpDtwReset(EvpDtw* aligner, int32_t nA, int32_t nB) {
  if (!aligner) return kVxNoMemory;
  if (nA < 1 || nB < 1 || nA > kEvpDtwMaxFrames || nB > kEvpDtwMaxFrames) return kVxBadArgument;
  const int64_t cells = static_cast<int64_t>(nA) * nB;
  if (!Grow(aligner->object, &aligner->direction, &aligner->rows, cells) ||
      !Grow(aligner->object, &aligner->band, &aligner->bandRows, 2 * static_cast<int64_t>(nA)) ||
      !Grow(aligner->object, &aligner->cost, &aligner->columns, nB))
    return kVxNoMemory;
  // Cells that the forward pass cannot reach keep this mark, which the way back recognises as a
  // broken path.
  std::memset(aligner->direction, kUnvisited, static_cast<size_t>(cells));
  std::fill(aligner->cost, aligner->cost + nB, kUnreachable);
  return kVxOk;
}

int32_t EvpDtwUninit(EvpDtw* aligner) {
  if (!aligner) return kVxNoMemory;
  VxCommonObject* object = aligner->object;
  vxFree(object, aligner->direction);
  vxFree(object, aligner->cost);
  vxFree(object, aligner->band);
  vxFree(object, aligner);
  return kVxOk;
}

int32_t EvpCalcSimilarity(EvpDtw* aligner, const int16_t* a, int32_t nA, const int16_t* b, int32_t nB,
                          float* similarityOut) {
  if (!aligner || !a || !b || !similarityOut || nA < 1 || nB < 1) return kVxNoMemory;
  const int32_t code = EvpDtwReset(aligner, nA, nB);
  if (code != kVxOk) return code;
  const float slope = aligner->slope;
  const int32_t dim = aligner->dimension;
  // Rejects lengths no path within the slope can join: 10 frames against 60 fails because 0.2 * 60
  // = 12 is more than 10. This is a normal result of -1, not an error code.
  if (static_cast<float>(nA) < slope * static_cast<float>(nB) || static_cast<float>(nB) < slope * static_cast<float>(nA)) {
    *similarityOut = -1.0f;
    return kVxOk;
  }
  uint8_t* direction = aligner->direction;
  uint32_t* cost = aligner->cost;
  for (int32_t i = 0; i < nA; ++i) {
    int32_t low = 0, high = 0;
    BandOf(slope, i, nA, nB, &low, &high);
    aligner->band[2 * i] = static_cast<int16_t>(low);
    aligner->band[2 * i + 1] = static_cast<int16_t>(high);
    const int16_t* frameA = a + static_cast<size_t>(i) * dim;
    uint8_t* rowDirection = direction + static_cast<size_t>(i) * nB;
    if (i == 0) {
      cost[0] = Distance(frameA, b, dim);
      // The first row can only be entered from the left. Cell (0, 0) gets no direction, as the way
      // back stops there before reading one.
      for (int32_t j = low + 1; j < high; ++j) {
        cost[j] = Add(cost[j - 1], Distance(frameA, b + static_cast<size_t>(j) * dim, dim));
        rowDirection[j] = kLeft;
      }
      continue;
    }
    // The cost row is replaced one column behind the scan: cost[j] and
    // cost[j - 1] still hold row i - 1 when cell (i, j) is made.
    // Columns outside row i - 1's band hold older rows' costs: unreachable.
    const int32_t aboveLow = aligner->band[2 * i - 2], aboveHigh = aligner->band[2 * i - 1];
    const auto above = [&](int32_t column) {
      return column >= aboveLow && column < aboveHigh ? cost[column] : kUnreachable;
    };
    // Holds the cost of the cell just made until the next column has read the old value beneath it
    // for its diagonal.
    uint32_t pending = kUnreachable;
    for (int32_t j = low; j < high; ++j) {
      const uint32_t up = above(j);
      const uint32_t left = j == low ? kUnreachable : pending;
      const uint32_t diagonal = j == 0 ? kUnreachable : above(j - 1);
      uint32_t best = up;
      uint8_t step = kUp;
      // Strict comparisons settle ties in the order up, left, diagonal: three equal costs record
      // kUp.
      if (left < best) best = left, step = kLeft;
      if (diagonal < best) best = diagonal, step = kDiagonal;
      if (best != kUnreachable) rowDirection[j] = step;
      if (j > low) cost[j - 1] = pending;
      pending = Add(best, Distance(frameA, b + static_cast<size_t>(j) * dim, dim));
    }
    // Stores the row's last cell, which no later column flushes; an empty band has none, and the
    // next row then finds nothing reachable above it.
    if (high > low) cost[high - 1] = pending;
  }

  float sum = 0.0f;
  int32_t pairs = 0;
  int32_t i = nA - 1, j = nB - 1;
  // Every valid step lowers i or j, so the walk ends after at most nA + nB - 1 pairs. An unvisited
  // cell matches no step and returns kEvpDtwBrokenPath with the output untouched.
  for (;;) {
    sum += Cosine(a + static_cast<size_t>(i) * dim, b + static_cast<size_t>(j) * dim, dim);
    ++pairs;
    if (i == 0 && j == 0) break;
    const uint8_t step = direction[static_cast<size_t>(i) * nB + j];
    if (step == kUp && i > 0) --i;
    else if (step == kLeft && j > 0) --j;
    else if (step == kDiagonal && i > 0 && j > 0) --i, --j;
    else return kEvpDtwBrokenPath;
  }
  *similarityOut = sum / static_cast<float>(pairs);
  return kVxOk;
}
