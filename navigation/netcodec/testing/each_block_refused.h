// Answers read with each C-allocator block refused in turn (one block, the
// rest granted), for the readers' "a record that lost a field for memory is
// never handed out" rule. Test tooling.
#pragma once

#include <utility>

#include "failalloc/failalloc.h"
#include "gtest/gtest.h"

namespace fieldmemory {

// parse() with the k-th C-allocator block refused, for k = 0, 1, ... until
// the parse asks for no more; check() then looks at what it handed out
// (with nothing refused) and answers how many records that was. The parse
// with nothing refused hands records out; some refusal must leave the answer
// without records.
template <typename Parse, typename Check>
void EachBlockRefused(Parse parse, Check check) {
  bool none = false;
  for (long k = 0;; ++k) {
    SCOPED_TRACE(k);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    parse();
    const long refused = failalloc::Stop();
    const int records = check();
    none = none || records == 0;
    if (refused == 0) {
      EXPECT_GT(records, 0) << "the whole answer's records";
      break;
    }
  }
  EXPECT_TRUE(none) << "a refusal that leaves the answer without records";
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
