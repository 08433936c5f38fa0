// The icon pack: packs written by the map data writer from a manifest in
// both layouts, read back by the three loaders and blitted; the language
// retry in group 3; the icon cache's hits, limits and clears; damaged packs;
// the heap loaders with memory running short.
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "failalloc/failalloc.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midparam.h"
#include "mapwriter/icon_pack.h"
#include "platform/root_testing.h"
#include "registry_fixture.h"

namespace {

using mapwriter::IconPack;
using mapwriter::PackPicture;

constexpr const char* kPackPath = "/sdcard/navi/res/QResource.dat";
constexpr uint16_t kBackground = 0x4208;

const char* const kManifest = R"(# turn arrows, a safety sign and a background
picture 0x09010021 size 5x3 colours F800,07E0,001F run 2 pixels rle alpha rle alphas 0,15,31,40 regions 1,2,3,4;-5,6,-7,8
picture 0x09010022 size 4x4 colours FFFF,0000 run 3 pixels plain alpha plain alphas 31,8
picture 0x09020001 size 7x2 colours 1234 pixels plain
picture 0x03010007 size 3x3 colours ABCD,DCBA run 4 pixels rle
picture 0x00000001 size 2x2 colours 0F0F pixels plain alpha plain alphas 255,0
)";

uint16_t Blend(uint16_t s, uint16_t d, uint32_t a) {
  auto spread = [](uint32_t v) { return (v | v << 16) & 0x07E0F81Fu; };
  const uint32_t r = ((a * (spread(s) - spread(d)) >> 5) + spread(d)) & 0x07E0F81Fu;
  return static_cast<uint16_t>((r | r >> 16) & 0xFFFF);
}

// What a blit of the picture onto the background gives.
std::vector<uint16_t> ExpectedBlit(const PackPicture& p) {
  std::vector<uint16_t> out;
  for (size_t k = 0; k < p.pixels.size(); ++k) {
    const uint16_t a = p.alpha.empty() ? 31 : p.alpha[k];
    out.push_back(a == 0 ? kBackground : a >= 31 ? p.pixels[k] : Blend(p.pixels[k], kBackground, a));
  }
  return out;
}

std::vector<uint16_t> Blitted(const MidImage& image) {
  std::vector<uint16_t> target(static_cast<size_t>(image.width * image.height), kBackground);
  MidImg_SetBlitTarget(image.width, image.height, target.data());
  MidImg_BlitImage(&image, 0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  MidImg_SetBlitTarget(0, 0, nullptr);
  return target;
}

std::vector<uint16_t> BlittedCurrentPicture() {
  std::vector<uint16_t> target(static_cast<size_t>(MidImg_GetDecodedWidth() * MidImg_GetDecodedHeight()), kBackground);
  MidImg_SetBlitTarget(MidImg_GetDecodedWidth(), MidImg_GetDecodedHeight(), target.data());
  MidImg_BlitPixels(0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  MidImg_SetBlitTarget(0, 0, nullptr);
  return target;
}

void SetLanguage(int32_t language) {
  ASSERT_EQ(QZMID_SetParam(1, &language), kMidParamDone);
  int32_t now = -1;
  ASSERT_EQ(QZMID_GetParam(1, &now), kMidParamDone);
  ASSERT_EQ(now, language);
}

class MidIconPack : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MidImg_Init(), 1);
  }
  void TearDown() override {
    MidImg_ClosePack();
    MidImg_Cleanup();
  }

  // Writes the pack, takes its layout from its version text and opens it.
  void Open(const IconPack& pack) {
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    const std::string host = root_.path() + kPackPath;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack(kPackPath), 1);
  }

  platform::ScopedRoot root_;
};

TEST(MidIconVersion, MajorNumberFromTheThirdCharacter) {
  EXPECT_EQ(MidImg_ParsePackMajorVersion("QR2.0.0.0", 9), 2);
  EXPECT_EQ(MidImg_ParsePackMajorVersion("QR3.1.0.0", 9), 3);
  EXPECT_EQ(MidImg_ParsePackMajorVersion("QR12.0", 6), 12);
  EXPECT_EQ(MidImg_ParsePackMajorVersion("QR", 2), 0);
  EXPECT_EQ(MidImg_ParsePackMajorVersion(nullptr, 32), 0);
}

