// Frames whose step throws: an allocation refused anywhere in a pre-draw or
// a draw through the view's frame exports (over the real engine on the
// writer's city, every allocation of the program through the failing
// allocator). The export answers its failure, the busy flags are down
// after it and the next frame is prepared and drawn.
#include "frametest/compose_frame_fixture.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "guidemid/midview_frames.h"
#include "failalloc/failalloc.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

class ComposeFailureTest : public frametest::ComposeFrameFixture<RoadStyleTest> {
 protected:
  void SetUp() override {
    ComposeFrameFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  }
  void TearDown() override {
    failalloc::Stop();
    frametest::ClosePack();
    ComposeFrameFixture::TearDown();
  }
};

TEST_F(ComposeFailureTest, ARefusedAllocationLeavesTheNextFrameDrawn) {
  const mapwriter::Point from = objects_.spokes[2].points[1], to = objects_.spokes[0].points[1];
  ASSERT_NO_FATAL_FAILURE(LookAt(from.x, from.y, 8));
  ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
  // The journey overview draws only with its destination's flag picture.
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {frametest::Plain(0x4010002, 8, 8, 0xF81F)}));
  for (int32_t kind : {0, 12}) {  // the main map, the journey overview
    SCOPED_TRACE(kind);
    ASSERT_EQ(QZMID_PreDrawMap(kind), 0);
    ASSERT_EQ(QZMID_DrawMap(kind), 0);
    long refused = 0;
    for (long n = 0;; ++n) {
      SCOPED_TRACE(n);
      failalloc::Refuse(n);
      QZMID_PreDrawMap(kind);
      QZMID_DrawMap(kind);
      if (!failalloc::Stop()) break;  // the frame made fewer than n + 1 allocations
      ++refused;
      EXPECT_EQ(view_->preDrawBusy, 0);
      EXPECT_EQ(view_->drawBusy, 0);
      ASSERT_EQ(QZMID_PreDrawMap(kind), 0);
      ASSERT_EQ(QZMID_DrawMap(kind), 0);
    }
    EXPECT_GT(refused, 0) << "the frame allocates";
  }
}

}  // namespace
}  // namespace roadstyletest
