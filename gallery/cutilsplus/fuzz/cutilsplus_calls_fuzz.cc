// A hostile host over the gallery utilities' entries: the mask codec with
// sizes from the boundary tables of common/callfuzz (a mask block exactly
// width x height, null where that would be over a megabyte), streams and
// maker blocks from the input, the memory streams opened over blocks of every
// length with every mode text and driven by writes, reads and seeks (the
// buffer a stream grows is freed after its close), and the labelled
// allocator with boundary sizes. The entries keep no state between calls
// apart from the streams a call opens and closes itself; an input makes at
// most 32 calls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "callfuzz/callfuzz.h"
#include "cutilsplus/Alloc.h"
#include "cutilsplus/JpegSections.h"
#include "cutilsplus/MaskPattern.h"
#include "cutilsplus/MemStream.h"

namespace {

constexpr size_t kLargestMask = size_t(1) << 20;
constexpr size_t kLargestStream = 4096;
// A write after a seek far past the end grows the stream's block to the seek
// (a gigabyte at int's ends, two while a close copies it), more than the
// fuzzer's memory limit holds: seeks reach 16 MiB at most here, and the
// stream's refusal at 2 GiB has a test of its own.
constexpr long kFarthestSeek = long(1) << 24;
const std::vector<std::string> kModes = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb+", "x", "rw"};

// A mask of width x height from the input, or null when the host could not
// hold one (a size no caller has, or none).
uint8_t* Mask(callfuzz::Input& c, short width, short height) {
  if (width <= 0 || height <= 0 || size_t(width) * size_t(height) > kLargestMask) return nullptr;
  return c.Filled<uint8_t>(size_t(width) * size_t(height));
}

// Writes, reads and seeks on an open stream, as the input picks them.
void Drive(callfuzz::Input& c, FILE* f) {
  const size_t steps = c.Pick(8);
  for (size_t i = 0; i < steps; ++i) {
    switch (c.Pick(4)) {
      case 0: {
        const auto room = c.InRoom<char>(256);
        if (room.data) std::fwrite(room.data, 1, size_t(room.length), f);
        break;
      }
      case 1: {
        const auto room = c.OutRoom<char>(256);
        if (room.data) std::fread(room.data, 1, size_t(room.length), f);
        break;
      }
      case 2:
        std::fseek(f, std::clamp(c.Int<long>(), -kFarthestSeek, kFarthestSeek), int(c.Pick(3)));
        break;
      default:
        std::fflush(f);
        break;
    }
  }
}

const callfuzz::Export kExports[] = {
    {"encMaskPattern",
     [](callfuzz::Input& c) {
       const short width = c.Int<short>(1, 64), height = c.Int<short>(1, 64);
       encMaskPattern(Mask(c, width, height), width, height);
     }},
    {"decMaskPattern",
     [](callfuzz::Input& c) {
       const auto stream = c.InRoom<unsigned char>(kLargestStream);
       const short width = c.Int<short>(1, 64), height = c.Int<short>(1, 64);
       decMaskPattern(stream.data, stream.length, Mask(c, width, height), width, height);
     }},
    {"encMaskPattern then decMaskPattern",
     [](callfuzz::Input& c) {
       const short width = c.Int<short>(1, 64), height = c.Int<short>(1, 64);
       uint8_t* mask = Mask(c, width, height);
       const int length = encMaskPattern(mask, width, height);
       if (length <= 0) return;
       uint8_t* drawn = c.Zeroed<uint8_t>(size_t(width) * size_t(height));
       decMaskPattern(mask, length, drawn, width, height);
     }},
    {"readJpegSections",
     [](callfuzz::Input& c) {
       const auto photo = c.InRoom<uint8_t>(kLargestStream);
       tagEXIF_Data record;
       std::memset(&record, 0, sizeof record);
       readJpegSections(photo.data, uint32_t(photo.length), record);
     }},
    {"fmemopen",
     [](callfuzz::Input& c) {
       const auto room = c.InRoom<char>(512);
       FILE* f = cutils_fmemopen(room.data, size_t(uint32_t(room.length)), c.Text(8, kModes));
       if (!f) return;
       Drive(c, f);
       std::fclose(f);
     }},
    {"open_memstream",
     [](callfuzz::Input& c) {
       char* buffer = nullptr;
       size_t size = 0;
       FILE* f = cutils_open_memstream(c.Flag() ? &buffer : nullptr, c.Flag() ? &size : nullptr);
       if (!f) return;
       Drive(c, f);
       std::fclose(f);
       std::free(buffer);
     }},
    {"fopencookie",
     [](callfuzz::Input& c) {
       FILE* f = cutils_fopencookie(nullptr, c.Text(8, kModes), cookie_io_functions_t{});
       if (!f) return;
       Drive(c, f);
       std::fclose(f);
     }},
    {"M_32bitAlignedMalloc",
     [](callfuzz::Input& c) {
       size_t size = c.Int<size_t>(0, 4096);
       // Sizes an allocator could give stay small enough for the fuzzer's
       // memory; those past the largest object size reach the library as they are.
       if (size > kLargestMask && size <= size_t(PTRDIFF_MAX)) size = kLargestMask;
       void* block = M_32bitAlignedMalloc(size, c.Int<unsigned>(), c.Text(32));
       if (block && size <= 4096) std::memset(block, 0x5A, size);
       std::free(block);
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  callfuzz::Input in(data, size);
  callfuzz::Run(in, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, 32);
  return 0;
}
