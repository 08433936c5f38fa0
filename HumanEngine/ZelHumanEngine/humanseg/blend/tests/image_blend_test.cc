// CImageBlend's paste and debug images, and the blending worker's per-pixel
// rule against a straightforward reference.
#include <gtest/gtest.h>
#include <opencv2/core/core_c.h>
#include <platform/root_testing.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <vector>

#include "humanseg/blend/BlendingWorker.h"
#include "humanseg/blend/CImageBlend.h"

namespace {

// Builds a w x h NV21 buffer whose bytes rise by 7 modulo 256, so neighbouring bytes differ and a
// paste from a wrong offset shows up. The seed sets two frames apart. An odd height leaves a tail:
// 4 x 3 gives 18 bytes, 12 luma, 4 chroma and 2 that belong to no pair.
std::vector<unsigned char> Frame(int w, int h, int seed) {
  std::vector<unsigned char> f(static_cast<size_t>(w) * h * 3 / 2);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>(i * 7 + seed);
  return f;
}

TEST(ImageBlend, PastesMaskedLumaAndChromaPairAtTheTopLeft) {
  const int mw = 16, mh = 12, fw = 8, fh = 6;
  std::vector<unsigned char> main = Frame(mw, mh, 1), front = Frame(fw, fh, 100);
  std::vector<unsigned char> mask(fw * fh, 0);
  CImageBlend blend(fw, fh);

  // An all-zero mask is valid input: the call succeeds and changes nothing.
  std::vector<unsigned char> untouched = main;
  EXPECT_EQ(blend.ExecImageBlend(main.data(), mw, mh, front.data(), fw, fh, mask.data()), 0);
  EXPECT_EQ(main, untouched);

  // The pixel (3, 3) is odd both ways, so its chroma pair has to be rounded down: row 3 / 2 = 1,
  // columns 2 and 3. That is byte 192 + 16 + 2 = 210 of the main frame and 48 + 8 + 2 = 58 of the
  // front.
  mask[3 * fw + 3] = 1;
  ASSERT_EQ(blend.ExecImageBlend(main.data(), mw, mh, front.data(), fw, fh, mask.data()), 0);
  std::vector<unsigned char> expected = untouched;
  expected[3 * mw + 3] = front[3 * fw + 3];
  expected[mw * mh + 1 * mw + 2] = front[fw * fh + 1 * fw + 2];
  expected[mw * mh + 1 * mw + 3] = front[fw * fh + 1 * fw + 3];
  EXPECT_EQ(main, expected);
}

// Each frame must be stepped with its own width: row 1 starts at byte 6 of the main frame but at
// byte 10 of the front.
TEST(ImageBlend, FrontLargerThanMainIsPastedOnlyWhereTheyOverlap) {
  const int mw = 6, mh = 4, fw = 10, fh = 8;
  std::vector<unsigned char> main = Frame(mw, mh, 3), front = Frame(fw, fh, 50);
  std::vector<unsigned char> mask(fw * fh, 255);
  CImageBlend blend(fw, fh);
  ASSERT_EQ(blend.ExecImageBlend(main.data(), mw, mh, front.data(), fw, fh, mask.data()), 0);
  for (int r = 0; r < mh; ++r)
    for (int c = 0; c < mw; ++c) EXPECT_EQ(main[r * mw + c], front[r * fw + c]) << r << "," << c;
}

// Frames of exactly width x height x 3/2 bytes: a last odd row has no chroma
// row of its own (the bytes after the last full chroma row belong to no pair),
// so it pastes luma only, and reads the pairs of the row above; a one-row
// front has no chroma and pastes grey pairs.
TEST(ImageBlend, OddHeightsPasteWithinBothFrames) {
  struct Case {
    int mw, mh, fw, fh;
    int main_pairs_taken;  // chroma rows of the main frame that take the front's pairs
    bool front_grey;       // the front has no chroma: pairs become 128
  };
  // In the fourth case front rows 0 to 2 reach main chroma rows 0 and 1, hence 2, although the
  // front holds only one chroma row.
  const Case cases[] = {{4, 3, 4, 3, 1, false}, {4, 1, 4, 3, 0, false}, {4, 4, 4, 1, 1, true},
                        {6, 5, 4, 3, 2, false}, {4, 3, 6, 5, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mw << " x " << c.mh << " <- " << c.fw << " x " << c.fh);
    std::vector<unsigned char> main = Frame(c.mw, c.mh, 1), front = Frame(c.fw, c.fh, 100);
    std::vector<unsigned char> mask(static_cast<size_t>(c.fw) * c.fh, 255);
    const std::vector<unsigned char> before = main;
    CImageBlend blend(c.fw, c.fh);
    ASSERT_EQ(blend.ExecImageBlend(main.data(), c.mw, c.mh, front.data(), c.fw, c.fh, mask.data()), 0);
    std::vector<unsigned char> expected = before;
    const int rows = std::min(c.mh, c.fh), cols = std::min(c.mw, c.fw);
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < cols; ++x) expected[r * c.mw + x] = front[r * c.fw + x];
    // With a front height of 3 the row limit is 3 / 2 - 1 = 0, so main chroma row 1 repeats front
    // row 0. The grey case has to be tested first, because a height of 1 makes the limit -1 and
    // would index back into luma.
    for (int r = 0; r < c.main_pairs_taken; ++r)
      for (int x = 0; x < cols; ++x)
        expected[c.mw * c.mh + r * c.mw + x] =
            c.front_grey ? 128 : front[c.fw * c.fh + std::min(r, c.fh / 2 - 1) * c.fw + x];
    // Comparing whole buffers also proves that the tail bytes after the last full chroma row stay
    // as they were.
    EXPECT_EQ(main, expected);
  }
}