TEST(MidIconPackBuilder, RefusesWhatItCannotWrite) {
  for (const char* manifest : {"picture 0x09010021 size 0x3", "picture 0x09010021 size 2x2 colours",
                               "picture 0x09010021 size 2x2 colour F800", "pictures 0x1 size 1x1",
                               "picture 0x09010021 size 2x1 regions 1,2,3"}) {
    EXPECT_THROW(mapwriter::IconPackFromManifest(manifest), std::invalid_argument) << manifest;
  }
  // Runs that come out as long as plain data could not be told apart.
  IconPack pack = mapwriter::IconPackFromManifest("picture 0x09010021 size 2x1 colours 1 pixels rle");
  EXPECT_THROW(mapwriter::IconPackBytes(pack), std::invalid_argument);
  pack = mapwriter::IconPackFromManifest("version QR2.0.0.0\npicture 0x09010000 size 1x1");
  EXPECT_THROW(mapwriter::IconPackBytes(pack), std::invalid_argument);  // layout 1 numbers from 1
}

TEST_F(MidIconPack, BothLayoutsReadBackThroughEveryLoader) {
  for (const char* version : {"QR2.0.0.0", "QR3.0.0.0"}) {
    SCOPED_TRACE(version);
    IconPack pack = mapwriter::IconPackFromManifest(kManifest);
    pack.version = version;
    Open(pack);
    for (const PackPicture& p : pack.pictures) {
      SCOPED_TRACE(testing::Message() << std::hex << p.id);
      const std::vector<uint16_t> expected = ExpectedBlit(p);

      MidImage image{};
      ASSERT_EQ(MidImg_LoadIconImage(&image, p.id), 1);
      EXPECT_EQ(image.id, p.id);
      EXPECT_EQ(image.width, p.width);
      EXPECT_EQ(image.height, p.height);
      EXPECT_EQ(image.stride, 2 * p.width);
      EXPECT_EQ(image.bitsPerPixel, 16);
      EXPECT_EQ(image.pixelSize == 2 * p.width * p.height, !p.runLengthPixels);
      EXPECT_EQ(image.alpha != nullptr, !p.alpha.empty());
      ASSERT_EQ(image.regionCount, static_cast<int32_t>(p.regions.size()));
      for (size_t r = 0; r < p.regions.size(); ++r) {
        for (size_t v = 0; v < 4; ++v) EXPECT_EQ(image.regions[r].values[v], p.regions[r][v]);
      }
      EXPECT_EQ(Blitted(image), expected);
      MidImg_Destroy(&image);

      MidImage cached{};
      ASSERT_EQ(MidImg_LoadIcon(&cached, p.id), 1);
      EXPECT_EQ(cached.id, p.id);
      EXPECT_EQ(cached.regionCount, static_cast<int32_t>(p.regions.size()));
      EXPECT_EQ(Blitted(cached), expected);

      ASSERT_EQ(MidImg_LoadPackPicture(p.id), 1);
      EXPECT_EQ(MidImg_GetDecodedRegionCount(), static_cast<int32_t>(p.regions.size()));
      EXPECT_EQ(BlittedCurrentPicture(), expected);
      MidImg_ResetDecoded();
    }
    MidImage missing{};
    EXPECT_EQ(MidImg_LoadIconImage(&missing, 0x09010023), 0);
    EXPECT_EQ(MidImg_LoadIcon(&missing, 0x09030021), 0);
    EXPECT_EQ(MidImg_LoadPackPicture(0x0A010001), 0);
    EXPECT_EQ(MidImg_LoadIconImage(&missing, 0x89010021), 0);  // negative group
    EXPECT_EQ(MidImg_LoadIconImage(&missing, 0x00000000), 0);
  }
}

