// Memory running short while the depth service prepares a photo: a host's
// preparation of a photo that already carries its depth, of a dual-camera
// photo whose split fails, and of a file that is no photo, each with its k-th
// block refused, one block and every block from the k-th on, through operator
// new and the C allocator. A refusal answers -1 (the engine stays
// unprepared), never an exception or a leak, and the next preparation with the
// memory back answers as it always does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "photo_files.h"

namespace depthmap::testing {
namespace {

using Bytes = hybridjpeg::Bytes;

constexpr int64_t kPrepared = 1, kRefused = -1;

// The photos, written once before any refusal.
void Photos() {
  static const bool written = [] {
    const Bytes photo = StereoPhoto(0);
    // The head of a depth block ("zelI" F1 F2 F3 F4) behind the photo: it carries its depth.
    Bytes attached = photo;
    for (int b : {0x7A, 0x65, 0x6C, 0x49, 0xF1, 0xF2, 0xF3, 0xF4, 0x10, 0, 0, 0}) attached.push_back(uint8_t(b));
    Write("/attached.jpg", attached);
    // Both 3D tag bits set: the split refuses it after loading and reading the maker block.
    Write("/both_bits.jpg", StereoPhoto(0, {hybridjpeg::MakerRecord::Tag3D(0x10020000u)}));
    Write("/notes.jpg", Bytes(300, 0x42));
    return true;
  }();
  (void)written;
}

android::sp<android::LightDualLens>& Engine() {
  static android::sp<android::LightDualLens> engine;
  return engine;
}

failalloc::SweepCall Prepare(const char* name, const char* path, int64_t answer) {
  return {name,
          [path] {
            Photos();
            Engine() = android::LightDualLens::Create();
            Engine()->mImagePath = path;
          },
          [] { return int64_t(Engine()->InitData()); },
          answer,
          {kRefused},
          [] { Engine().clear(); },
          [answer] { return Engine()->mInitDone == (answer == kPrepared); }};
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      Prepare("InitData (depth attached)", "/attached.jpg", kPrepared),
      Prepare("InitData (split refused)", "/both_bits.jpg", kRefused),
      Prepare("InitData (no photo)", "/notes.jpg", kRefused),
  };
  return calls;
}

// A request whose memory runs short. The first block it asks for is the entry
// of its condition check's thread: refused, the check runs on the caller's
// thread and the request writes the depth. With every block of the caller's
// thread refused from there on, the request fails, the photo keeps what it had
// and no exception leaves it. Blocks through operator new: the C library's
// loader leaks what it took when a later block of a library load is refused.
TEST(DepthRequestShortOfMemory, FailsOrGoesOnButNeverThrows) {
  struct Case {
    failalloc::Mode mode;
    int event;  // 0x11000000: depth written; 0x10000001: the request failed
  };
  static const Bytes photo = StereoPhoto(0);
  for (const Case c : {Case{failalloc::Mode::kOneBlock, 0x11000000}, Case{failalloc::Mode::kFromThenOn, 0x10000001}}) {
    SCOPED_TRACE(failalloc::ModeName(c.mode));
    Photos();
    Write("/request.jpg", photo);
    android::sp<android::LightDualLens> engine = android::LightDualLens::Create();
    engine->mImagePath = "/request.jpg";
    android::sp<LastEvent> events = new LastEvent();
    engine->setListener(events);
    ASSERT_EQ(engine->InitData(), kPrepared);
    failalloc::Refuse(0, c.mode, failalloc::kOperatorNew);
    bool threw = false;
    try {
      engine->start();
    } catch (...) {
      threw = true;
    }
    EXPECT_GT(failalloc::Stop(), 0);
    EXPECT_FALSE(threw);
    EXPECT_EQ(events->last, c.event);
    const Bytes after = Read("/request.jpg");
    if (c.event == 0x10000001) {
      EXPECT_EQ(after, photo);
    } else {
      EXPECT_GT(after.size(), photo.size());
    }
    engine.clear();
  }
}

class DepthSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(DepthSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, DepthSweep, ::testing::ValuesIn(failalloc::SweepParts(3)), failalloc::SweepPartName);

}  // namespace
}  // namespace depthmap::testing
