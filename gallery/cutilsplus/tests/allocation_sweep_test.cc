// Memory running short in the gallery utilities: each call of a host's
// sequence (a mask encoded and drawn back, a memory stream written, a fixed
// stream read, the maker block read, a labelled block) runs with its k-th block
// refused, one block and every block from it on, through operator new and the
// C allocator. A refusal answers the call's failure value, never an exception,
// a torn result or a leak, and the next call with the memory back succeeds.
#include <gtest/gtest.h>
#include <hybridjpeg/HybridJpeg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SWEEP_LOADER_BLOCKS_IGNORED 1
#endif
#endif

#include "cutilsplus/Alloc.h"
#include "cutilsplus/JpegSections.h"
#include "cutilsplus/MaskPattern.h"
#include "cutilsplus/MemStream.h"
#include "failalloc/sweep.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kDone = 0, kFailed = -1, kTorn = -2;
constexpr short kMaskWidth = 64, kMaskHeight = 48;

// A mask with a soft-edged disc: runs of 0, 255 and partial values.
const Bytes& SourceMask() {
  static const Bytes mask = [] {
    Bytes m(size_t(kMaskWidth) * kMaskHeight);
    for (int y = 0; y < kMaskHeight; ++y)
      for (int x = 0; x < kMaskWidth; ++x) {
        const int d2 = (x - 32) * (x - 32) + (y - 24) * (y - 24);
        m[size_t(y) * kMaskWidth + x] = d2 < 200 ? 255 : d2 < 260 ? uint8_t(d2 - 200) : 0;
      }
    return m;
  }();
  return mask;
}

// Buffers a call works in, made by its arrangement with all the memory it asks.
Bytes& Work() {
  static Bytes work;
  return work;
}
Bytes& Input() {
  static Bytes input;
  return input;
}

// The source mask's stream, encoded once with all the memory it asks.
const Bytes& Stream() {
  static const Bytes stream = [] {
    Bytes m = SourceMask();
    const int length = encMaskPattern(m.data(), kMaskWidth, kMaskHeight);
    return Bytes(m.begin(), m.begin() + (length > 0 ? length : 0));
  }();
  return stream;
}

const Bytes& Photo() {
  static const Bytes photo = [] {
    hybridjpeg::HybridJpegBuilder b;
    b.width = 96;
    b.height = 64;
    b.records = {hybridjpeg::MakerRecord::Condition(5), hybridjpeg::MakerRecord::Vcm({321}),
                 hybridjpeg::MakerRecord::Calibration({1, 2, 3, 4, 5, 6, 7, 8})};
    return b.Build();
  }();
  return photo;
}

// The streams find the C library's cookie streams once, through the dynamic
// loader, before any refusal; the loader keeps a block of its own for the
// process that no pointer of the program holds, which is no leak of the library.
void StreamsFound() {
  static const bool found = [] {
#ifdef SWEEP_LOADER_BLOCKS_IGNORED
    __lsan::ScopedDisabler loaderBlocks;
#endif
    char byte = 0;
    if (FILE* f = cutils_fmemopen(&byte, 1, "r")) std::fclose(f);
    return true;
  }();
  (void)found;
}

// Where a memory stream hands its buffer.
struct Grown {
  char* buffer = nullptr;
  size_t size = 0;
};
Grown& Dynamic() {
  static Grown grown;
  return grown;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"encMaskPattern",
       [] {
         Stream();
         Work() = SourceMask();
       },
       [] {
         const int length = encMaskPattern(Work().data(), kMaskWidth, kMaskHeight);
         if (length < 0) return kFailed;
         return length == int(Stream().size()) && std::memcmp(Work().data(), Stream().data(), Stream().size()) == 0
                    ? kDone
                    : kTorn;
       },
       kDone, {kFailed}},
      {"decMaskPattern",
       [] {
         Input() = Stream();
         Work().assign(SourceMask().size(), 7);
       },
       [] {
         const int drawn =
             decMaskPattern(Input().data(), int(Input().size()), Work().data(), kMaskWidth, kMaskHeight);
         if (drawn != 1) return kFailed;
         return Work() == SourceMask() ? kDone : kTorn;
       },
       kDone, {kFailed}},
      {"open_memstream",
       [] {
         StreamsFound();
         Dynamic() = {};
       },
       [] {
         FILE* f = cutils_open_memstream(&Dynamic().buffer, &Dynamic().size);
         if (!f) return kFailed;
         // Far past the first buffer: the stream grows while memory is refused.
         bool written = true;
         for (int i = 0; i < 300 && written; ++i) written = std::fprintf(f, "line %03d of the grown stream\n", i) > 0;
         const bool closed = std::fclose(f) == 0;
         if (!written || !closed) return kFailed;
         return Dynamic().size == 300u * 29 && std::strncmp(Dynamic().buffer, "line 000", 8) == 0 ? kDone : kTorn;
       },
       kDone, {kFailed},
       [] {
         std::free(Dynamic().buffer);
         Dynamic() = {};
       }},
      {"fmemopen",
       [] {
         StreamsFound();
         Work().assign(64, 'x');
       },
       [] {
         FILE* f = cutils_fmemopen(Work().data(), Work().size(), "r");
         if (!f) return kFailed;
         char first[8] = {};
         const size_t got = std::fread(first, 1, sizeof first, f);
         std::fclose(f);
         return got == sizeof first && std::memcmp(first, "xxxxxxxx", 8) == 0 ? kDone : kFailed;
       },
       kDone, {kFailed}},
      {"readJpegSections", [] { Input() = Photo(); },
       [] {
         tagEXIF_Data record;
         std::memset(&record, 0, sizeof record);
         if (readJpegSections(Input().data(), uint32_t(Input().size()), record) != 1) return kFailed;
         return record.vcm == 321 && record.calSize == 8 && record.width == 96 ? kDone : kTorn;
       },
       kDone, {kFailed}},
      {"M_32bitAlignedMalloc", [] {},
       [] {
         void* block = M_32bitAlignedMalloc(1000, 257, "sweep");
         if (!block) return kFailed;
         std::memset(block, 1, 1000);
         std::free(block);
         return kDone;
       },
       kDone, {kFailed}},
  };
  return calls;
}

class CutilsSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(CutilsSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, CutilsSweep, ::testing::ValuesIn(failalloc::SweepParts(6)), failalloc::SweepPartName);

}  // namespace