TEST_F(MidIconPack, TheVersionPicksTheLayout) {
  IconPack pack = mapwriter::IconPackFromManifest(kManifest);
  pack.version = "QR2.0.0.0";
  Open(pack);
  MidImage image{};
  ASSERT_EQ(MidImg_LoadIconImage(&image, 0x09010021), 1);
  MidImg_Destroy(&image);
  MidImg_SetPackMajorVersion(3);  // a layout-1 pack read as layout 2
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x09010021), 0);
}

// The language is middleware parameter 1, which mirrors an engine setting:
// the engine is started for it.
class MidIconPackLanguage : public MidIconPack {
 protected:
  void SetUp() override {
    engine_.SetUp();
    MidIconPack::SetUp();
  }
  void TearDown() override {
    MidIconPack::TearDown();
    engine_.TearDown();
  }

 private:
  class Engine : public StartedEngine {
   public:
    using StartedEngine::SetUp;
    using StartedEngine::TearDown;
    void TestBody() override {}
  } engine_;
};

TEST_F(MidIconPackLanguage, GroupThreeRetriesAtTheLanguagesIndex) {
  Open(mapwriter::IconPackFromManifest(kManifest));
  MidImage image{};
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x03050007), 0);  // language 0: no retry
  SetLanguage(2);                                           // index 5 - 4
  ASSERT_EQ(MidImg_LoadIconImage(&image, 0x03050007), 1);
  EXPECT_EQ(image.width, 3);
  MidImg_Destroy(&image);
  ASSERT_EQ(MidImg_LoadIcon(&image, 0x03050007), 1);
  EXPECT_EQ(image.id, 0x03050007u);
  EXPECT_EQ(MidImg_LoadPackPicture(0x03050007), 1);
  MidImg_ResetDecoded();
  SetLanguage(1);  // index 5 - 2: nothing there
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x03050007), 0);
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x03030007), 1);
  MidImg_Destroy(&image);
  SetLanguage(2);
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x09050021), 0);  // other groups are never retried
}

TEST_F(MidIconPack, CachedIconsAreServedWithoutThePack) {
  Open(mapwriter::IconPackFromManifest(kManifest));
  MidImage first{}, again{};
  ASSERT_EQ(MidImg_LoadIcon(&first, 0x09010022), 1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x09010022), 0);
  ASSERT_EQ(MidImg_ClosePack(), 0);
  EXPECT_EQ(MidImg_ClosePack(), 0);
  ASSERT_EQ(MidImg_LoadIcon(&again, 0x09010022), 1);  // no file read
  EXPECT_EQ(again.pixels, first.pixels);
  EXPECT_EQ(MidImg_LoadIcon(&again, 0x09010021), 0);  // not cached, no pack
  MidImg_ClearIconCache();
  EXPECT_EQ(MidImg_LoadIcon(&again, 0x09010022), 0);
  ASSERT_EQ(MidImg_OpenPack(kPackPath), 1);
  ASSERT_EQ(MidImg_LoadIcon(&again, 0x09010022), 1);
  ASSERT_EQ(MidImg_OpenPack(kPackPath), 1);  // opening empties the cache
  EXPECT_EQ(MidImg_FindCachedIcon(0x09010022), -1);
}

TEST_F(MidIconPack, TheHundredthIconEmptiesTheCache) {
  IconPack pack;
  for (uint32_t n = 1; n <= 100; ++n) {
    PackPicture p;
    p.id = 0x0A010000 | n;
    p.width = 2, p.height = 1;
    p.pixels = {static_cast<uint16_t>(n), static_cast<uint16_t>(n * 3)};
    pack.pictures.push_back(p);
  }
  Open(pack);
  MidImage icon{};
  for (uint32_t n = 1; n <= 99; ++n) ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0A010000 | n), 1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0A010001), 0);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0A010063), 98);
  ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0A010064), 1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0A010001), -1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0A010064), 0);
  EXPECT_EQ(icon.pixels[0], 100);
  EXPECT_EQ(icon.pixels[1], 300);
}

