// The pixel budget: every decoder takes a picture of exactly the budget and
// refuses one pixel more; a tiny GIF or PNG whose header asks for a
// 16,384-square picture is refused before anything is allocated for it: no
// allocation through MidSys_Malloc/MidSys_Calloc (wrapped at link time)
// comes near one such picture, nor does the growth of the resident peak. A
// picture that cannot be allocated (the wrap refusing it) is a failed decode,
// and so is any block of the front end's decode refused in turn.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gif_fixture.h"
#include "gtest/gtest.h"
#include "guidemid/midbmp.h"
#include "guidemid/midgif.h"
#include "guidemid/midimage.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midjpeg.h"
#include "guidemid/midpng.h"
#include "jpeg_fixture.h"
#include "mapwriter/bmp_file.h"
#include "png_fixture.h"

// The largest allocation asked for since the last reset.
int64_t g_largestRequest = 0;
// Allocations of at least this many bytes fail (0: none).
int64_t g_failFrom = 0;
// Allocations still granted before one is refused (-1: none is); whether
// the armed one was reached.
int64_t g_grantedBeforeRefusal = -1;
bool g_refusedOne = false;

bool Refused(int64_t bytes) {
  if (g_grantedBeforeRefusal >= 0 && g_grantedBeforeRefusal-- == 0) {
    g_refusedOne = true;
    return true;
  }
  return g_failFrom > 0 && bytes >= g_failFrom;
}

extern "C" {
void* __real_MidSys_Malloc(int32_t size);
void* __real_MidSys_Calloc(int32_t count, int32_t size);
void* __wrap_MidSys_Malloc(int32_t size) {
  g_largestRequest = std::max<int64_t>(g_largestRequest, size);
  return Refused(size) ? nullptr : __real_MidSys_Malloc(size);
}
void* __wrap_MidSys_Calloc(int32_t count, int32_t size) {
  g_largestRequest = std::max<int64_t>(g_largestRequest, int64_t{count} * size);
  return Refused(int64_t{count} * size) ? nullptr : __real_MidSys_Calloc(count, size);
}
}  // extern "C"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 10;

struct DecoderCase {
  const char* name;
  std::vector<uint8_t> file;
  std::function<bool(const std::vector<uint8_t>&)> decode;  // true when decoded
};

std::vector<DecoderCase> Decoders() {
  mapwriter::BmpPicture bmp;
  bmp.width = kWidth;
  bmp.height = kHeight;
  bmp.pixels.assign(kWidth * kHeight, 0x336699);
  jpegtest::Options jpeg;
  jpeg.width = kWidth;
  jpeg.height = kHeight;
  pngtest::Options png;
  png.width = kWidth;
  png.height = kHeight;
  giftest::Options gif;
  gif.screenWidth = kWidth;
  gif.screenHeight = kHeight;
  gif.globalTable = {0x000000, 0xFFFFFF};
  giftest::Frame frame;
  frame.width = kWidth;
  frame.height = kHeight;
  frame.indices.assign(kWidth * kHeight, 1);
  gif.frames.push_back(frame);
  auto size = [](const std::vector<uint8_t>& f) { return static_cast<int32_t>(f.size()); };
  return {
      {"BMP", mapwriter::BmpBytes(bmp),
       [=](const std::vector<uint8_t>& f) {
         const bool done = MidBmp_Begin() == 1 && MidBmp_DecodeRgb565(f.data(), size(f), kMidBmpNoKey, 0, 0) == 1;
         MidBmp_Release();
         return done;
       }},
      {"JPEG", jpegtest::Encode(jpeg),
       [=](const std::vector<uint8_t>& f) {
         const bool done = MidJpeg_Begin() == 1 && MidJpeg_DecodeRgb565(f.data(), size(f), 0, 0, 0) == 1;
         MidJpeg_Release();
         return done;
       }},
      {"PNG", pngtest::Encode(png),
       [=](const std::vector<uint8_t>& f) {
         const bool done = MidPng_Begin() == 1 && MidPng_DecodeRgb565(f.data(), size(f)) == 1;
         MidPng_Release();
         return done;
       }},
      {"GIF", giftest::Encode(gif),
       [=](const std::vector<uint8_t>& f) {
         const bool done = MidGif_Begin() == 1 && MidGif_DecodeRgb565(f.data(), size(f)) == 1;
         MidGif_Release();
         return done;
       }},
  };
}

TEST(MidPixelBudget, EveryDecoderTakesTheBudgetAndRefusesOnePixelMore) {
  EXPECT_EQ(MidImg_SetPixelBudget(kWidth * kHeight), kMidImageDefaultPixelBudget);
  for (const DecoderCase& c : Decoders()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.decode(c.file));
    MidImg_SetPixelBudget(kWidth * kHeight - 1);
    EXPECT_FALSE(c.decode(c.file));
    MidImg_SetPixelBudget(kWidth * kHeight);
  }
  EXPECT_EQ(MidImg_SetPixelBudget(0), kWidth * kHeight);  // back to the default
  // A picture that cannot be allocated is a failed decode.
  g_failFrom = 2 * kWidth * kHeight;
  for (const DecoderCase& c : Decoders()) EXPECT_FALSE(c.decode(c.file)) << c.name;
  g_failFrom = 0;
  EXPECT_EQ(MidImg_WithinPixelBudget(4096, 4096), 1);
  EXPECT_EQ(MidImg_WithinPixelBudget(4096, 4097), 0);
  EXPECT_EQ(MidImg_WithinPixelBudget(0, 10), 0);
}

