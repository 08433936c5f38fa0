/*
 * Runs cArray through its edits, growth, refused calls and copying. Each test builds its own
 * arrays, so the tests do not depend on one another. The table test puts one array through a chain
 * of edits and compares the contents after each step. The others look at capacity, at the values
 * and log texts a refused call gives, and at whether copies share storage.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Types.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// The fallback -1 is in none of the expected lists, so a Get that refused an index below Size()
// would show up as a mismatch.
std::vector<int> Contents(const cArray<int>& array) {
  std::vector<int> out;
  for (unsigned i = 0; i < array.Size(); ++i) out.push_back(array.Get(i, -1));
  return out;
}

enum class Op { Push, Insert, Remove, Pop };
// What index and value mean depends on op: Push ignores index, Remove ignores value, and for Pop
// value is the result Pop must return.
struct Step {
  Op op;
  unsigned index;
  int value;
  std::vector<int> expected;
};

TEST(Array, OperationsAsATable) {
  const Step kSteps[] = {
      {Op::Push, 0, 1, {1}},
      {Op::Push, 0, 2, {1, 2}},
      {Op::Insert, 0, 0, {0, 1, 2}},
      {Op::Insert, 2, 9, {0, 1, 9, 2}},
      {Op::Insert, 4, 7, {0, 1, 9, 2, 7}},   // at the end: appends
      {Op::Insert, 99, 8, {0, 1, 9, 2, 7, 8}},  // past the end: appends
      {Op::Remove, 2, 0, {0, 1, 2, 7, 8}},
      {Op::Remove, 5, 0, {0, 1, 2, 7, 8}},  // past the end: nothing
      {Op::Remove, 0, 0, {1, 2, 7, 8}},
      {Op::Pop, 0, 8, {1, 2, 7}},
  };
  cArray<int> array;
  // One array serves the whole table, so a row starts from the contents the row before left.
  // Adding or moving a row changes what the later ones must expect.
  for (const Step& step : kSteps) {
    switch (step.op) {
      case Op::Push:
        EXPECT_TRUE(array.Push(step.value));
        break;
      case Op::Insert:
        // With five elements, index 99 still answers true and the value lands at index 5.
        EXPECT_TRUE(array.Insert(step.index, step.value));
        break;
      case Op::Remove:
        array.Remove(step.index);
        break;
      case Op::Pop:
        EXPECT_EQ(array.Pop(), step.value);
        break;
    }
    EXPECT_EQ(Contents(array), step.expected);
  }
}

TEST(Array, GrowsExactlyToTheSizeNeededAfterItsFirst32Elements) {
  cArray<std::string> array;
  EXPECT_EQ(array.GetCapacity(), 32u);
  for (int i = 0; i < 32; ++i) array.Push(std::to_string(i));
  EXPECT_EQ(array.GetCapacity(), 32u);
  array.Push("32");
  EXPECT_EQ(array.GetCapacity(), 33u);
  // The insert moves everything up by one: "0" goes from index 0 to 1 and "32" from 32 to 33.
  array.Insert(0, "first");
  EXPECT_EQ(array.GetCapacity(), 34u);
  EXPECT_EQ(array.Get(0, ""), "first");
  EXPECT_EQ(array.Get(33, ""), "32");
  EXPECT_EQ(array.Get(1, ""), "0");
}

TEST(Array, EmptyPopAndOutOfRangeGetReportAndReturnTheDefault) {
  platform::LogCapture capture;
  cArray<int> array;
  EXPECT_EQ(array.Pop(), 0);
  EXPECT_TRUE(capture.Contains("piAssert failed:!Empty(), "));
  array.Push(5);
  // With one element the only valid index is 0, so 1 < 1 fails and the caller's 42 comes back.
  EXPECT_EQ(array.Get(1, 42), 42);
  EXPECT_TRUE(capture.Contains("piAssert failed:i < mluSize, "));
}

TEST(Array, CopiesAreDeepAndSelfAssignmentKeepsTheContents) {
  cArray<std::string> a;
  a.Push("x");
  a.Push("y");
  cArray<std::string> b(a);
  b.Push("z");
  EXPECT_EQ(a.Size(), 2u);
  // Through the reference, both sides of the assignment are the same object. An assignment that
  // emptied its target before reading the source would lose "y" here.
  const cArray<std::string>& self = a;
  a = self;
  EXPECT_EQ(a.Get(1, ""), "y");
  a = b;
  EXPECT_EQ(a.Size(), 3u);
  EXPECT_EQ(a.Get(2, ""), "z");
  EXPECT_EQ(a.GetRefCount(), 0);  // a copy is a new, uncounted object
}

}  // namespace
}  // namespace nspi
