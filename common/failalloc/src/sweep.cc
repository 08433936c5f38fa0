#include "failalloc/sweep.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SWEEP_LEAK_CHECK 1
#endif
#endif

namespace failalloc {

// What a refused block may leave behind shows once the libraries were
// cleaned up and started again; checked after each call's sweep, so that a
// leak names its call.
void ExpectNothingLeft(const std::string& name) {
#ifdef SWEEP_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << name << " left blocks behind (see the report above)";
#else
  (void)name;
#endif
}

bool CalledFromOpenCV(const void* caller) {
  Dl_info info;
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libopencv_") != nullptr;
}

namespace {

// Whether a sweep refuses block k, the turn-th of its slice.
bool Runs(const Sampling& sampling, long k, long turn) {
  return k < sampling.whole || turn % sampling.every == sampling.offset;
}

}  // namespace

SweepFigures Sweep(const SweepCall& c, Mode mode, long first, long step, Sampling sampling) {
  SweepFigures figures;
  SpareCallers(c.spared);
  for (long k = first, turn = 0;; k += step, ++turn) {
    if (!Runs(sampling, k, turn)) continue;
    c.arrange();
    const long refusedNew = RefusedCount(kOperatorNew);
    const long refusedC = RefusedCount(kCAllocator);
    if (c.everyThread) {
      RefuseOnEveryThread(k, mode, c.allocators);
    } else {
      Refuse(k, mode, c.allocators);
    }
    const int64_t answer = c.call();
    const bool refused = Stop() != 0;
    const bool holds = answer != c.success || c.holds();
    figures.refusedNew += RefusedCount(kOperatorNew) - refusedNew;
    figures.refusedC += RefusedCount(kCAllocator) - refusedC;
    c.restore();
    if (!refused) {
      figures.end = k;
      EXPECT_EQ(answer, c.success) << c.name << " with every allocation granted";
      break;
    }
    ++figures.calls;
    EXPECT_TRUE(holds) << c.name << " with block " << k << " refused answered success without its result";
    EXPECT_TRUE(answer == c.success || c.failures.count(answer) != 0)
        << c.name << " with block " << k << (mode == Mode::kFromThenOn ? " on" : "") << " refused answered "
        << answer;
    c.arrange();
    const long before = AllocationCount(c.allocators);
    EXPECT_EQ(c.call(), c.success) << c.name << " after block " << k << " was refused";
    const long blocks = AllocationCount(c.allocators) - before;
    c.restore();
    if (::testing::Test::HasFailure()) break;
    // That call ran with every block granted, and no later block than the
    // ones it asked for can be refused (counted over every thread and
    // caller, they are no fewer than a refusal counts): a next attempt past
    // them would only run it again.
    long next = k + step, nextTurn = turn + 1;
    while (!Runs(sampling, next, nextTurn)) {
      next += step;
      ++nextTurn;
    }
    if (next >= blocks) {
      figures.end = next;
      break;
    }
  }
  SpareCallers(nullptr);
  ExpectNothingLeft(c.name);
  return figures;
}

const char* ModeName(Mode mode) { return mode == Mode::kOneBlock ? "one block" : "from then on"; }

void ReportSweep(const std::string& name, Mode mode, const SweepFigures& figures) {
  std::printf("sweep figures: %s (%s): %ld calls, %ld new, %ld C refused\n", name.c_str(), ModeName(mode),
              figures.calls, figures.refusedNew, figures.refusedC);
}

std::vector<SweepPart> SweepParts(size_t calls, std::vector<long> sliced) {
  sliced.resize(calls, 1);
  std::vector<SweepPart> parts;
  for (const Mode mode : {Mode::kOneBlock, Mode::kFromThenOn}) {
    for (size_t call = 0; call < calls; ++call) {
      for (long slice = 0; slice < sliced[call]; ++slice) parts.push_back({mode, call, slice, sliced[call]});
    }
  }
  return parts;
}

std::vector<SweepPart> Sampled(std::vector<SweepPart> parts, size_t call, long every, long whole) {
  for (SweepPart& part : parts) {
    if (part.call != call) continue;
    part.every = every;
    part.whole = whole;
  }
  return parts;
}

std::vector<SweepPart> SampledCAllocator(std::vector<SweepPart> parts, size_t call, long every, long whole) {
  for (SweepPart& part : parts) {
    if (part.call != call) continue;
    part.cEvery = every;
    part.cWhole = whole;
  }
  return parts;
}

namespace {

// The block of each round a part takes: it moves on with the slice, half a
// round apart between the modes.
Sampling PartRound(const SweepPart& part, long whole, long every) {
  const long half = part.mode == Mode::kFromThenOn ? every / 2 : 0;
  return {whole, every, (part.slice + half) % every};
}

}  // namespace

Sampling PartSampling(const SweepPart& part) { return PartRound(part, part.whole, part.every); }
Sampling PartCSampling(const SweepPart& part) { return PartRound(part, part.cWhole, part.cEvery); }

std::string SweepPartName(const ::testing::TestParamInfo<SweepPart>& info) {
  std::string name = std::string(info.param.mode == Mode::kOneBlock ? "OneBlock" : "FromThenOn") + "_call" +
                     std::to_string(info.param.call);
  if (info.param.slices > 1) name += "_slice" + std::to_string(info.param.slice);
  return name;
}

void SweepTablePart(const std::vector<SweepCall>& calls, const SweepPart& part) {
  ASSERT_LT(part.call, calls.size());
  std::string name = calls[part.call].name;
  if (part.slices > 1) name += " slice " + std::to_string(part.slice);
  if (part.every > 1) name += " one in " + std::to_string(part.every);
  const SweepCall& c = calls[part.call];
  const SweepFigures figures = Sweep(c, part.mode, part.slice, part.slices, PartSampling(part));
  ReportSweep(name, part.mode, figures);
  // The C allocator's blocks are few among operator new's (a sampled sweep
  // would skip most of them) and each is a failure path of its own: its
  // first part sweeps them all, unless every block lay among the whole ones.
  // Where they are many, each part sweeps its slice of them, sampled.
  if (part.every == 1 || c.allocators != kEveryAllocator || figures.end <= part.whole) return;
  SweepCall cOnly = c;
  cOnly.allocators = kCAllocator;
  if (part.cEvery > 1) {
    ReportSweep(name + " (C allocator, one in " + std::to_string(part.cEvery) + ")", part.mode,
                Sweep(cOnly, part.mode, part.slice, part.slices, PartCSampling(part)));
  } else if (part.slice == 0) {
    ReportSweep(c.name + " (C allocator)", part.mode, Sweep(cOnly, part.mode));
  }
}

}  // namespace failalloc
