/*
 * Checks CStillHumanSegment::ComponentLabeling, which numbers the 8-connected regions of equal
 * non-zero seed values. Hand-worked grids pin down exact labels, while random and drawn images are
 * compared with independent answers. A flood fill and OpenCV's connectedComponents may number
 * regions differently, so ExpectSamePartition compares with them only up to renaming.
 * LabelByTheSteps chains the class's own scan methods and must agree label for label. Label makes
 * the call under test and returns the labels with the count.
 */
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

struct Labelled {
  std::vector<int> labels;
  // Starts at a value no labelling gives, so a count left unwritten cannot pass for a result.
  int count = -1;
};

Labelled Label(const cv::Mat& seeds) {
  Labelled out;
  // The buffer is filled with -7, neither background nor a label, so a pixel the call fails to
  // write shows up in the comparison.
  out.labels.assign(seeds.total(), -7);
  // A clone is stored without row padding, as the raw pointer call needs, and it shields the
  // caller's image from changes made through that pointer.
  cv::Mat copy = seeds.clone();
  EXPECT_TRUE(CStillHumanSegment::ComponentLabeling(copy.data, out.labels.data(), &out.count, seeds.cols, seeds.rows));
  return out;
}

// The width is taken from the first row, so there must be at least one row and the others must be
// as long.
cv::Mat Seeds(std::vector<std::vector<int>> rows) {
  cv::Mat m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), CV_8UC1);
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x) m.at<unsigned char>(y, x) = static_cast<unsigned char>(rows[y][x]);
  return m;
}

// The labelling must induce the same partition as the reference and use
// exactly the labels 1..count.
void ExpectSamePartition(const std::vector<int>& ours, int count, const cv::Mat& reference, int referenceCount) {
  // ASSERT leaves only this function, so a caller's loop goes on to its next image after a
  // mismatch.
  ASSERT_EQ(referenceCount, count);
  // The two maps together force a one-to-one match. toRef catches one of our labels covering two
  // reference regions, fromRef one region split over two labels. With ours {1, 1} and reference
  // {1, 2}, the second emplace(1, 2) inserts nothing, finds the stored 1, and 2 against 1 fails.
  std::map<int, int> toRef, fromRef;
  for (size_t i = 0; i < ours.size(); ++i) {
    int r = reference.at<int>(static_cast<int>(i));
    int o = ours[i];
    if (r == 0) {
      ASSERT_EQ(0, o) << "pixel " << i;
      continue;
    }
    ASSERT_GE(o, 1);
    ASSERT_LE(o, count);
    auto a = toRef.emplace(o, r);
    ASSERT_EQ(r, a.first->second) << "pixel " << i;
    auto b = fromRef.emplace(r, o);
    ASSERT_EQ(o, b.first->second) << "pixel " << i;
  }
  // The labels were held within 1..count above, so count distinct keys mean that no number was
  // skipped.
  EXPECT_EQ(static_cast<size_t>(count), toRef.size());
}

TEST(ComponentLabeling, NoSeedGivesCountOneAndNoLabels) {
  cv::Mat seeds = cv::Mat::zeros(5, 7, CV_8UC1);
  Labelled l = Label(seeds);
  EXPECT_EQ(1, l.count);
  // Label filled the buffer with -7, so a zero here was really written by the call.
  for (int v : l.labels) EXPECT_EQ(0, v);
}

TEST(ComponentLabeling, EqualValuesJoinAndDifferentValuesStayApart) {
  // Two chains that touch diagonally.
  cv::Mat different = Seeds({{1, 1, 0, 0}, {0, 0, 2, 2}});
  // The pixels (1, 0) and (2, 1) touch only at a corner, so only their differing values keep the
  // chains apart; the equal-valued pair below must join into one.
  Labelled l = Label(different);
  EXPECT_EQ(2, l.count);
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 2, 2}), l.labels);
  cv::Mat equal = Seeds({{3, 3, 0, 0}, {0, 0, 3, 3}});
  l = Label(equal);
  EXPECT_EQ(1, l.count);
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 1, 1}), l.labels);
}

TEST(ComponentLabeling, MergedComponentsAreCompactedWithoutGaps) {
  // A U shape is numbered twice by the first scan; a separate dot follows.
  cv::Mat u = Seeds({{5, 0, 5, 0, 5}, {5, 0, 5, 0, 0}, {5, 5, 5, 0, 0}});
  Labelled l = Label(u);
  EXPECT_EQ(2, l.count);
  // The U's two arms and the dot take three provisional labels. Once the bottom row joins the arms
  // two survive, so the dot must end as 2, not 3.
  EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 2, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0}), l.labels);
}

TEST(ComponentLabeling, TheTopLeftPixelFollowsItsComponent) {
  // The component of the top-left pixel is merged into a later provisional
  // label; compaction must relabel that pixel too.
  cv::Mat seeds = Seeds({{9, 0, 0, 9}, {0, 9, 9, 0}});
  // The corner pixels start with separate provisional labels, and the second row touches both
  // diagonally, so one component remains, numbered 1.
  Labelled l = Label(seeds);
  EXPECT_EQ(1, l.count);
  EXPECT_EQ((std::vector<int>{1, 0, 0, 1, 0, 1, 1, 0}), l.labels);
}

