/*
 * Creates matrices in single heap blocks and inverts symmetric positive definite ones. The
 * creating functions share one template that sizes the block and one that lays row pointers and
 * zeroed rows into it, so one free releases a whole matrix. InvertMat chains the numeric part:
 * CholeskiDecompose gives a lower triangle L, TriInvert inverts it, and the product of the
 * inverted triangle with its transpose is the result. Both arguments of InvertMat serve as working
 * space on the way.
 */
#include "voxprint/float_matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Smaller pivots are refused, as dividing by them would blow the row up.
constexpr double kSmallestPivot = 1e-30;

template <typename T>
size_t Bytes(int32_t rows, int32_t columns) {
  // With 8-byte pointers, 3 x 4 floats take 3 * (8 + 16) = 72 bytes.
  return static_cast<size_t>(rows) * (sizeof(T*) + sizeof(T) * static_cast<size_t>(columns));
}

template <typename T>
T** LayOut(void* memory, int32_t rows, int32_t columns) {
  auto** table = static_cast<T**>(memory);
  // The elements start right behind the last row pointer. That suits the element types used here,
  // which need no stricter alignment than a pointer.
  auto* row = reinterpret_cast<T*>(table + rows);
  for (int32_t r = 0; r < rows; ++r) table[r] = row + static_cast<size_t>(r) * static_cast<size_t>(columns);
  std::memset(row, 0, sizeof(T) * static_cast<size_t>(rows) * static_cast<size_t>(columns));
  return table;
}

template <typename T>
T** Create(VxCommonObject* object, int32_t rows, int32_t columns) {
  if (!object || rows < 1 || columns < 1) return nullptr;
  // Computed in 64 bits because vxAlloc takes a 32-bit size: 100000 x 10000 floats need
  // 4,000,800,000 bytes and are refused.
  const uint64_t bytes = uint64_t(rows) * (sizeof(T*) + sizeof(T) * uint64_t(columns));
  if (bytes > INT32_MAX) return nullptr;
  void* memory = vxAlloc(object, nullptr, static_cast<int32_t>(bytes));
  return memory ? LayOut<T>(memory, rows, columns) : nullptr;
}

template <typename T>
int32_t Clear(T** matrix, int32_t rows, int32_t columns) {
  if (rows < 1) return kVxOk;
  if (!matrix || columns < 0) return kVxBadArgument;
  // Goes through the row pointers, so fewer rows or columns than were allocated can be cleared
  // without disturbing the layout.
  for (int32_t r = 0; r < rows; ++r) {
    if (!matrix[r]) return kVxBadArgument;
    std::memset(matrix[r], 0, sizeof(T) * static_cast<size_t>(columns));
  }
  return kVxOk;
}

}  // namespace

float** CreatMatFlt(VxCommonObject* object, int32_t rows, int32_t columns) { return Create<float>(object, rows, columns); }
int32_t** CreatMat32(VxCommonObject* object, int32_t rows, int32_t columns) { return Create<int32_t>(object, rows, columns); }
int16_t** CreatMat16(VxCommonObject* object, int32_t rows, int32_t columns) { return Create<int16_t>(object, rows, columns); }

size_t MatFltBytes(int32_t rows, int32_t columns) { return rows < 1 || columns < 1 ? 0 : Bytes<float>(rows, columns); }

float** CreatMatFltFromBuf(void* buffer, size_t bufferSize, int32_t rows, int32_t columns) {
  // MatFltBytes answers 0 for an empty shape, which would fit any buffer, so the shape is tested
  // first.
  if (!buffer || rows < 1 || columns < 1 || MatFltBytes(rows, columns) > bufferSize) return nullptr;
  // The buffer begins with the row pointers and has to be aligned for them.
  if (reinterpret_cast<uintptr_t>(buffer) % alignof(float*) != 0) return nullptr;
  return LayOut<float>(buffer, rows, columns);
}

int32_t InitMatFlt(float** matrix, int32_t rows, int32_t columns) { return Clear(matrix, rows, columns); }
int32_t InitMat32(int32_t** matrix, int32_t rows, int32_t columns) { return Clear(matrix, rows, columns); }
int32_t InitMat16(int16_t** matrix, int32_t rows, int32_t columns) { return Clear(matrix, rows, columns); }

