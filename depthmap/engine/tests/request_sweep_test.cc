// Memory running short during a whole depth request: the request with its
// k-th block through operator new on the caller's thread refused, one block
// and every block from the k-th on. A request asks for some 1,500 blocks there
// and each refusal costs two requests of seconds (the refused one and the
// next with the memory back), so the sweep is sampled: each shard refuses one
// block (early in the decoding, in the middle of the depth computation, near
// the write-back) and then runs the request whole. A refusal fails the request
// (0x10000001, the photo keeps what it had) or lets it go on to write the
// depth; no exception leaves it, nothing is left behind, and the next request
// writes the depth. Blocks through operator new only: the C library's loader
// leaks what it took when a later block of a library load is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "failalloc/sweep.h"
#include "photo_files.h"

namespace depthmap::testing {
namespace {

constexpr int64_t kDepthDone = 0x11000000, kDepthFailed = 0x10000001;
constexpr int kPrepared = 1;
// Beyond the request's last block: a shard refuses its first block only.
constexpr long kBeyondTheRequest = 4000;
const std::vector<long> kSampledBlocks = {3, 760, 1450};
const char* const kPhotoPath = "/request.jpg";

const hybridjpeg::Bytes& Photo() {
  static const hybridjpeg::Bytes photo = StereoPhoto(0);
  return photo;
}

struct Host {
  android::sp<android::LightDualLens> engine;
  android::sp<LastEvent> events;
};

Host& TheHost() {
  static Host host;
  return host;
}

const failalloc::SweepCall& Request() {
  static const failalloc::SweepCall request = {
      "start (whole request)",
      [] {
        Write(kPhotoPath, Photo());
        Host& h = TheHost();
        h.engine = android::LightDualLens::Create();
        h.engine->mImagePath = kPhotoPath;
        h.events = new LastEvent();
        h.engine->setListener(h.events);
        ASSERT_EQ(h.engine->InitData(), kPrepared);
      },
      [] {
        Host& h = TheHost();
        h.engine->start();
        return int64_t(h.events->last);
      },
      kDepthDone,
      {kDepthFailed},
      [] {
        Host& h = TheHost();
        const bool failed = h.events->last == kDepthFailed;
        h.engine.clear();
        h.events.clear();
        if (failed) EXPECT_EQ(Read(kPhotoPath), Photo()) << "a failed request leaves the photo as it was";
      },
      [] { return Read(kPhotoPath).size() > Photo().size(); },
      failalloc::kOperatorNew};
  return request;
}

std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts;
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    for (const long block : kSampledBlocks) parts.push_back({mode, 0, block, kBeyondTheRequest});
  }
  return parts;
}

class RequestSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(RequestSweep, Start) { failalloc::SweepTablePart({Request()}, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Sampled, RequestSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace
}  // namespace depthmap::testing