TEST(ComponentLabeling, ComponentsAreNumberedInTheOrderOfTheirSurvivingProvisionalLabel) {
  // The first scan numbers the left arm 1, the dot 2 and the right arm 3; the
  // merge scan folds 1 into 3 at the bottom, so the dot comes first.
  cv::Mat seeds = Seeds({{5, 0, 5, 0, 5}, {5, 0, 0, 0, 5}, {0, 5, 5, 5, 0}});
  Labelled l = Label(seeds);
  EXPECT_EQ(2, l.count);
  // Provisional 2 and 3 survive and become 1 and 2. Numbering in raster order would have given the
  // left arm 1 instead.
  EXPECT_EQ((std::vector<int>{2, 0, 1, 0, 2, 2, 0, 0, 0, 2, 0, 2, 2, 2, 0}), l.labels);
}

// Equal-value 8-connected components by flood fill, numbered in raster order.
cv::Mat FloodFillLabels(const cv::Mat& seeds, int* count) {
  // Zero also means not yet visited, which lets the fill do without a separate map.
  cv::Mat labels = cv::Mat::zeros(seeds.size(), CV_32S);
  *count = 0;
  std::vector<cv::Point> stack;
  for (int y = 0; y < seeds.rows; ++y) {
    for (int x = 0; x < seeds.cols; ++x) {
      if (seeds.at<uchar>(y, x) == 0 || labels.at<int>(y, x) != 0) continue;
      labels.at<int>(y, x) = ++*count;
      stack.push_back({x, y});
      while (!stack.empty()) {
        const cv::Point p = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const cv::Point q(p.x + dx, p.y + dy);
            if (q.x < 0 || q.y < 0 || q.x >= seeds.cols || q.y >= seeds.rows) continue;
            // The centre pixel, dx = dy = 0, already has its label and is skipped here. Comparing
            // with p is as good as comparing with the starting pixel, since the fill only spreads
            // over equal values.
            if (labels.at<int>(q) != 0 || seeds.at<uchar>(q) != seeds.at<uchar>(p)) continue;
            // Labelling before the push keeps a pixel from being stacked again by another
            // neighbour.
            labels.at<int>(q) = *count;
            stack.push_back(q);
          }
      }
    }
  }
  return labels;
}

TEST(ComponentLabeling, EqualsAFloodFillOnRandomSeedImages) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 300; ++round) {
    // Sizes start at 1, so single rows and columns can come up, where neighbours are missing on
    // both sides.
    const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 50);
    const int values = 1 + static_cast<int>(rng() % 3);
    // The share of seeds runs from 0.1 to 0.892, from scattered dots to nearly solid areas.
    std::bernoulli_distribution on(0.1 + 0.8 * (rng() % 100) / 100.0);
    cv::Mat seeds(h, w, CV_8UC1);
    for (size_t i = 0; i < seeds.total(); ++i)
      seeds.data[i] = on(rng) ? static_cast<unsigned char>(1 + rng() % values) : 0;
    int n = 0;
    const cv::Mat reference = FloodFillLabels(seeds, &n);
    Labelled l = Label(seeds);
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h);
    // The flood fill numbers in raster order and the labelling by surviving provisional label, so
    // only the partitions can be compared.
    ExpectSamePartition(l.labels, l.count, reference, n == 0 ? 1 : n);
  }
}

// The labelling as its three steps define it: first scan, merge scan over the
// pixel lists, then the surviving provisional labels numbered in order.
Labelled LabelByTheSteps(const cv::Mat& seeds) {
  Labelled out;
  out.labels.assign(seeds.total(), 0);
  cv::Mat copy = seeds.clone();
  int next = 1;
  CStillHumanSegment::componentLabelFirstScan(copy.data, out.labels.data(), &next, seeds.cols, seeds.rows);
  // Kept before the merge scan, which receives &next as well; the tables below must cover the
  // labels handed out by the first scan, not only the survivors.
  const int provisional = next;
  // Labels index this table directly, so slot 0 belongs to the background and the loops start at
  // 1.
  std::vector<COMP_Info_t> comps(static_cast<size_t>(provisional));
  EXPECT_TRUE(CStillHumanSegment::initialComponentData(comps.data(), provisional, out.labels.data(), seeds.cols,
                                                       seeds.rows));
  CStillHumanSegment::componentLabelLastScan(copy.data, out.labels.data(), comps.data(), &next, seeds.cols,
                                             seeds.rows);
  // A label whose point list is empty after the merge scan gets no number. With provisional labels
  // 1 to 3 and label 1 emptied, compact becomes {0, 0, 1, 2}.
  std::vector<int> compact(static_cast<size_t>(provisional), 0);
  for (int l = 1, n = 0; l < provisional; ++l)
    if (!comps[l].points.empty()) compact[l] = ++n;
  for (int& l : out.labels)
    if (l > 0) l = compact[l];
  // The floor of 1 matches the count expected for an image without seeds.
  out.count = next - 1 > 0 ? next - 1 : 1;
  return out;
}