// One call frees pointers and rows together. A matrix from CreatMatFltFromBuf must not come here,
// as its memory is the caller's.
int32_t DelMatFlt(VxCommonObject* object, float** matrix) {
  vxFree(object, matrix);
  return kVxOk;
}
int32_t DelMat32(VxCommonObject* object, int32_t** matrix) {
  vxFree(object, matrix);
  return kVxOk;
}
int32_t DelMat16(VxCommonObject* object, int16_t** matrix) {
  vxFree(object, matrix);
  return kVxOk;
}

// Fills L row by row so that L times its transpose is A, reading just the lower triangle of A. For
// A = {4, 2; 2, 5}: L00 = 2, L10 = 2 / 2 = 1, L11 = sqrt(5 - 1) = 2.
int32_t CholeskiDecompose(float** A, float** L, int32_t n) {
  if (!A || !L || n < 1) return kVxBadArgument;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < i; ++j) {
      float sum = A[i][j];
      for (int32_t k = 0; k < j; ++k) sum -= L[i][k] * L[j][k];
      if (L[j][j] == 0.0f) return kVxBadNumber;
      L[i][j] = sum / L[j][j];
    }
    float radicand = A[i][i];
    for (int32_t k = 0; k < i; ++k) radicand -= L[i][k] * L[i][k];
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(radicand > 0.0f)) return kVxBadNumber;
    L[i][i] = std::sqrt(radicand);
    for (int32_t j = i + 1; j < n; ++j) L[i][j] = 0.0f;
  }
  return kVxOk;
}

// Forward elimination: the row operations that turn L into the identity turn the identity into its
// inverse. L = {2, 0; 1, 2} gives {0.5, 0; -0.25, 0.5}.
int32_t TriInvert(float** L, float** inverse, int32_t n) {
  if (!L || !inverse || n < 1) return kVxBadArgument;
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) inverse[r][c] = r == c ? 1.0f : 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float pivot = L[i][i];
    if (std::fabs(static_cast<double>(pivot)) < kSmallestPivot) {
      // Cleared so that a half-finished inverse is not left for the caller.
      for (int32_t r = 0; r < n; ++r) std::memset(inverse[r], 0, sizeof(float) * static_cast<size_t>(n));
      return kVxBadNumber;
    }
    for (int32_t c = 0; c < n; ++c) inverse[i][c] /= pivot;
    L[i][i] = 1.0f;
    for (int32_t r = i + 1; r < n; ++r) {
      const float factor = L[r][i];
      if (factor == 0.0f) continue;
      // Row i is already divided by its pivot, so subtracting `factor` times that row cancels
      // L[r][i].
      for (int32_t c = 0; c < n; ++c) inverse[r][c] -= factor * inverse[i][c];
      L[r][i] = 0.0f;
    }
  }
  return kVxOk;
}

int32_t InvertMat(float** A, float** inverse, int32_t n) {
  if (!A || !inverse || n < 1) return kVxBadArgument;
  // `inverse` holds L for now, so the two arguments must be different matrices. On failure its
  // contents are not a result.
  int32_t code = CholeskiDecompose(A, inverse, n);
  if (code == kVxOk) code = TriInvert(inverse, A, n);  // A now holds the inverse of L
  if (code != kVxOk) return code;
  // A^-1 = (L L^T)^-1 = L^-T L^-1: the sum over k of row k of L^-1 taken as
  // an outer product with itself.
  for (int32_t r = 0; r < n; ++r) std::memset(inverse[r], 0, sizeof(float) * static_cast<size_t>(n));
  // Builds the upper triangle; the loop below mirrors it. The example of CholeskiDecompose ends as
  // {0.3125, -0.125; -0.125, 0.25}.
  for (int32_t k = 0; k < n; ++k)
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = r; c < n; ++c) inverse[r][c] += A[k][r] * A[k][c];
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < r; ++c) inverse[r][c] = inverse[c][r];
  return kVxOk;
}
