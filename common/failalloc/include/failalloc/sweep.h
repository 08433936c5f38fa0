// The allocation sweep of a host's call sequence (test tooling, GoogleTest):
// each call of a table runs again and again with its k-th block refused,
// k = 0, 1, 2, ..., until it completes without a refusal, once with only that
// block refused and once with every block from it on refused (memory that
// stays short). No exception may leave the call, its answer is success or one
// of its failure answers, and the next call with the memory back succeeds;
// each attempt is followed by the call's restore (the host's clean-up), and
// under AddressSanitizer LeakSanitizer then finds nothing left behind.
//
// A test program links failalloc_sweep (and so failalloc) and splits a table
// over GoogleTest cases with SweepParts / SweepPartName, one call and mode a
// case, so that no case runs long.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "failalloc/failalloc.h"
#include "gtest/gtest.h"

namespace failalloc {

// A call of the host's sequence and what it may answer.
struct SweepCall {
  std::string name;
  std::function<void()> arrange;  // before each attempt, with all the memory it asks
  std::function<int64_t()> call;  // the call whose allocations are refused
  int64_t success = 0;
  std::set<int64_t> failures;
  std::function<void()> restore = [] {};  // after each attempt
  std::function<bool()> holds = [] { return true; };  // after an answer of success: what it promised is there
  unsigned allocators = kEveryAllocator;  // whose blocks are refused
  CallerFilter spared = nullptr;  // callers whose blocks are neither refused nor counted (SpareCallers)
  bool everyThread = false;  // blocks counted over every thread: a call that hands work to threads of its own
};

// OpenCV's own code asked for the block (its matrix and image allocators
// among it): a refusal inside OpenCV is OpenCV's to handle, and its C image
// API loses the record it made when the pixels that follow cannot be had.
bool CalledFromOpenCV(const void* caller);

struct SweepFigures {
  long calls = 0;       // calls with blocks refused
  long refusedNew = 0;  // blocks refused through operator new
  long refusedC = 0;    // blocks refused through the C allocator
};

// Refuses block first, first + step, ... of the call (a long sweep is split
// over tests by its first refusal), and with kFromThenOn every later one too.
SweepFigures Sweep(const SweepCall& c, Mode mode, long first = 0, long step = 1);

// Fails the test when LeakSanitizer finds blocks nobody holds (nothing
// without AddressSanitizer).
void ExpectNothingLeft(const std::string& name);

const char* ModeName(Mode mode);
// One line a call and mode ("sweep figures: ..."), summed for the figures of
// a whole sweep.
void ReportSweep(const std::string& name, Mode mode, const SweepFigures& figures);

// One call of a table in one mode; a call whose attempts are costly is split
// further into slices of its refusals (slice, slice + slices, ...).
struct SweepPart {
  Mode mode;
  size_t call;
  long slice = 0;
  long slices = 1;
};
// Every call of a table of `calls` in both modes; `sliced` gives how many
// slices each call takes (1 for a call not listed).
std::vector<SweepPart> SweepParts(size_t calls, std::vector<long> sliced = {});
std::string SweepPartName(const ::testing::TestParamInfo<SweepPart>& info);
// Sweeps the part's call of the table and reports its figures.
void SweepTablePart(const std::vector<SweepCall>& calls, const SweepPart& part);

}  // namespace failalloc
