// Answers read with each C-allocator block refused in turn (one block, the
// rest granted), for the readers' rule that an answer's records are handed
// out whole or not at all. Test tooling.
#pragma once

#include <set>
#include <utility>

#include "failalloc/failalloc.h"
#include "gtest/gtest.h"

namespace fieldmemory {

// What a parse may answer: `success` with the answer's `records` records,
// or one of `failures` with none handed out.
struct Whole {
  int records;
  std::set<int> failures;
  int success = 0;
};

// parse() answers its code with the k-th C-allocator block refused, for
// k = 0, 1, ... until the parse asks for no more; check() then looks at what
// it handed out (with nothing refused), frees it and answers how many
// records that was. A success never hands out fewer records (nor a record
// whose fields check() finds wrong); any other answer hands out none.
template <typename Parse, typename Check>
void EachBlockRefused(Parse parse, Check check, const Whole& whole) {
  const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
  const int failedBefore = result.total_part_count();
  for (long k = 0;; ++k) {
    SCOPED_TRACE(k);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    const int answer = parse();
    const long refused = failalloc::Stop();
    const int records = check();
    if (answer == whole.success) {
      EXPECT_EQ(records, whole.records) << "a success hands out the answer's records";
    } else {
      EXPECT_EQ(whole.failures.count(answer), 1u) << "answered " << answer;
      EXPECT_EQ(records, 0) << "a failure (" << answer << ") hands out no record";
    }
    if (refused == 0) {
      EXPECT_EQ(answer, whole.success) << "with every block granted";
      break;
    }
    if (result.total_part_count() > failedBefore) break;  // the first refusal that breaks the rule tells it
  }
}

// What a parse handed out through (records, count): none must come with a
// null list; otherwise check() looks at it and release(records, count) frees
// it. Both are left empty for the next parse; the number handed out.
template <typename Record, typename Check, typename Release>
int HandedOut(Record*& records, int& count, Check check, Release release) {
  if (count == 0) {
    EXPECT_EQ(records, nullptr);
    return 0;
  }
  check();
  release(std::exchange(records, nullptr), count);
  return std::exchange(count, 0);
}

}  // namespace fieldmemory
