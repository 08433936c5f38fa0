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

int Start(std::vector<unsigned char>& mainJpeg, std::vector<unsigned char>& frontJpeg, std::vector<unsigned char>& rgba,
          front_coordi* rects, human_merge_input_data_t* data) {
  return MergeMainFrontImageWrapper_start(mainJpeg.data(), static_cast<unsigned>(mainJpeg.size()), nullptr, 0,
                                          frontJpeg.data(), static_cast<unsigned>(frontJpeg.size()), nullptr, 0,
                                          rgba.data(), static_cast<unsigned>(rgba.size()), rects, 2, data);
}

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
  MergeKeyRoot key;
  const int mainW = 1600, mainH = 1200;
  std::vector<unsigned char> mainJpeg = Jpeg(GeneratedScene(mainW, mainH));
  std::vector<unsigned char> frontJpeg = Jpeg(AstronautFront());
  std::vector<unsigned char> rgba(static_cast<size_t>(mainW) * mainH * 4, 0);
  std::vector<unsigned char> result(4 << 20, 0);
  front_coordi rects[2] = {{mainW * 3 / 10, mainH / 3, mainW * 7 / 10, mainH}, {0, 0, 0, 0}};
  human_merge_input_data_t data{};
  data.pResult = result.data();
  data.resultLen = static_cast<int>(result.size());

  ASSERT_EQ(MergeMainFrontImageWrapper_create(), 0);
  ASSERT_EQ(Start(mainJpeg, frontJpeg, rgba, rects, &data), MERGE_OK);
  MergeMainFrontImageWrapper_destroy();

  EXPECT_EQ(rgba[3], 0xFF);
  EXPECT_GT(data.resultLen, 8);
  EXPECT_GT(data.maskLen, 4);
  EXPECT_EQ(memcmp(result.data(), "zelI", 4), 0);
}

// The camera stack may destroy the merge engine while a merge runs on
// another thread: the merge finishes on it (ASan sees a use after the delete)
// and its result is whole.
TEST(MergeEntries, DestroyDuringAMergeLetsTheMergeFinish) {
  MergeKeyRoot key;
  const int mainW = 1600, mainH = 1200;
  std::vector<unsigned char> mainJpeg = Jpeg(GeneratedScene(mainW, mainH));
  std::vector<unsigned char> frontJpeg = Jpeg(AstronautFront());
  std::vector<unsigned char> rgba(static_cast<size_t>(mainW) * mainH * 4, 0);
  std::vector<unsigned char> result(4 << 20, 0);
  front_coordi rects[2] = {{mainW * 3 / 10, mainH / 3, mainW * 7 / 10, mainH}, {0, 0, 0, 0}};
  human_merge_input_data_t data{};
  data.pResult = result.data();
  data.resultLen = static_cast<int>(result.size());

  ASSERT_EQ(MergeMainFrontImageWrapper_create(), 0);
  std::atomic<int> answer{-2};
  std::thread merge([&] { answer = Start(mainJpeg, frontJpeg, rgba, rects, &data); });
  // The merge takes seconds; the destroy lands while it decodes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(MergeMainFrontImageWrapper_destroy(), 0);
  EXPECT_EQ(m_humanSegment, nullptr);
  merge.join();
  EXPECT_EQ(answer, MERGE_OK);
  EXPECT_EQ(rgba[3], 0xFF);
  EXPECT_EQ(memcmp(result.data(), "zelI", 4), 0);
}

}  // namespace
