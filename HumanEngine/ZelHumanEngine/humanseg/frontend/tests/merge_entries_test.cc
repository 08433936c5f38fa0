// The merge's C entry points as the camera stack drives them: create, start
// with the two camera JPEGs, destroy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "merge_fixtures.h"
#include "merge_test_support.h"

namespace {

// A merge as the camera stack starts it: the key in place, the main photo
// and the astronaut in front as JPEGs, the person's box on the main photo,
// zeroed RGBA out and a 4 MiB result buffer.
struct MergeStart {
  static constexpr int kMainW = 1600, kMainH = 1200;

  MergeStart() {
    data.pResult = result.data();
    data.resultLen = static_cast<int>(result.size());
  }
  int Start() {
    return MergeMainFrontImageWrapper_start(mainJpeg.data(), static_cast<unsigned>(mainJpeg.size()), nullptr, 0,
                                            frontJpeg.data(), static_cast<unsigned>(frontJpeg.size()), nullptr, 0,
                                            rgba.data(), static_cast<unsigned>(rgba.size()), rects, 2, &data);
  }

  MergeKeyRoot key;
  std::vector<unsigned char> mainJpeg = Jpeg(GeneratedScene(kMainW, kMainH));
  std::vector<unsigned char> frontJpeg = Jpeg(AstronautFront());
  std::vector<unsigned char> rgba = std::vector<unsigned char>(static_cast<size_t>(kMainW) * kMainH * 4, 0);
  std::vector<unsigned char> result = std::vector<unsigned char>(4 << 20, 0);
  front_coordi rects[2] = {{kMainW * 3 / 10, kMainH / 3, kMainW * 7 / 10, kMainH}, {0, 0, 0, 0}};
  human_merge_input_data_t data{};
};

TEST(MergeEntries, StartNeedsCreate) {
  EXPECT_EQ(MergeMainFrontImageWrapper_start(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                             nullptr),
            -1);
  ASSERT_EQ(MergeMainFrontImageWrapper_create(), 0);
  CHumanSegment* first = m_humanSegment;
  ASSERT_NE(first, nullptr);
  MergeMainFrontImageWrapper_create();
  EXPECT_EQ(m_humanSegment, first);
  EXPECT_EQ(MergeMainFrontImageWrapper_start(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                             nullptr),
            MERGE_ERROR_ARGUMENT);
  MergeMainFrontImageWrapper_destroy();
  EXPECT_EQ(m_humanSegment, nullptr);
}

TEST(MergeEntries, StartMergesTheFrontPersonIntoTheMainPhoto) {
  MergeStart merge;

  ASSERT_EQ(MergeMainFrontImageWrapper_create(), 0);
  ASSERT_EQ(merge.Start(), MERGE_OK);
  MergeMainFrontImageWrapper_destroy();

  EXPECT_EQ(merge.rgba[3], 0xFF);
  EXPECT_GT(merge.data.resultLen, 8);
  EXPECT_GT(merge.data.maskLen, 4);
  EXPECT_EQ(memcmp(merge.result.data(), "zelI", 4), 0);
}

// The camera stack may destroy the merge engine while a merge runs on
// another thread: the merge finishes on it (ASan sees a use after the delete)
// and its result is whole.
TEST(MergeEntries, DestroyDuringAMergeLetsTheMergeFinish) {
  MergeStart merge;

  ASSERT_EQ(MergeMainFrontImageWrapper_create(), 0);
  std::atomic<int> answer{-2};
  std::thread thread([&] { answer = merge.Start(); });
  // The merge takes seconds; the destroy lands while it decodes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(MergeMainFrontImageWrapper_destroy(), 0);
  EXPECT_EQ(m_humanSegment, nullptr);
  thread.join();
  EXPECT_EQ(answer, MERGE_OK);
  EXPECT_EQ(merge.rgba[3], 0xFF);
  EXPECT_EQ(memcmp(merge.result.data(), "zelI", 4), 0);
}

}  // namespace
