// Sample reconstruction of the baseline JPEG decoder: the accurate integer
// inverse DCT (the Loeffler-Ligtenberg-Moschytz factorisation in fixed point
// with 13 fractional bits, 2 extra bits kept between the passes), block
// placement into planes at each component's own resolution, and YCbCr to
// RGB565 with subsampled planes replicated. The portable transform runs in
// 32 bits, as the arithmetic is defined, and falls back to 64 bits for a
// block whose second pass could overflow (damaged coefficients only), so no
// input can overflow; on SSE2 the same arithmetic runs in jpeg_idct_sse2.cc.
#include <algorithm>
#include <cstring>

#include "jpeg_state.h"
#include "pixels/ClampByte.h"

namespace midjpeg {
namespace {

// Every intermediate of a one-dimensional transform is at most 61,214 times
// its largest input in magnitude: 32 bits hold the first pass of any 16-bit
// coefficients, and the second pass of inputs up to this limit.
constexpr int32_t kPass2Limit = 35079;

// The one-dimensional inverse DCT on eight independent lanes at once
// (in[r][l] is input r of lane l, out[k][l] output k of lane l, before the
// descale), which the compiler can vectorise; rounding is added to both
// even terms t0 and t1.
template <typename T>
void Idct1DLanes(const T (*in)[8], T rounding, T (*out)[8]) {
  for (int l = 0; l < 8; ++l) {
    T z1 = (in[2][l] + in[6][l]) * T{kFix0_541196100};
    const T t2 = z1 - in[6][l] * T{kFix1_847759065};
    const T t3 = z1 + in[2][l] * T{kFix0_765366865};
    const T t0 = (in[0][l] + in[4][l]) * (T{1} << kIdctConstBits) + rounding;
    const T t1 = (in[0][l] - in[4][l]) * (T{1} << kIdctConstBits) + rounding;
    const T t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    T a = in[7][l], b = in[5][l], c = in[3][l], d = in[1][l];
    z1 = a + d;
    T z2 = b + c, z3 = a + c, z4 = b + d;
    const T z5 = (z3 + z4) * T{kFix1_175875602};
    a *= T{kFix0_298631336};
    b *= T{kFix2_053119869};
    c *= T{kFix3_072711026};
    d *= T{kFix1_501321110};
    z1 *= -T{kFix0_899976223};
    z2 *= -T{kFix2_562915447};
    z3 = z3 * -T{kFix1_961570560} + z5;
    z4 = z4 * -T{kFix0_390180644} + z5;
    a += z1 + z3;
    b += z2 + z4;
    c += z2 + z3;
    d += z1 + z4;
    out[0][l] = t10 + d;
    out[1][l] = t11 + c;
    out[2][l] = t12 + b;
    out[3][l] = t13 + a;
    out[4][l] = t13 - a;
    out[5][l] = t12 - b;
    out[6][l] = t11 - c;
    out[7][l] = t10 - d;
  }
}

// Pass 1 over the columns (column l in lane l), descaled and transposed, so
// that pass 2 takes the rows as its lanes. Returns the largest result in
// magnitude.
template <typename T>
T FirstPass(const int16_t* coefficients, T (*transposed)[8]) {
  T in[8][8];
  for (int k = 0; k < kBlockSize; ++k) in[k / 8][k % 8] = coefficients[k];
  T work[8][8];
  Idct1DLanes<T>(in, 0, work);
  T largest = 0;
  for (int r = 0; r < 8; ++r) {
    for (int l = 0; l < 8; ++l) {
      const T v = (work[r][l] + (T{1} << (kIdctConstBits - kIdctPass1Bits - 1))) >> (kIdctConstBits - kIdctPass1Bits);
      transposed[l][r] = v;
      largest = std::max(largest, v < 0 ? -v : v);
    }
  }
  return largest;
}

// A sample after the final shift: whatever the 16-bit inputs, it stays
// within +-2^18, so it fits an int.
uint8_t SampleByte(int64_t v) { return pixels::ClampByte(static_cast<int>(v)); }

// Pass 2 over the rows (row r in lane r) into the samples.
template <typename T>
void SecondPass(const T (*transposed)[8], uint8_t* samples) {
  T out[8][8];
  Idct1DLanes<T>(transposed, T{1} << (kIdctFinalShift - 1), out);
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) samples[r * 8 + k] = SampleByte((out[k][r] >> kIdctFinalShift) + 128);
  }
}

}  // namespace

void IdctBlockWide(const int16_t* coefficients, uint8_t* samples) {
  int64_t transposed[8][8];
  FirstPass(coefficients, transposed);
  SecondPass(transposed, samples);
}

void IdctBlockPortable(const int16_t* coefficients, uint8_t* samples) {
  int32_t transposed[8][8];
  if (FirstPass(coefficients, transposed) > kPass2Limit) {
    IdctBlockWide(coefficients, samples);
    return;
  }
  SecondPass(transposed, samples);
}

void IdctBlock(const int16_t* coefficients, uint8_t* samples) {
#if defined(__SSE2__)
  if (IdctBlockSse2(coefficients, samples)) return;
#endif
  IdctBlockPortable(coefficients, samples);
}

void IdctDcBlock(int16_t dc, uint8_t* samples) {
  // Pass 1 gives 4 dc down column 0; pass 2 gives (4 dc + 16) >> 5 per row.
  std::fill_n(samples, kBlockSize, SampleByte(((int64_t{dc} + 4) >> 3) + 128));
}