TEST(ImageBlend, RefusesBadFramesAndMarksAMissingFront) {
  std::vector<unsigned char> main = Frame(100, 60, 9), mask(16, 255), front = Frame(4, 4, 0);
  const std::vector<unsigned char> original = main;
  CImageBlend blend(4, 4);
  EXPECT_EQ(blend.ExecImageBlend(nullptr, 100, 60, front.data(), 4, 4, mask.data()), -1);
  EXPECT_EQ(blend.ExecImageBlend(main.data(), 99, 60, front.data(), 4, 4, mask.data()), -1);
  EXPECT_EQ(blend.ExecImageBlend(main.data(), 100, 60, front.data(), 3, 4, mask.data()), -1);
  // One comparison after the refused calls is enough, since a write by either call that got the
  // main frame would still show here.
  EXPECT_EQ(main, original);

  // The 200 x 200 error mark is clipped to a 100 x 60 frame; chroma is not touched.
  EXPECT_EQ(blend.ExecImageBlend(main.data(), 100, 60, nullptr, 4, 4, mask.data()), -1);
  for (int i = 0; i < 100 * 60; ++i) ASSERT_EQ(main[i], 255) << i;
  EXPECT_TRUE(std::equal(main.begin() + 6000, main.end(), original.begin() + 6000));
}

TEST(ImageBlend, DebugImagesAreNumberedFromZero) {
  // The root has to be set before any path is mapped, as both the folder made here and the
  // blender's debug folder lie under it.
  platform::ScopedRoot root;
  std::filesystem::create_directories(platform::RootPath("/data/preview/"));
  {
    CImageBlend blend(8, 4);
    IplImage* image = cvCreateImage(cvSize(8, 4), IPL_DEPTH_8U, 3);
    cvSet(image, cvScalarAll(90), nullptr);
    // The mask overload takes its size from the constructor, so the buffer must hold 8 x 4 = 32
    // bytes.
    std::vector<unsigned char> mask(32, 200);
    // Both overloads draw on the same counter, so these three calls get 0, 1 and 2 in this order.
    blend.SaveDebugImage(image, nullptr, false, false);
    blend.SaveDebugImage(mask.data(), nullptr, "mask", false);
    blend.SaveDebugImage(mask.data(), nullptr, nullptr, false);
    cvReleaseImage(&image);
  }
  EXPECT_TRUE(std::filesystem::exists(platform::RootPath("/data/preview/_0.jpg")));
  EXPECT_TRUE(std::filesystem::exists(platform::RootPath("/data/preview/_1_mask.jpg")));
  EXPECT_TRUE(std::filesystem::exists(platform::RootPath("/data/preview/_2.jpg")));
}

