// A start whose shared point buffers cannot be allocated fails; the module
// then clips and projects nothing, and a later start succeeds.
#include <cstdlib>
#include <new>

#include "gtest/gtest.h"
#include "modules/view.h"

namespace {
long g_allocationsBeforeFailure = -1;  // -1: none fails

void* Allocate(size_t size) {
  if (g_allocationsBeforeFailure >= 0 && g_allocationsBeforeFailure-- == 0) return nullptr;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

TEST(ViewMemoryTest, StartFailsWhenABufferCannotBeAllocated) {
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  const int32_t line[] = {main->centerX, main->centerY, main->centerX + 100, main->centerY};
  for (long n = 0; n < 3; ++n) {
    g_allocationsBeforeFailure = n;
    EXPECT_EQ(VIEW_Init(), 0) << n;
    g_allocationsBeforeFailure = -1;
    int32_t* out = nullptr;
    int32_t counts[20] = {};
    EXPECT_EQ(VIEW_ClipPolyline(line, 2, &out, counts, main), 0) << n;
    EXPECT_EQ(out, nullptr) << n;
    int32_t count = -1;
    EXPECT_EQ(VIEW_ProjectPoints(line, 2, &out, &count, main), 1);
    EXPECT_EQ(count, 0) << n;
    VIEW_ClipPolygon(line, 2, &out, &count, main);
    EXPECT_EQ(count, 0) << n;
  }
  ASSERT_EQ(VIEW_Init(), 1);
  int32_t count = -1;
  int32_t* out = nullptr;
  EXPECT_EQ(VIEW_ProjectPoints(line, 2, &out, &count, main), 1);
  EXPECT_EQ(count, 2);
  VIEW_Release();
}

}  // namespace
