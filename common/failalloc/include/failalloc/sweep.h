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
  long end = 0;         // the block at which the call completed without a refusal
};

// A sweep too costly to run whole within the suite's time is sampled: its
// first `whole` blocks all run (the start-up paths of a call, where most of
// its distinct failure paths lie), and past them one of every `every` blocks
// of the slice, the `offset`-th (0 .. every - 1). Different offsets sweep
// different blocks, so the slices and modes of a call take different ones.
struct Sampling {
  long whole = 0;
  long every = 1;
  long offset = 0;
};

// Refuses block first, first + step, ... of the call (a long sweep is split
// over tests by its first refusal), and with kFromThenOn every later one too;
// a sampled sweep skips the blocks its sampling leaves out. It ends at the
// first block the call no longer reaches: an attempt that completes, or one
// the run with the memory back showed past the call's blocks.
SweepFigures Sweep(const SweepCall& c, Mode mode, long first = 0, long step = 1, Sampling sampling = {});

// Fails the test when LeakSanitizer finds blocks nobody holds (nothing
// without AddressSanitizer).
void ExpectNothingLeft(const std::string& name);

const char* ModeName(Mode mode);
// One line a call and mode ("sweep figures: ..."), summed for the figures of
// a whole sweep.
void ReportSweep(const std::string& name, Mode mode, const SweepFigures& figures);

// One call of a table in one mode; a call whose attempts are costly is split
// further into slices of its refusals (slice, slice + slices, ...), and a
// sampled call runs its first `whole` blocks and past them one block in
// `every` of each slice; the C allocator's own sweep of a sampled call runs
// its first `cWhole` blocks of that allocator and past them one in `cEvery`
// (1: every one of them).
struct SweepPart {
  Mode mode;
  size_t call;
  long slice = 0;
  long slices = 1;
  long every = 1;
  long whole = 0;
  long cEvery = 1;
  long cWhole = 0;
};
// Every call of a table of `calls` in both modes; `sliced` gives how many
// slices each call takes (1 for a call not listed).
std::vector<SweepPart> SweepParts(size_t calls, std::vector<long> sliced = {});
// The parts of `call` sampled: its first `whole` blocks, then one block in
// `every` of each slice; a call refused through both allocators has every
// block of the C allocator refused as well (its first slice of each mode),
// unless all its blocks lie among the first `whole`. The block a slice takes of each `every` moves on
// with the slice and is half a round apart between the two modes, so that
// the parts together take blocks of every residue the slices leave.
std::vector<SweepPart> Sampled(std::vector<SweepPart> parts, size_t call, long every, long whole);
// For a sampled call whose blocks are largely the C allocator's: that
// allocator's own sweep is sampled the same way, its first `whole` blocks and
// then one in `every`, and split like the call's parts, each slice of each
// mode sweeping its share of the C allocator's blocks and taking its own
// block of each round.
std::vector<SweepPart> SampledCAllocator(std::vector<SweepPart> parts, size_t call, long every, long whole);
// The sampling a part runs with (see Sampled), and that of its C allocator's
// own sweep (see SampledCAllocator).
Sampling PartSampling(const SweepPart& part);
Sampling PartCSampling(const SweepPart& part);
std::string SweepPartName(const ::testing::TestParamInfo<SweepPart>& info);
// Sweeps the part's call of the table and reports its figures.
void SweepTablePart(const std::vector<SweepCall>& calls, const SweepPart& part);

}  // namespace failalloc