PackPicture WithAlpha(uint32_t id, int32_t width, int32_t height) {
  PackPicture p;
  p.id = id;
  p.width = width, p.height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t k = 0; k < count; ++k) p.pixels.push_back(static_cast<uint16_t>(k * 2654435761u >> 16));
  p.alpha.assign(count, 31);
  return p;
}

TEST_F(MidIconPack, CacheAreaHoldsUpToItsLastByte) {
  // A takes 5 bytes (2 of pixels, 2 of gap, 1 of alpha); B, from byte 8,
  // ends exactly at 1,999,999; C would end at 2,000,000; D is larger than
  // the whole area.
  IconPack pack;
  pack.pictures = {WithAlpha(0x0B010001, 1, 1), WithAlpha(0x0B010002, 359, 1857), WithAlpha(0x0B010003, 1336, 499),
                   WithAlpha(0x0B010004, 1000, 1000)};
  Open(pack);
  MidImage icon{};
  ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0B010001), 1);
  ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0B010002), 1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0B010001), 0);
  EXPECT_EQ(Blitted(icon), ExpectedBlit(pack.pictures[1]));

  MidImg_ClearIconCache();
  ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0B010001), 1);
  ASSERT_EQ(MidImg_LoadIcon(&icon, 0x0B010003), 1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0B010001), -1);
  EXPECT_EQ(MidImg_FindCachedIcon(0x0B010003), 0);
  EXPECT_EQ(Blitted(icon), ExpectedBlit(pack.pictures[2]));

  EXPECT_EQ(MidImg_LoadIcon(&icon, 0x0B010004), 0);  // larger than the area
  EXPECT_EQ(MidImg_FindCachedIcon(0x0B010003), 0);   // the cache stays
  ASSERT_EQ(MidImg_LoadIconImage(&icon, 0x0B010004), 1);
  EXPECT_EQ(Blitted(icon), ExpectedBlit(pack.pictures[3]));
  MidImg_Destroy(&icon);
}

TEST_F(MidIconPack, DamagedPacksAreRefused) {
  IconPack pack = mapwriter::IconPackFromManifest(kManifest);
  std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
  const std::string host = root_.path() + kPackPath;
  auto write = [&](const std::vector<uint8_t>& data) {
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
    ASSERT_EQ(MidImg_OpenPack(kPackPath), 1);
  };
  MidImg_SetPackMajorVersion(3);
  MidImage image{};
  // The last picture (0x09020001, 7 x 2 without alpha) ends the file.
  write(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x09020001), 0);
  EXPECT_EQ(MidImg_LoadIcon(&image, 0x09020001), 0);
  EXPECT_EQ(MidImg_LoadPackPicture(0x09020001), 0);
  const size_t header = bytes.size() - 28 - 20;
  for (size_t field : {size_t{0}, size_t{8}, size_t{12}, size_t{16}}) {  // width, pixel size, alpha size, regions
    std::vector<uint8_t> damaged = bytes;
    damaged[header + field + 3] = 0x80;  // negative
    write(damaged);
    EXPECT_EQ(MidImg_LoadIconImage(&image, 0x09020001), 0) << field;
  }
  write(bytes);
  ASSERT_EQ(MidImg_LoadIconImage(&image, 0x09020001), 1);
  MidImg_Destroy(&image);
  EXPECT_EQ(MidImg_OpenPack("/sdcard/navi/res/none.dat"), 0);
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x00000001), 0);
  EXPECT_EQ(MidImg_LoadIcon(nullptr, 0x00000001), 0);
}

