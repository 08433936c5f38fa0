// Image making and cloning: the copy a clone gives, and with
// each block refused in turn (OpenCV takes its image blocks from the C
// allocator) an image or OpenCV's exception, never a header left behind.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

#include "ownedimage/OwnedImage.h"
#include "failalloc/failalloc.h"
#include "failalloc/sweep.h"

namespace {

using ownedimage::OwnedImage;

constexpr int64_t kMade = 0, kRefused = -1;

// A 7 x 5 three-channel image whose byte at (x, y, c) is 31x + 7y + c.
OwnedImage Numbered() {
  OwnedImage image(ownedimage::CreateImage(cvSize(7, 5), IPL_DEPTH_8U, 3));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c)
        image->imageData[y * image->widthStep + x * 3 + c] = static_cast<char>(31 * x + 7 * y + c);
  return image;
}

TEST(OwnedImage, CreateGivesTheSizeOpenCVGives) {
  const OwnedImage image(ownedimage::CreateImage(cvSize(7, 5), IPL_DEPTH_16U, 3));
  ASSERT_TRUE(image);
  EXPECT_EQ(7, image->width);
  EXPECT_EQ(5, image->height);
  EXPECT_EQ(3, image->nChannels);
  EXPECT_EQ(IPL_DEPTH_16U, image->depth);
  EXPECT_EQ(44, image->widthStep);  // 7 x 3 x 2 = 42 bytes, rows aligned to 4
  EXPECT_EQ(220, image->imageSize);
  ASSERT_NE(nullptr, image->imageData);
}

TEST(OwnedImage, ABytesCountBeyondAnIntIsRefusedBeforeAnythingIsMade) {
  EXPECT_THROW(ownedimage::CreateImage(cvSize(40000, 40000), IPL_DEPTH_8U, 3), cv::Exception);
  EXPECT_THROW(ownedimage::CreateImage(cvSize(30000, 30000), IPL_DEPTH_32S, 1), cv::Exception);
}

TEST(OwnedImage, CloneCopiesPixelsOriginAndRegion) {
  OwnedImage source = Numbered();
  source->origin = IPL_ORIGIN_BL;
  cvSetImageROI(source.get(), cvRect(1, 2, 4, 3));
  cvSetImageCOI(source.get(), 2);
  const OwnedImage copy(ownedimage::CloneImage(source.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(IPL_ORIGIN_BL, copy->origin);
  ASSERT_NE(nullptr, copy->roi);
  EXPECT_EQ(1, copy->roi->xOffset);
  EXPECT_EQ(2, copy->roi->yOffset);
  EXPECT_EQ(4, copy->roi->width);
  EXPECT_EQ(3, copy->roi->height);
  EXPECT_EQ(2, copy->roi->coi);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(static_cast<char>(31 * x + 7 * y + c), copy->imageData[y * copy->widthStep + x * 3 + c]);
}

// A header over rows 32 bytes apart (a caller's buffer): the copy's rows are
// its own 24 bytes apart, holding the same pixels.
TEST(OwnedImage, CloneOfAHeaderWithWideRows) {
  std::vector<unsigned char> rows(32 * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i);
  IplImage* header = cvCreateImageHeader(cvSize(8, 3), IPL_DEPTH_8U, 3);
  cvSetData(header, rows.data(), 32);
  const OwnedImage copy(ownedimage::CloneImage(header));
  cvReleaseImageHeader(&header);
  ASSERT_TRUE(copy);
  EXPECT_EQ(24, copy->widthStep);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 24; ++i) ASSERT_EQ(y * 32 + i, static_cast<unsigned char>(copy->imageData[y * 24 + i]));
}

failalloc::SweepCall Call(const char* name, IplImage* (*make)()) {
  failalloc::SweepCall c;
  c.name = name;
  c.arrange = [] {};
  c.call = [make]() -> int64_t {
    try {
      OwnedImage image(make());
      return image ? kMade : kRefused;
    } catch (const cv::Exception&) {
      return kRefused;
    }
  };
  c.success = kMade;
  c.failures = {kRefused};
  c.allocators = failalloc::kCAllocator;
  return c;
}

TEST(OwnedImage, RefusedBlocksLeaveNoHeader) {
  static OwnedImage source = Numbered();
  cvSetImageROI(source.get(), cvRect(1, 1, 2, 2));
  const failalloc::SweepCall calls[] = {
      Call("CreateImage", [] { return ownedimage::CreateImage(cvSize(64, 48), IPL_DEPTH_8U, 3); }),
      Call("CloneImage", [] { return ownedimage::CloneImage(source.get()); }),
  };
  for (const failalloc::SweepCall& c : calls) {
    for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
      const failalloc::SweepFigures figures = failalloc::Sweep(c, mode);
      EXPECT_GE(figures.calls, 2) << c.name << ": the header and the pixels were refused";
    }
  }
}

// Sizes no image holds, and memory refused, answer null with nothing made.
TEST(OwnedImage, TryCreateAnswersNullWhereCreateThrows) {
  struct Case {
    int width, height, depth, channels;
  } cases[] = {{-1, 4, IPL_DEPTH_8U, 1}, {4, -1, IPL_DEPTH_8U, 1}, {4, 4, IPL_DEPTH_8U, 0},
               {46341, 46341, IPL_DEPTH_8U, 1}, {23171, 23171, static_cast<int>(IPL_DEPTH_32S), 1},
               {26755, 26755, IPL_DEPTH_8U, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(ownedimage::TryCreateImage(cvSize(c.width, c.height), c.depth, c.channels), nullptr) << c.width;
  failalloc::ExpectNothingLeft("TryCreateImage");
  for (const long k : {0L, 1L}) {  // the header, then the pixels
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    IplImage* refused = ownedimage::TryCreateImage(cvSize(64, 48), IPL_DEPTH_8U, 3);
    EXPECT_EQ(failalloc::Stop(), 1) << k;
    EXPECT_EQ(refused, nullptr) << k;
  }
  failalloc::ExpectNothingLeft("TryCreateImage refused");
  const OwnedImage fits(ownedimage::TryCreateImage(cvSize(5, 3), IPL_DEPTH_8U, 3));
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->width, 5);
  EXPECT_EQ(fits->widthStep, 16);  // 15 bytes a row, 4-byte aligned
  ASSERT_NE(fits->imageData, nullptr);
}

}  // namespace
