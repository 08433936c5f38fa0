// The colour blending and the whole fusion under memory failure: every
// allocation of operator new, one at a time and counted over the workers'
// threads too, is made to throw std::bad_alloc (the shared failing
// allocator); whatever they had taken by then is given back. The leak check
// proves it under the sanitizers; elsewhere the runs still prove that no
// failure crashes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "align_fixture.h"
#include "failalloc/failalloc.h"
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

// OpenCV's own allocations are never failed: its matrix allocator loses the
// pixel buffer when the record that follows it cannot be made, which is not
// this library's to mend.
bool MadeByOpenCV(const void* caller) {
  Dl_info info;
  return dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libopencv_");
}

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
    failalloc::SpareCallers(MadeByOpenCV);
    failalloc::RefuseOnEveryThread(n);
    try {
      blend(align, small.scene.in);
    } catch (const std::bad_alloc&) {
    }
    const long refused = failalloc::Stop();
    failalloc::SpareCallers(nullptr);
    if (refused == 0) return static_cast<int>(n);
  }
}

// The exported fusion and blend throw nothing: a refused block answers -1
// (or 0 where the step that lost it has a way around), and the next call on
// the same object works.
TEST(BlendingUnderMemoryFailure, TheExportedEntriesAnswerInsteadOfThrowing) {
  for (const bool blendOnly : {false, true}) {
    SCOPED_TRACE(blendOnly ? "ProcessImgBlend" : "ProcessImgFusion");
    int failed = 0;
    for (long n = 0;; ++n) {
      SmallScene small;
      CImageAlign align;
      auto run = [&] { return blendOnly ? align.ProcessImgBlend(&small.scene.in) : align.ProcessImgFusion(&small.scene.in); };
      failalloc::SpareCallers(MadeByOpenCV);
      failalloc::RefuseOnEveryThread(n);
      int answer = 1;
      try {
        answer = run();
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "std::bad_alloc left the entry with block " << n << " refused";
      }
      const long refused = failalloc::Stop();
      failalloc::SpareCallers(nullptr);
      if (refused == 0) {
        EXPECT_EQ(answer, 0);
        EXPECT_GT(failed, 10);
        break;
      }
      EXPECT_TRUE(answer == 0 || answer == -1) << n;
      failed += answer == -1;
      EXPECT_EQ(run(), 0) << "the next call, block " << n;
    }
  }
#ifdef HANDSET_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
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