// The worker's rule written out directly.
unsigned char Reference(int value, double diff, float t) {
  // The difference is cut toward zero before it is added, and t is the share of the old value that
  // stays. With value 102, diff 70 and t = 128 / 255 * 0.25, moved is 172 and the sum 163.2 is cut
  // to 163.
  const int moved = std::min(255, std::max(0, value + static_cast<int>(diff)));
  return static_cast<unsigned char>(static_cast<unsigned>(static_cast<float>(value * t) + moved * (1.0 - t)));
}

TEST(BlendingWorker, AddsTheWeightedDifferenceOfNodeOrCellOnlyInsideItsBand) {
  const int w = 4, h = 4;
  IplImage* ycrcb = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) reinterpret_cast<unsigned char*>(ycrcb->imageData)[y * ycrcb->widthStep + x] = 100 + x;
  float luma[256], chroma[256];
  // The two tables differ so that using the wrong one for a channel changes the result.
  for (int a = 0; a < 256; ++a) {
    luma[a] = a / 255.0f * 0.5f;
    chroma[a] = a / 255.0f * 0.25f;
  }
  luma[255] = 1.0f;  // full mask keeps its luma
  // The node's weights 0.75 and 0.25 mix these into 27.5, -7.5 and 70; the cell's 0.5 and 0.5 give
  // 15, 5 and 130.
  const std::vector<color_diff_t> diffs = {{40, -20, 10}, {-10, 30, 250}};
  std::vector<weight_value_data_t> nodes(1);
  nodes[0].valid = 1;
  nodes[0].weights = {0.75, 0.25};
  std::vector<inter_weight_t> cells(1);
  cells[0].weights = {0.5, 0.5};
  // Row 1: node, cell, no weights, mask 0. Row 2: mask 255 on a node.
  std::vector<int> map = {0, 0, 0, 0, 1, -1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  std::vector<unsigned char> alpha = {9, 9, 9, 9, 128, 64, 200, 0, 255, 0, 0, 0, 9, 9, 9, 9};
  // The band covers rows 1 and 2, with the end row 3 excluded. The map and mask pointers already
  // start at the band's first row, while the image is passed whole.
  blending_thread_info_t job{w, h, 1, 3, luma, chroma, &diffs, &cells, &nodes, map.data() + w, alpha.data() + w, ycrcb};
  // The worker changes the image in place, so the old pixels must be copied before it runs.
  std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(ycrcb->imageData),
                                    reinterpret_cast<unsigned char*>(ycrcb->imageData) + ycrcb->imageSize);
  EXPECT_EQ(thread_func_blending(&job), nullptr);
  const auto px = [&](int x, int y, int c) {
    return reinterpret_cast<unsigned char*>(ycrcb->imageData)[y * ycrcb->widthStep + x * 3 + c];
  };
  const auto old = [&](int x, int y, int c) { return before[y * ycrcb->widthStep + x * 3 + c]; };
  // Node: 0.75 * 40 + 0.25 * -10 = 27.5 -> 27, and so on.
  EXPECT_EQ(px(0, 1, 0), Reference(old(0, 1, 0), 27.5, luma[128]));
  EXPECT_EQ(px(0, 1, 1), Reference(old(0, 1, 1), -7.5, chroma[128]));
  EXPECT_EQ(px(0, 1, 2), Reference(old(0, 1, 2), 70, chroma[128]));
  EXPECT_EQ(px(1, 1, 2), Reference(old(1, 1, 2), 130, chroma[64]));
  // Without weights the difference is 0 but the pixel is still blended. The expected value goes
  // through Reference because rounding could leave the sum just under 106, which the final cut
  // would lower to 105.
  EXPECT_EQ(px(2, 1, 0), Reference(old(2, 1, 0), 0, luma[200]));
  // The map names a node here, so only the zero mask keeps the pixel: blending with a table weight
  // of 0 would turn 109 into 136.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(px(3, 1, c), old(3, 1, c));
  EXPECT_EQ(px(0, 2, 0), old(0, 2, 0));  // lumaTable[255] = 1
  // A full mask holds back luma only. Chroma keeps a quarter of the old value: 101 * 0.25 + 94 *
  // 0.75 = 95.75, cut to 95.
  EXPECT_EQ(px(0, 2, 1), Reference(old(0, 2, 1), -7.5, chroma[255]));
  for (int y : {0, 3})
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(px(x, y, c), old(x, y, c)) << "outside the band";
  cvReleaseImage(&ycrcb);
}

}  // namespace