// Peak resident bytes since the last reset (VmHWM), in KiB; -1 when the
// system does not tell.
long PeakResidentKib() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

bool ResetPeakResident() {
  FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) return false;
  const bool done = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && done;
}

void AppendU32be(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

// A signature and an IHDR chunk for a 16,384-square RGBA picture, the data
// of its first row only, then IEND.
std::vector<uint8_t> HugePngHeader() {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
    AppendU32be(&png, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    AppendU32be(&png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  };
  std::vector<uint8_t> header;
  AppendU32be(&header, kMidImageMaxSide);
  AppendU32be(&header, kMidImageMaxSide);
  for (uint8_t b : {8, 6, 0, 0, 0}) header.push_back(b);
  chunk("IHDR", header);
  std::vector<uint8_t> row(1 + 4 * size_t{kMidImageMaxSide}, 0);  // filter byte, then the samples
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(row.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  EXPECT_EQ(compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size())), Z_OK);
  packed.resize(packedSize);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

// A 16,384-square screen, a disposal-2 control block and a 1 x 1 image.
std::vector<uint8_t> HugeGifScreen() {
  return {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
          0x21, 0xF9, 4, 0x08, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
}

TEST(MidPixelBudget, TinyFilesAskingForHugePicturesAreRefusedCheaply) {
  const std::vector<uint8_t> png = HugePngHeader();
  const std::vector<uint8_t> gif = HugeGifScreen();
  ASSERT_EQ(gif.size(), 43u);
  constexpr long kAllowedGrowthKib = 16 * 1024;
  constexpr int64_t kAllowedRequest = int64_t{16} << 20;
  for (const auto& [name, decode] : std::vector<std::pair<std::string, std::function<bool()>>>{
           {"PNG", [&] { return MidPng_DecodeRgb565(png.data(), static_cast<int32_t>(png.size())) == 1; }},
           {"GIF", [&] { return MidGif_DecodeRgb565(gif.data(), static_cast<int32_t>(gif.size())) == 1; }}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(MidPng_Begin(), 1);
    ASSERT_EQ(MidGif_Begin(), 1);
    g_largestRequest = 0;
    const bool peakKnown = ResetPeakResident();
    const long before = PeakResidentKib();
    EXPECT_FALSE(decode());
    const long after = PeakResidentKib();
    EXPECT_LT(g_largestRequest, kAllowedRequest);
    if (peakKnown && before >= 0) {
      EXPECT_LT(after - before, kAllowedGrowthKib);
    }
    MidPng_Release();
    MidGif_Release();
  }
}

// The front end with memory running short at each of its blocks in turn
// (the k-th MidSys block refused, k = 0, 1, ... until one run refuses
// nothing): the decode of each format into the current picture, and the
// PNG whose copy the state keeps (pixels, then the alpha plane). A refused
// run answers 0 and leaves no current picture; the run after it, with the
// memory back, decodes the same picture as an unrefused one.
TEST(MidImgShortMemory, EveryRefusedBlockIsAFailedDecode) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int32_t (*load)(const std::vector<uint8_t>&);
  };
  std::vector<Case> cases;
  for (DecoderCase& d : Decoders()) {
    cases.push_back({d.name, d.file, [](const std::vector<uint8_t>& f) {
                       MidImage out{};
                       return MidImg_DecodeImage(f.data(), static_cast<int32_t>(f.size()), kMidBmpNoKey,
                                                 kMidImgNoSlot, &out);
                     }});
  }
  pngtest::Options withAlpha;
  withAlpha.width = kWidth;
  withAlpha.height = kHeight;
  cases.push_back({"PNG copy", pngtest::Encode(withAlpha), [](const std::vector<uint8_t>& f) {
                     return MidImg_LoadPngMemory(f.data(), static_cast<int32_t>(f.size()), 0, 0);
                   }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MidImg_Init(), 1);
    ASSERT_EQ(c.load(c.file), 1);
    const std::vector<uint16_t> whole(MidImg_GetDecodedPixels(), MidImg_GetDecodedPixels() + kWidth * kHeight);
    int64_t refusals = 0;
    for (int64_t k = 0;; ++k) {
      MidImg_ReleaseDecoders();
      MidImg_ResetDecoded();
      g_refusedOne = false;
      g_grantedBeforeRefusal = k;
      const int32_t answer = c.load(c.file);
      g_grantedBeforeRefusal = -1;
      if (!g_refusedOne) {
        EXPECT_EQ(answer, 1);
        break;
      }
      ++refusals;
      EXPECT_EQ(answer, 0) << "block " << k;
      EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr) << "block " << k;
      EXPECT_EQ(MidImg_GetDecodedAlpha(), nullptr) << "block " << k;
      ASSERT_EQ(c.load(c.file), 1) << "after block " << k;
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), MidImg_GetDecodedPixels())) << "after block " << k;
    }
    EXPECT_GT(refusals, 0);
    MidImg_ReleaseDecoders();
    MidImg_ResetDecoded();
    MidImg_Cleanup();
  }
}

}  // namespace
