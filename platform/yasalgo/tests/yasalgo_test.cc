/*
 * Takes one raw sample through calibration, Euler angles and quaternion, and compares the results
 * and the recorded call order with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "yasalgo/yas.h"
#include "yasalgo/yas_testing.h"

TEST(YasAlgo, AnswersByItsFixedRulesAndRecordsTheCalls) {
  yasalgo::ClearCalls();
  yasalgo::SetBias(1, 0, 0);
  const int32_t raw[3] = {11000, 10000, -5000};
  float uncalibrated[6];
  yas_vector_accuracy field{};
  Magnetic_Calibrate(raw, uncalibrated, &field);
  EXPECT_FLOAT_EQ(uncalibrated[0], 11.0f);
  EXPECT_FLOAT_EQ(uncalibrated[3], 1.0f);
  EXPECT_FLOAT_EQ(field.v[0], 10.0f);
  EXPECT_FLOAT_EQ(field.v[2], -5.0f);
  EXPECT_EQ(field.accuracy, 3);

  const yas_vector_accuracy accel{{0, 0, 9.8f}, {}, 0};
  yas_vector_accuracy euler{};
  Magnetic_Get_Euler(&accel, &field, &euler);
  // The field is (10, 10, -5), and atan2(10, 10) is 45 degrees.
  EXPECT_FLOAT_EQ(euler.v[0], 45.0f);
  yas_quaternion q{};
  Magnetic_Get_Quaternion(&accel, &field, &q);
  EXPECT_NEAR(q.q[2], 0.38268343f, 1e-6);
  EXPECT_FLOAT_EQ(q.heading_accuracy, 10.0f);

  Magnetic_Set_Delay(50000000);
  EXPECT_EQ(yasalgo::LastDelay(), 50000000);
  EXPECT_EQ(yasalgo::Calls(), (std::vector<std::string>{"Calibrate", "Get_Euler", "Get_Quaternion", "Set_Delay"}));
  // The bias is shared by the whole process and outlives ClearCalls.
  yasalgo::SetBias(0, 0, 0);
}