namespace {

// Block (column, row) of the component's plane, in blocks.
void PutBlock(State& state, const Component& component, uint32_t column, uint32_t row, const uint8_t* samples) {
  const uint32_t width = state.shapes[static_cast<size_t>(component.plane)].width;
  uint8_t* target = state.planes[static_cast<size_t>(component.plane)].data() + size_t{8} * row * width + 8 * column;
  for (uint32_t r = 0; r < 8; ++r, target += width) std::memcpy(target, samples + r * 8, 8);
}

}  // namespace

// The plane holds whole MCUs: a block of an MCU inside the picture lies
// inside it, and so does every block a scan of the component alone codes.
void StoreBlock(State& state, const Component& component, uint32_t block, const uint8_t* samples) {
  const uint32_t n = component.h * component.v;
  if (n == 0 || component.plane < 0 || state.mcusPerRow == 0) return;
  const uint32_t mcu = block / n;
  const uint32_t mcuColumn = mcu % state.mcusPerRow;
  const uint32_t mcuRow = mcu / state.mcusPerRow;
  if (mcuRow >= state.mcuRows) return;
  const uint32_t within = block % n;
  uint32_t blockRow = within / component.h;
  if (state.byRows) {
    if (mcuRow < state.nextRow) return;
    ConvertRowsBefore(state, mcuRow);
  } else {
    blockRow += mcuRow * component.v;
  }
  PutBlock(state, component, mcuColumn * component.h + within % component.h, blockRow, samples);
}

void ConvertRowsBefore(State& state, uint32_t row) {
  const uint32_t rowHeight = 8 * state.maxV;
  for (; state.nextRow < row && state.nextRow < state.mcuRows; ++state.nextRow) {
    const uint32_t top = state.nextRow * rowHeight;
    PackRows(state, top, std::min(top + rowHeight, state.height), state.pixels.get());
    for (std::vector<uint8_t>& plane : state.planes) std::fill(plane.begin(), plane.end(), uint8_t{0});
  }
}

void StoreScanAloneBlock(State& state, const Component& component, uint32_t block, const uint8_t* samples) {
  if (component.plane < 0) return;
  const PlaneShape& shape = state.shapes[static_cast<size_t>(component.plane)];
  if (shape.blocksAcross == 0 || block / shape.blocksAcross >= shape.blocksDown) return;
  uint32_t blockRow = block / shape.blocksAcross;
  if (state.byRows) {
    const uint32_t mcuRow = blockRow / component.v;
    if (mcuRow < state.nextRow) return;
    ConvertRowsBefore(state, mcuRow);
    blockRow %= component.v;
  }
  PutBlock(state, component, block % shape.blocksAcross, blockRow, samples);
}

namespace {

// Row y of the picture from the plane whose first row is picture row top's:
// the plane's row covering it, widened into scratch (width samples) where
// the plane is subsampled across. top is a whole number of the plane's rows.
const uint8_t* PictureRow(const State& state, size_t plane, uint32_t top, uint32_t y, std::vector<uint8_t>& scratch) {
  const PlaneShape& shape = state.shapes[plane];
  const uint8_t* row = state.planes[plane].data() + size_t{(y - top) / shape.widenY} * shape.width;
  if (shape.widenX == 1) return row;
  uint8_t* out = scratch.data();
  if (shape.widenX == 2) {
    for (uint32_t x = 0; x < state.width / 2; ++x) out[2 * x] = out[2 * x + 1] = row[x];
    if (state.width % 2 != 0) out[state.width - 1] = row[state.width / 2];
  } else {
    for (uint32_t x = 0; x < state.width; ++x) out[x] = row[x / shape.widenX];
  }
  return out;
}

}  // namespace

void PackRgb565(const State& state, uint16_t* pixels) { PackRows(state, 0, state.height, pixels); }

void PackRows(const State& state, uint32_t top, uint32_t bottom, uint16_t* pixels) {
  const bool grey = state.componentCount == 1;
  if (!grey && state.componentCount != 3) {
    std::fill(pixels + size_t{top} * state.width, pixels + size_t{bottom} * state.width, uint16_t{0});
    return;
  }
  std::vector<uint8_t> scratch[3];
  for (size_t c = 0; c < 3; ++c) {
    if (c < state.componentCount && state.shapes[c].widenX != 1) scratch[c].resize(state.width);
  }
  for (uint32_t y = top; y < bottom; ++y) {
    const uint8_t* luma = PictureRow(state, 0, top, y, scratch[0]);
    uint16_t* out = pixels + static_cast<size_t>(y) * state.width;
    if (grey) {
      for (uint32_t x = 0; x < state.width; ++x) out[x] = static_cast<uint16_t>((luma[x] >> 3) << 11 | (luma[x] >> 2) << 5 | (luma[x] >> 3));
      continue;
    }
    const uint8_t* blueDifference = PictureRow(state, 1, top, y, scratch[1]);
    const uint8_t* redDifference = PictureRow(state, 2, top, y, scratch[2]);
    uint32_t x = 0;
#if defined(__SSE2__)
    x = PackRowRgb565Sse2(luma, blueDifference, redDifference, out, state.width);
#endif
    for (; x < state.width; ++x) {
      const Rgb c = YccPixel(luma[x], blueDifference[x], redDifference[x]);
      out[x] = static_cast<uint16_t>((c.red >> 3) << 11 | (c.green >> 2) << 5 | (c.blue >> 3));
    }
  }
}

}  // namespace midjpeg
