/*
 * Checks inversion, Cholesky decomposition, matrix layouts and clearing against small matrices.
 * The fixture creates a common object on a test host for each test and passes it to the matrix
 * allocators; after the object is destroyed, the host must count no live blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "test_host.h"
#include "voxprint/float_matrix.h"

namespace voxtest {
namespace {

class FloatMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
  }
  void TearDown() override {
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  // Copies rows into a new square matrix sized by the row count, so each row needs at least that
  // many values. The caller releases it with DelMatFlt.
  float** Matrix(const std::vector<std::vector<float>>& rows) {
    const auto n = static_cast<int32_t>(rows.size());
    float** m = CreatMatFlt(object_, n, n);
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c) m[r][c] = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return m;
  }
  TestHost host_;
  VxCommonObject* object_ = nullptr;
};

TEST_F(FloatMatrix, InverseOfASymmetricPositiveDefiniteMatrix) {
  const int32_t n = 6;
  // The fixed seed gives the same matrix on every run.
  std::mt19937 random(4);
  std::vector<std::vector<float>> b(n, std::vector<float>(n));
  for (auto& row : b)
    for (float& v : row) v = static_cast<float>(random() % 1000) / 500.0f - 1.0f;
  std::vector<std::vector<float>> a(n, std::vector<float>(n, 0.0f));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // B times its transpose is symmetric and has no negative eigenvalue; adding 1 on the
      // diagonal makes it positive definite, as the decomposition requires.
      for (int k = 0; k < n; ++k) a[r][c] += b[r][k] * b[c][k];
      if (r == c) a[r][c] += 1.0f;
    }
  float** A = Matrix(a);
  float** inverse = CreatMatFlt(object_, n, n);
  ASSERT_EQ(InvertMat(A, inverse, n), kVxOk);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      double product = 0;
      for (int k = 0; k < n; ++k) product += a[r][k] * inverse[k][c];
      EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-4) << r << "," << c;
      // Symmetry is expected exactly, without the tolerance allowed for the product.
      EXPECT_EQ(inverse[r][c], inverse[c][r]);
    }
  DelMatFlt(object_, A);
  DelMatFlt(object_, inverse);
}

TEST_F(FloatMatrix, FailuresAnswerFive) {
  float** L = CreatMatFlt(object_, 2, 2);
  float** A = Matrix({{-1, 0}, {0, 1}});  // non-positive leading entry
  EXPECT_EQ(CholeskiDecompose(A, L, 2), kVxBadNumber);
  DelMatFlt(object_, A);
  // The first pivot is 1 and the second is 1 - 2 * 2 = -3, so this fails later than the matrix
  // above.
  A = Matrix({{1, 2}, {2, 1}});  // indefinite
  EXPECT_EQ(CholeskiDecompose(A, L, 2), kVxBadNumber);
  float** inverse = CreatMatFlt(object_, 2, 2);
  EXPECT_EQ(InvertMat(A, inverse, 2), kVxBadNumber);
  DelMatFlt(object_, A);
  float** singular = Matrix({{1e-31f, 0}, {0, 1}});
  // A stale value shows that the failed call clears its output.
  inverse[0][0] = 9;
  EXPECT_EQ(TriInvert(singular, inverse, 2), kVxBadNumber);
  EXPECT_EQ(inverse[0][0], 0.0f);
  DelMatFlt(object_, singular);
  float** identity = Matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  float** out = CreatMatFlt(object_, 3, 3);
  ASSERT_EQ(TriInvert(identity, out, 3), kVxOk);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[r][c], r == c ? 1.0f : 0.0f);
  DelMatFlt(object_, identity);
  DelMatFlt(object_, out);
  DelMatFlt(object_, L);
  DelMatFlt(object_, inverse);
}

TEST_F(FloatMatrix, LayoutsAndClearing) {
  int16_t** m16 = CreatMat16(object_, 3, 5);
  ASSERT_NE(m16, nullptr);
  // Rows lie back to back, so row 1 starts 5 elements after row 0.
  EXPECT_EQ(m16[1], m16[0] + 5);
  m16[2][4] = 7;
  EXPECT_EQ(InitMat16(m16, 3, 5), kVxOk);
  EXPECT_EQ(m16[2][4], 0);
  int32_t** m32 = CreatMat32(object_, 2, 2);
  m32[1] = nullptr;
  EXPECT_EQ(InitMat32(m32, 2, 2), kVxBadArgument);
  // With zero rows the null row pointer set above does not matter.
  EXPECT_EQ(InitMat32(m32, 0, 2), kVxOk);
  EXPECT_EQ(InitMatFlt(nullptr, 1, 1), kVxBadArgument);
  EXPECT_EQ(CreatMatFlt(object_, 0, 4), nullptr);
  DelMat16(object_, m16);
  DelMat32(object_, m32);

  // Exactly enough for two row pointers and 2 x 3 floats, so one byte less must be refused below.
  alignas(16) uint8_t buffer[2 * sizeof(float*) + 6 * sizeof(float)];
  float** over = CreatMatFltFromBuf(buffer, sizeof buffer, 2, 3);
  ASSERT_NE(over, nullptr);
  over[1][2] = 1.5f;
  EXPECT_EQ(CreatMatFltFromBuf(buffer, sizeof buffer - 1, 2, 3), nullptr);
}

}  // namespace
}  // namespace voxtest
