// Region boundary painting and border closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "humanseg/region/RegionToolkit.h"
#include "platform/log_capture.h"
#include "region_fixture.h"

namespace {

// Runs the toolkit's boundary painting and border closing on tiny images and compares the outcome
// with pictures written as text rows. Image owns one zeroed IplImage, frees it on destruction and
// turns a chosen channel into such rows. Painting needs a TestToolkit, because the labels it
// compares live in that object. Border closing is static, so those tests need just an image, a
// mode and a sides array.
struct Image {
  IplImage* p;
  Image(int w, int h, int channels) : p(cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, channels)) { cvZero(p); }
  ~Image() { cvReleaseImage(&p); }
  unsigned char* at(int x, int y, int c = 0) {
    // Steps by widthStep, since rows can be padded: 5 pixels of 3 channels take 15 bytes, but a
    // row starts every 16.
    return reinterpret_cast<unsigned char*>(p->imageData) + y * p->widthStep + x * p->nChannels + c;
  }
  // 'X' where channel c is non-zero.
  std::vector<std::string> Picture(int c = 0) {
    std::vector<std::string> rows(p->height, std::string(p->width, '.'));
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x)
        if (*at(x, y, c)) rows[y][x] = 'X';
    return rows;
  }
};

TEST(RegionDrawing, BoundaryPixelsAreThoseWithAnotherLabelAround) {
  TestToolkit toolkit({"11222", "11222", "33322", "33322"});
  Image image(5, 4, 3);
  toolkit.DrawBoundaryPixels(image.p, cvScalar(10, 20, 300));
  // Both sides of a label change are painted, diagonals included: (3, 1) is set because (2, 2)
  // holds label 3, while (4, 1) sees just 2s.
  const std::vector<std::string> expected = {".XX..", "XXXX.", "XXXX.", "..XX."};
  EXPECT_EQ(image.Picture(0), expected);
  EXPECT_EQ(*image.at(1, 0, 0), 10);
  EXPECT_EQ(*image.at(1, 0, 1), 20);
  // The scalar's 300 does not fit a byte and must saturate to 255, not wrap to 44.
  EXPECT_EQ(*image.at(1, 0, 2), 255);

  platform::LogCapture logs;
  // Six columns against a label image of five: painting must be refused, leave the image blank and
  // log the refusal.
  Image larger(6, 4, 1);
  toolkit.DrawBoundaryPixels(larger.p, cvScalarAll(255));
  EXPECT_EQ(larger.Picture(), std::vector<std::string>(4, "......"));
  EXPECT_TRUE(logs.Contains("boundary drawing refused"));
}

TEST(RegionDrawing, BorderLinesCloseTheSelectedSides) {
  struct Case {
    const char* what;
    ComplementMode mode;
    std::vector<CvPoint> set;
    int sides[4][2];
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"right only: column width - 2",
       COMPLEMENT_RIGHT,
       {{6, 1}, {6, 4}, {1, 1}, {3, 4}},
       {{-1, -1}, {-1, -1}, {-1, -1}, {1, 4}},
       {"........", ".X....X.", "......X.", "......X.", "...X..X.", "........"}},
      {"bottom only: row height - 2",
       COMPLEMENT_BOTTOM,
       {{2, 4}, {5, 4}, {6, 2}},
       {{-1, -1}, {2, 5}, {-1, -1}, {-1, -1}},
       {"........", "........", "......X.", "........", "..XXXX..", "........"}},
      {"bottom, left and right",
       COMPLEMENT_BOTTOM_LEFT_RIGHT,
       {{1, 0}, {1, 5}, {0, 4}, {7, 4}},
       {{-1, -1}, {0, 7}, {0, 5}, {-1, -1}},
       {".X......", ".X......", ".X......", ".X......", "XXXXXXXX", ".X......"}},
      {"one pixel on a side draws nothing",
       COMPLEMENT_TOP_BOTTOM_RIGHT,
       {{3, 1}},
       {{3, 3}, {-1, -1}, {-1, -1}, {-1, -1}},
       {"........", "...X....", "........", "........", "........", "........"}},
      {"a shape touching the whole border is left as it is",
       COMPLEMENT_ALL,
       {{1, 1}, {6, 1}, {1, 4}, {6, 4}},
       {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
       {"........", ".X....X.", "........", "........", ".X....X.", "........"}},
      {"all sides of a partial shape",
       COMPLEMENT_ALL,
       {{2, 1}, {4, 1}, {1, 2}, {1, 3}},
       {{2, 4}, {-1, -1}, {2, 3}, {-1, -1}},
       {"........", "..XXX...", ".X......", ".X......", "........", "........"}},
  };
  for (const Case& c : cases) {
    Image image(8, 6, 3);
    for (const CvPoint& p : c.set) *image.at(p.x, p.y, 2) = 9;  // one channel is enough to count
    // Starts at 7 so that a side the call fails to reset to -1 shows up.
    int sides[4][2] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    CRegionToolkit::DrawBorderLines(image.p, sides, c.mode);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(sides[s][0], c.sides[s][0]) << c.what << " side " << s;
      EXPECT_EQ(sides[s][1], c.sides[s][1]) << c.what << " side " << s;
    }
    // In the bottom, left and right case the bottom line runs through (6, 4), yet the right side
    // is reported as -1, so a drawn line must not feed another side's search.
    EXPECT_EQ(image.Picture(2), c.after) << c.what;
    // Lines are 255 in every channel.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        if (*image.at(x, y, 0)) {
          // Seeds are set in channel 2 alone, so a non-zero channel 0 can only come from a drawn
          // line.
          EXPECT_EQ(*image.at(x, y, 1), 255) << c.what;
        }
  }
}

TEST(RegionDrawing, ModeNoneTouchesNothing) {
  Image image(8, 6, 1);
  *image.at(6, 1) = 1;
  *image.at(6, 4) = 1;
  int sides[4][2] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  CRegionToolkit::DrawBorderLines(image.p, sides, COMPLEMENT_NONE);
  // 7 + 7 shows the array was not written at all; a reset to -1 would give -2.
  for (auto& side : sides) EXPECT_EQ(side[0] + side[1], 14);
  // Joining the two seeds in column 6 would have set a pixel in this row.
  EXPECT_EQ(image.Picture()[2], "........");
}

}  // namespace