// The two loaders that read a picture into blocks of their own, with the
// k-th C block refused (k = 0, 1, ... until a run refuses nothing): the
// picture with alpha and regions takes three blocks, and a refusal of any of
// them answers 0 with nothing kept (the leak checker sees the rest freed);
// the memory back, the same load succeeds.
TEST_F(MidIconPack, HeapLoadersAnswerNothingWhenMemoryRunsShort) {
  const IconPack pack = mapwriter::IconPackFromManifest(kManifest);
  Open(pack);
  constexpr uint32_t kWithAlphaAndRegions = 0x09010021;
  const struct {
    const char* name;
    int32_t (*load)();
    void (*release)();
  } loaders[] = {
      {"into a record",
       [] {
         MidImage image{};
         const int32_t answer = MidImg_LoadIconImage(&image, kWithAlphaAndRegions);
         EXPECT_EQ(image.pixels != nullptr, answer == 1);
         MidImg_Destroy(&image);
         return answer;
       },
       [] {}},
      {"as the current picture", [] { return MidImg_LoadPackPicture(kWithAlphaAndRegions); },
       [] { MidImg_ResetDecoded(); }},
  };
  for (const auto& loader : loaders) {
    SCOPED_TRACE(loader.name);
    long refusals = 0;
    for (long k = 0;; ++k) {
      failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
      const int32_t answer = loader.load();
      const long refused = failalloc::Stop();
      if (refused == 0) {
        EXPECT_EQ(answer, 1);
        loader.release();
        break;
      }
      ++refusals;
      EXPECT_EQ(answer, 0) << "block " << k;
      EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr) << "block " << k;
      ASSERT_EQ(loader.load(), 1) << "after block " << k;
      loader.release();
    }
    EXPECT_GE(refusals, 3);
  }
}

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST_F(MidIconPack, ThePackOutlivesARestartOfTheStateAndGoesWithIt) {
  const size_t before = OpenDescriptors();
  Open(mapwriter::IconPackFromManifest(kManifest));
  ASSERT_EQ(MidImg_Init(), 1);
  MidImage image{};
  ASSERT_EQ(MidImg_LoadIconImage(&image, 0x09010022), 1);
  MidImg_Destroy(&image);
  MidImg_Cleanup();  // closes the pack
  EXPECT_EQ(OpenDescriptors(), before);
  ASSERT_EQ(MidImg_Init(), 1);
  EXPECT_EQ(MidImg_LoadIconImage(&image, 0x09010022), 0);
  EXPECT_EQ(MidImg_ClosePack(), 0);
}

// The open pack moves to the new state at a restart: when the new state's
// block is refused, the restart answers 0 and closes the pack rather than
// leaving its file open with nothing holding it.
TEST_F(MidIconPack, ARestartRefusedItsStateClosesThePack) {
  const size_t before = OpenDescriptors();
  Open(mapwriter::IconPackFromManifest(kManifest));
  ASSERT_EQ(OpenDescriptors(), before + 1);
  failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
  const int32_t answer = MidImg_Init();
  EXPECT_EQ(failalloc::Stop(), 1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(MidImg_GetState(), nullptr);
  EXPECT_EQ(OpenDescriptors(), before);
  ASSERT_EQ(MidImg_Init(), 1);
}

// A pack picture or a PNG copied from memory is the state's own: a clean-up
// or a new state frees it with the state (the leak check at the program's
// exit sees any that is lost).
TEST_F(MidIconPack, TheStatesOwnPictureGoesWithTheState) {
  Open(mapwriter::IconPackFromManifest(kManifest));
  ASSERT_EQ(MidImg_LoadPackPicture(0x09010022), 1);
  ASSERT_NE(MidImg_GetDecodedPixels(), nullptr);
  ASSERT_EQ(MidImg_Init(), 1);  // a start-up over a state left by a run without clean-up
  EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr);
  ASSERT_EQ(MidImg_LoadPackPicture(0x09010022), 1);
  MidImg_Cleanup();
  EXPECT_EQ(MidImg_GetState(), nullptr);
  ASSERT_EQ(MidImg_Init(), 1);
}

TEST(MidIconNoState, ThePackNeedsTheDecoderState) {
  platform::ScopedRoot root;
  EXPECT_EQ(MidImg_OpenPack(kPackPath), 0);
  EXPECT_EQ(MidImg_ClosePack(), 0);
  EXPECT_EQ(MidImg_LoadPackPicture(1), 0);
}

}  // namespace