TEST(ComponentLabeling, NumbersExactlyAsItsThreeStepsOnRandomSeedImages) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 30);
    const int values = 1 + static_cast<int>(rng() % 3);
    std::bernoulli_distribution on(0.2 + 0.7 * (rng() % 100) / 100.0);
    cv::Mat seeds(h, w, CV_8UC1);
    for (size_t i = 0; i < seeds.total(); ++i)
      seeds.data[i] = on(rng) ? static_cast<unsigned char>(1 + rng() % values) : 0;
    const Labelled expected = LabelByTheSteps(seeds);
    const Labelled l = Label(seeds);
    ASSERT_EQ(expected.count, l.count) << "round " << round;
    // The full label vectors are compared, so a change in numbering order fails even when the
    // regions are right.
    ASSERT_EQ(expected.labels, l.labels) << "round " << round << ": " << w << "x" << h;
  }
}

TEST(ComponentLabeling, NumbersExactlyAsItsThreeStepsOnOverlappingShapes) {
  // Discs and rings of a few values: long seams between provisional labels
  // that merge many rows above where the seams end.
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    const int w = 40 + static_cast<int>(rng() % 160), h = 30 + static_cast<int>(rng() % 120);
    const int values = 1 + static_cast<int>(rng() % 3);
    cv::Mat seeds = cv::Mat::zeros(h, w, CV_8UC1);
    // The number of shapes grows with the area: 3 on a 40x30 image, 74 on a 199x149 one.
    for (int i = 0, shapes = w * h / 400; i < shapes; ++i) {
      const cv::Point centre(static_cast<int>(rng() % w), static_cast<int>(rng() % h));
      const int radius = 2 + static_cast<int>(rng() % 25);
      const cv::Scalar value(1 + static_cast<int>(rng() % values));
      // Later shapes overwrite earlier ones, so regions are cut up as well as joined; the draw
      // picks filled discs or rings 1 to 3 pixels thick.
      cv::circle(seeds, centre, radius, value, rng() % 2 ? cv::FILLED : 1 + static_cast<int>(rng() % 3));
    }
    const Labelled expected = LabelByTheSteps(seeds);
    const Labelled l = Label(seeds);
    ASSERT_EQ(expected.count, l.count) << "round " << round;
    ASSERT_EQ(expected.labels, l.labels) << "round " << round << ": " << w << "x" << h;
  }
}

TEST(ComponentLabeling, EqualsConnectedComponentsOnBinarySeeds) {
  std::mt19937 rng(7);
  for (auto [w, h, density] : std::vector<std::tuple<int, int, double>>{
           {64, 48, 0.2}, {64, 48, 0.45}, {64, 48, 0.6}, {31, 97, 0.5}, {1, 40, 0.5}, {40, 1, 0.5}}) {
    cv::Mat seeds(h, w, CV_8UC1);
    std::bernoulli_distribution on(density);
    for (int i = 0; i < w * h; ++i) seeds.data[i] = on(rng) ? 255 : 0;
    cv::Mat reference;
    // connectedComponents counts the background as a label, hence the 1 taken off.
    int n = cv::connectedComponents(seeds, reference, 8, CV_32S) - 1;
    Labelled l = Label(seeds);
    SCOPED_TRACE(testing::Message() << w << "x" << h << " density " << density);
    ExpectSamePartition(l.labels, l.count, reference, n == 0 ? 1 : n);
  }
}

TEST(ComponentLabeling, EqualsConnectedComponentsPerValueOnManyValuedSeeds) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> value(0, 3);
  cv::Mat seeds(40, 50, CV_8UC1);
  for (size_t i = 0; i < seeds.total(); ++i) seeds.data[i] = static_cast<unsigned char>(value(rng));
  // Reference: each value labelled on its own, the label sets stacked.
  cv::Mat reference = cv::Mat::zeros(seeds.size(), CV_32S);
  int total = 0;
  for (int v = 1; v <= 3; ++v) {
    cv::Mat part;
    // The comparison gives a mask of 0 and 255, so regions of other values cannot join this one.
    int n = cv::connectedComponents(seeds == v, part, 8, CV_32S) - 1;
    for (size_t i = 0; i < seeds.total(); ++i) {
      int l = part.at<int>(static_cast<int>(i));
      if (l) reference.at<int>(static_cast<int>(i)) = total + l;
    }
    // Raised only after the pixels are written: if value 1 has 12 regions, those of value 2 start
    // at 13.
    total += n;
  }
  Labelled l = Label(seeds);
  ExpectSamePartition(l.labels, l.count, reference, total);
}

TEST(ComponentLabeling, RejectsMissingBuffers) {
  int labels[4], count = 0;
  unsigned char seeds[4] = {};
  EXPECT_FALSE(CStillHumanSegment::ComponentLabeling(nullptr, labels, &count, 2, 2));
  EXPECT_FALSE(CStillHumanSegment::ComponentLabeling(seeds, nullptr, &count, 2, 2));
  // Both buffers are present here; the zero width alone must be refused.
  EXPECT_FALSE(CStillHumanSegment::ComponentLabeling(seeds, labels, &count, 0, 2));
}

}  // namespace
