// Gaussianization: each dimension's values are mapped through their own
// cumulative distribution (a 1000-step table over [min, max]) and the inverse
// normal distribution, so that every dimension leaves roughly N(0, 1) in Q15
// before the feature scaling.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "voxprint/utterance_features.h"

namespace {

constexpr uint32_t kTableMax = 0xFFFFFFFEu;
constexpr uint32_t kHalf = 0x80000000u;
constexpr int32_t kZStep = 26;  // 0.0008 in Q15
// The largest deviate returned: 26 * 4999 = 129974, about 3.97 standard deviations in Q15.
constexpr int32_t kZTop = kZStep * (kEvpInverseNormalEntries - 1);

// Gives rank / m as a 32-bit fraction: rank 3 of 4 becomes 0xC0000000. Rank m would be 2^32, which
// does not fit, so it is held at kTableMax.
uint32_t Share(int64_t rank, int32_t m) {
  const uint64_t v = (static_cast<uint64_t>(rank) << 32) / static_cast<uint64_t>(m);
  return static_cast<uint32_t>(std::min<uint64_t>(v, kTableMax));
}

// The cumulative table of one dimension from its sorted values.
void BuildTable(const int32_t* sorted, int32_t m, int32_t lo, int32_t hi, uint32_t* table) {
  for (int32_t i = 0; i < kEvpGaussSteps; ++i) {
    const int64_t v = static_cast<int64_t>(std::floor((int64_t{hi} - lo) * 0.001 * i)) + lo;
    int64_t rank;
    if (v <= lo) {
      rank = 2;
    } else if (v >= hi) {
      rank = m;
    } else {
      const int32_t* below = std::lower_bound(sorted, sorted + m, v);
      // The rank is one more than the number of values below v, and one more again when v itself
      // occurs. With sorted values 0, 10, 20, 30 and v = 15, two lie below, so the rank is 3 and
      // the share 0.75.
      rank = (below - sorted) + 1 + (below < sorted + m && *below == v ? 1 : 0);
    }
    table[i] = Share(rank, m);
  }
}

// Expects p in the upper half and returns the step of the last table entry not above it. A share
// of 0.75 finds j = 842 and gives 26 * 842 = 21892, about 0.67 in Q15. A p below the first entry
// gives 0.
int32_t NormalDeviate(uint32_t p) {
  const uint32_t* inv = EvpInverseNormalTable();
  if (p > inv[kEvpInverseNormalEntries - 1]) return kZTop;
  const uint32_t* at = std::upper_bound(inv, inv + kEvpInverseNormalEntries, p);
  const int32_t j = at == inv ? 0 : static_cast<int32_t>(at - inv) - 1;
  return kZStep * j;
}

int16_t Saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

const uint32_t* EvpInverseNormalTable() {
  static uint32_t table[kEvpInverseNormalEntries];
  static std::once_flag once;
  // Filled on first use; call_once makes concurrent callers wait until the table is complete.
  std::call_once(once, [] {
    for (int32_t j = 0; j < kEvpInverseNormalEntries; ++j) {
      const double phi = 0.5 * std::erfc(-0.0008 * (j + 0.4) / std::sqrt(2.0));
      table[j] = static_cast<uint32_t>(std::min(std::ldexp(phi, 32), 4294967295.0));
    }
  });
  return table;
}

int32_t GaussInit(EvpGauss* record, VxCommonObject* heap) {
  if (!record || !heap) return kVxBadArgument;
  *record = EvpGauss{};
  record->heap = heap;
  record->table = static_cast<uint32_t*>(vxAlloc(heap, nullptr, kEvpUsedDims * kEvpGaussSteps * 4));
  return record->table ? kVxOk : kVxNoMemory;
}

int32_t GaussReset(EvpGauss* record, int32_t frames) {
  // The upper bound keeps the byte count frames * 4 within int32_t.
  if (!record || frames < 0 || frames > INT32_MAX / 4) return kVxBadArgument;
  if (frames > record->capacity) {
    void* grown = vxAlloc(record->heap, record->sorted, frames * 4);
    if (!grown) return kVxNoMemory;
    record->sorted = static_cast<int32_t*>(grown);
    record->capacity = frames;
  }
  record->frames = frames;
  return kVxOk;
}

int32_t Gaussnization(EvpGauss* record, const int32_t* features, int32_t dims, const int16_t* multipliers,
                      const int16_t* shifts, int16_t baseShift, int16_t* out) {
  if (!record || !features || !multipliers || !shifts || !out || dims < 1 || dims > kEvpUsedDims ||
      record->frames > record->capacity || !record->table)
    return kVxBadArgument;
  const int32_t m = record->frames;
  // Clearing everything first gives value 39, dimensions from dims on and constant dimensions
  // their 0, since the loop below never writes them.
  for (int32_t t = 0; t < m; ++t) std::fill(out + int64_t{t} * kEvpFeatureDims, out + int64_t{t + 1} * kEvpFeatureDims, 0);
  for (int32_t d = 0; d < dims; ++d) {
    for (int32_t t = 0; t < m; ++t) record->sorted[t] = features[int64_t{t} * kEvpFeatureDims + d];
    std::sort(record->sorted, record->sorted + m);
    if (m == 0) continue;
    const int32_t lo = record->sorted[0], hi = record->sorted[m - 1];
    record->minimum[d] = lo;
    record->maximum[d] = hi;
    // One value throughout has no spread to map: it stays at the mean, 0.
    if (lo == hi) continue;
    uint32_t* table = record->table + d * kEvpGaussSteps;
    BuildTable(record->sorted, m, lo, hi, table);
    const int32_t down = shifts[d] - baseShift;
    for (int32_t t = 0; t < m; ++t) {
      const int64_t x = features[int64_t{t} * kEvpFeatureDims + d];
      // Inverts the table's spacing: x = lo gives -1, clamped to step 0, and x = hi gives
      // floor(999.5) = 999.
      const int64_t step = static_cast<int64_t>(std::floor((x - lo) * 1000.0 / (int64_t{hi} - lo) - 0.5));
      uint32_t p = table[std::clamp<int64_t>(step, 0, kEvpGaussSteps - 1)];
      const bool negative = p < kHalf;
      // The normal table covers only the upper half, so a lower share is mirrored and its deviate
      // negated: 0x40000000 becomes 0xBFFFFFFF and yields -21892.
      if (negative) p = 0xFFFFFFFFu - p;
      const int64_t z = negative ? -int64_t{NormalDeviate(p)} : NormalDeviate(p);
      const int64_t scaled = (z * multipliers[d]) >> 15;
      // A net left shift is done by multiplying, as z may be negative, and the caps keep shift
      // counts valid and the product within 64 bits. With multiplier 32767 and a net right shift
      // of 2, 21892 becomes 21891 and then 5472.
      const int64_t shifted = down >= 0 ? scaled >> std::min(down, 62) : scaled * (int64_t{1} << std::min(-down, 30));
      out[int64_t{t} * kEvpFeatureDims + d] = Saturate16(shifted);
    }
  }
  return kVxOk;
}

int32_t GaussUninit(EvpGauss* record) {
  if (!record) return kVxBadArgument;
  vxFree(record->heap, record->sorted);
  vxFree(record->heap, record->table);
  // With table null, Gaussnization refuses the record until GaussInit runs again.
  record->sorted = nullptr;
  record->table = nullptr;
  record->capacity = record->frames = 0;
  return kVxOk;
}
