// The colour blending and the whole fusion under memory failure: every
// allocation of operator new, one at a time, is made to throw
// std::bad_alloc; whatever they had taken by then is given back. The leak check proves it under the
// sanitizers; elsewhere the runs still prove that no failure crashes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "align_fixture.h"
#include "humanseg/align/CImageAlign.h"

#if defined(__SANITIZE_ADDRESS__)
#define HANDSET_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HANDSET_LEAK_CHECK 1
#endif
#endif
#ifdef HANDSET_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Allocations still to pass before one fails; negative: none fails.
std::atomic<long> g_allocationsBeforeFailure{-1};

using OperatorNew = void* (*)(std::size_t);

// The operator new this program would have had (the sanitizer's or the
// standard library's), so the sanitizers keep pairing new with delete.
OperatorNew NextOperatorNew() {
  static const OperatorNew next = reinterpret_cast<OperatorNew>(dlsym(RTLD_NEXT, "_Znwm"));
  return next;
}

// OpenCV's own allocations are never failed: its matrix allocator loses the
// pixel buffer when the record that follows it cannot be made, which is not
// this library's to mend.
bool MadeByOpenCV(const void* caller) {
  Dl_info info;
  return dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libopencv_");
}

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocationsBeforeFailure.load() >= 0 && !MadeByOpenCV(__builtin_return_address(0)) &&
      g_allocationsBeforeFailure.fetch_sub(1) == 0)
    throw std::bad_alloc();
  return NextOperatorNew()(size);
}

namespace {

// A front with a two-level mask on a brighter main photo: boundary, quadtree,
// weights and workers all run.
struct SmallScene {
  SmallScene() : scene(kW, kH, 48, 40, 48, 40) {
    scene.placement = {6, 5, kW, kH};
    scene.fullPlacement = scene.placement;
    for (int y = 3; y < kH - 3; ++y)
      for (int x = 4; x < kW - 4; ++x) scene.mask[y * kW + x] = (y < 6 || x < 7) ? 128 : 255;
    scene.SetFace(0, 0, 6, 6);
    scene.FillFrontLuma(40);
    scene.FillMainLuma(150);
  }
  static constexpr int kW = 26, kH = 22;
  AlignScene scene;
};

// Runs `blend` with the n-th allocation failing, for n = 0, 1, ... until a
// run needs fewer allocations than that; returns how many runs failed one.
template <typename Blend>
int RunWithEachAllocationFailing(Blend blend) {
  for (long n = 0;; ++n) {
    SmallScene small;
    CImageAlign align;
    EXPECT_TRUE(align.SetImageAlignInfo(&small.scene.in));
    g_allocationsBeforeFailure = n;
    try {
      blend(align, small.scene.in);
    } catch (const std::bad_alloc&) {
    }
    if (g_allocationsBeforeFailure.exchange(-1) >= 0) return static_cast<int>(n);
  }
}

TEST(BlendingUnderMemoryFailure, EachFailedAllocationLeavesNothingTaken) {
  const int threaded_runs =
      RunWithEachAllocationFailing([](CImageAlign& a, IMAGE_ALIGN_INPUT_t&) { a.processImageBlending_Speedup(); });
  const int single_runs =
      RunWithEachAllocationFailing([](CImageAlign& a, IMAGE_ALIGN_INPUT_t&) { a.processImageBlending(); });
  const int fusion_runs =
      RunWithEachAllocationFailing([](CImageAlign& a, IMAGE_ALIGN_INPUT_t& in) { a.ProcessImgFusion(&in); });
  EXPECT_GT(threaded_runs, 10);
  EXPECT_GT(single_runs, 3);
  EXPECT_GE(fusion_runs, threaded_runs);  // the fusion runs the threaded blending
#ifdef HANDSET_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
