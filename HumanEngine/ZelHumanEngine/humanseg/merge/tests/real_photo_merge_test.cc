// The merge on real photographs: each portrait of the real-photo set merged
// into each scene with the camera's default placement. The person's boxes
// and the background boxes were marked by hand on the 640 x 480 fixtures.
// Each merge runs once per test process, and the cases of one portrait run
// in one process (FILTERS in CMakeLists.txt); the pictures go to pictures/.
#include <cutilsplus/MaskPattern.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "face/testing/RealPhotos.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/merge/MergePlacement.h"
#include "merge_fixtures.h"
#include "merge_test_support.h"

namespace {

using hp_testing::RealPhoto;
using hp_testing::SavePicture;

// 2560 x 1920 keeps 4:3 at the working size 1024 x 768.
const cv::Size kFrontSize(2560, 1920);
const cv::Size kMarked(640, 480);  // the fixtures' size, the marks' unit

struct Merged {
  int status = 0;
  int segMode = -1;
  cv::Mat result;  // BGR, main photo size
  cv::Mat mask;    // front working size
  front_coordi placement{};
};

// One merge with the camera's default placement (0.4 of the main photo,
// centred); the pictures are named after `key`.
Merged Merge(const cv::Mat& front, const std::string& scene, cv::Size main, const std::string& key) {
  MergeKeyRoot keyRoot;
  Merged m;
  const std::vector<unsigned char> frontJpeg = Jpeg(front);
  const std::vector<unsigned char> mainJpeg = Jpeg(Resized(RealPhoto(scene), main.width, main.height));
  std::vector<unsigned char> rgba(static_cast<size_t>(main.area()) * 4), blob(8 << 20);
  front_coordi rects[2] = {{main.width * 3 / 10, main.height * 3 / 10, main.width * 7 / 10, main.height * 7 / 10},
                           {0, 0, 0, 0}};
  human_merge_input_data_t data{};
  data.rotation = 90;
  data.pResult = blob.data();
  data.resultLen = static_cast<int>(blob.size());
  CMainFrontMerge merge;
  m.status = merge.MergeMainFrontImage(const_cast<unsigned char*>(mainJpeg.data()), mainJpeg.size(), nullptr, 0,
                                       const_cast<unsigned char*>(frontJpeg.data()), frontJpeg.size(), nullptr, 0,
                                       rgba.data(), rgba.size(), rects, 2, &data);
  m.segMode = merge.snapshotSegMode();
  m.placement = rects[0];
  if (m.status != MERGE_OK) return m;
  cv::Mat rgbaMat(main.height, main.width, CV_8UC4, rgba.data());
  cv::cvtColor(rgbaMat, m.result, cv::COLOR_RGBA2BGR);
  const int fw = merge.frontWorkingWidth(), fh = merge.frontWorkingHeight();
  m.mask = cv::Mat(fh, fw, CV_8UC1);
  decMaskPattern(blob.data() + data.resultLen, data.maskLen, m.mask.data, fw, fh);
  SavePicture("merge_" + key, m.result);
  SavePicture("mask_" + key, m.mask);
  // The cut as a person judges it: the front photo with what the mask leaves
  // out darkened.
  cv::Mat cut = Resized(front, fw, fh);
  cv::Mat dimmed = cut * 0.3;
  dimmed.copyTo(cut, m.mask < 128);
  SavePicture("cut_" + key, cut);
  return m;
}

// Each portrait's merge into each scene runs once per test process.
const Merged& MergeOf(const std::string& portrait, const std::string& scene, cv::Size main) {
  static std::map<std::string, Merged> done;
  const std::string key = portrait + "_into_" + scene;
  auto it = done.find(key);
  if (it == done.end())
    it = done.emplace(key, Merge(Resized(RealPhoto(portrait), kFrontSize.width, kFrontSize.height), scene, main, key))
             .first;
  return it->second;
}

// A box marked in fixture pixels, in the pixels of `mask`.
cv::Rect Working(const cv::Mat& mask, cv::Rect marked) {
  const double sx = static_cast<double>(mask.cols) / kMarked.width, sy = static_cast<double>(mask.rows) / kMarked.height;
  return {cvRound(marked.x * sx), cvRound(marked.y * sy), cvRound(marked.width * sx), cvRound(marked.height * sy)};
}

// Share of the box (in fixture pixels) that the mask keeps (value >= 128).
double Coverage(const cv::Mat& mask, cv::Rect marked) {
  const cv::Rect box = Working(mask, marked);
  return cv::countNonZero(mask(box) >= 128) / static_cast<double>(box.area());
}

// Share of the box (in fixture pixels) where the mask is opaque (value >= 250):
// inside the person no new background may show through. Where a box reaches
// the person's outline, the edge's feather (graded, a few pixels wide) lies
// in it: kFeatherShare of a box.
double Opaque(const cv::Mat& mask, cv::Rect marked) {
  const cv::Rect box = Working(mask, marked);
  return cv::countNonZero(mask(box) >= 250) / static_cast<double>(box.area());
}

constexpr double kFeatherShare = 0.005;

// Whether the centres of the two boxes lie in one piece of the mask.
bool Joined(const cv::Mat& mask, cv::Rect a, cv::Rect b) {
  cv::Mat labels;
  cv::connectedComponents(mask >= 128, labels, 8);
  const double sx = static_cast<double>(mask.cols) / kMarked.width, sy = static_cast<double>(mask.rows) / kMarked.height;
  const auto label = [&](cv::Rect r) {
    return labels.at<int>(cvRound((r.y + r.height / 2) * sy), cvRound((r.x + r.width / 2) * sx));
  };
  return label(a) != 0 && label(a) == label(b);
}

struct Portrait {
  const char* name;
  cv::Rect face;       // forehead to chin, cheek to cheek
  cv::Rect neck;       // between chin and collar (empty: not in the frame)
  cv::Rect shoulders;  // the bottom rows of the body (empty: not in the frame)
  std::vector<cv::Rect> background;
  const char* onlyScene = nullptr;  // merged into this scene alone
};

const Portrait kPortraits[] = {
    {"front_bow", {300, 210, 160, 140}, {370, 365, 40, 15}, {290, 425, 220, 50}, {{0, 0, 200, 160}}},
    {"front_smile", {240, 180, 150, 230}, {}, {}, {{0, 40, 180, 400}, {590, 100, 45, 200}}},
    // The last background box is the wall beside her left ear, next to a scrap
    // of the outline that the line matting's band grew around.
    {"front_blonde", {280, 150, 130, 140}, {300, 300, 80, 40}, {200, 400, 320, 70},
     {{40, 20, 140, 130}, {520, 10, 110, 140}, {184, 181, 14, 6}}},
    {"front_window", {190, 130, 170, 190}, {240, 335, 80, 45}, {100, 430, 420, 45},
     {{0, 20, 90, 280}, {480, 20, 100, 230}}},
    // Older man beside a woman, light wall and curtain behind.
    {"front_elder", {310, 110, 170, 175}, {390, 310, 60, 20}, {250, 420, 380, 55},
     {{200, 150, 60, 140}, {545, 10, 90, 130}}},
    // Jacket over an open shirt, leaves behind. The shoulders box leaves out the
    // left shoulder: see RealPortraitCuts below. The face box ends 4 pixels
    // inside the right cheek's outline (x 359).
    {"front_jacket", {245, 80, 110, 150}, {255, 270, 60, 20}, {130, 420, 310, 55},
     {{20, 20, 160, 200}, {420, 10, 160, 110}}},
    // The chin at the bottom edge; the cap's crown is checked in RealPortraitCuts
    // below.
    {"front_cap", {300, 275, 170, 150}, {}, {}, {{150, 80, 70, 200}, {515, 40, 110, 200}}},
    // The same cap with a gold emblem on its crown.
    {"front_cap_emblem", {300, 275, 170, 150}, {}, {}, {{150, 80, 70, 200}, {515, 40, 110, 200}}},
    // A dark goatee over the neck and an open white collar before a dark
    // wall; a neighbour's arm round the shoulders, half his face at the right
    // (the last background box).
    {"front_beard", {300, 110, 160, 220}, {335, 368, 70, 25}, {20, 440, 420, 35},
     {{20, 20, 180, 200}, {500, 10, 70, 100}, {560, 160, 80, 200}}},
    // Short dark spiky hair against a dark blue wall: no scene pixels beside
    // the temples nor above the hair (the last two background boxes).
    {"front_spiky", {225, 165, 180, 240}, {}, {}, {{130, 120, 35, 120}, {440, 120, 40, 120}, {200, 0, 250, 50}}},
    // Dark curls beside the face before dark leaves and a dark jacket. The
    // face box ends at the right jaw's outline (x 376): the curls hanging
    // below that ear are lost (RealPortraitKnownLosses). Background: the wall
    // above and beside the right curls, the neighbour's jacket, the left
    // neighbour's face. Her mask is the same in every scene: she is merged
    // into the dune only.
    {"front_curls", {230, 175, 146, 190}, {270, 372, 80, 35}, {140, 430, 350, 45},
     {{440, 20, 60, 150}, {465, 230, 20, 60}, {500, 330, 80, 100}, {0, 0, 60, 200}}, "scene_dune"},
};

const char* const kScenes[] = {"scene_dune", "scene_storm"};

class RealPortraitMerge : public ::testing::TestWithParam<Portrait> {};

TEST_P(RealPortraitMerge, PersonWholeAndInsideTheMainPhoto) {
  const Portrait& p = GetParam();
  for (const char* scene : kScenes) {
    if (p.onlyScene && std::string(scene) != p.onlyScene) continue;
    SCOPED_TRACE(scene);
    const cv::Mat& sceneImage = RealPhoto(scene);
    ASSERT_FALSE(sceneImage.empty());
    // Main photos at the camera's size: 4:3 and 3:2 landscape.
    const cv::Size main = sceneImage.cols * 2 == sceneImage.rows * 3 ? cv::Size(2304, 1536) : cv::Size(2048, 1536);
    const Merged& m = MergeOf(p.name, scene, main);
    ASSERT_EQ(m.status, MERGE_OK);
    ASSERT_EQ(m.segMode, 0) << "the face runs the still chain";
    EXPECT_GE(m.placement.left, 0);
    EXPECT_GE(m.placement.top, 0);
    EXPECT_LE(m.placement.right, main.width);
    EXPECT_LE(m.placement.bottom, main.height);
    EXPECT_LT(m.placement.top, m.placement.bottom);

    const double face = Coverage(m.mask, p.face), faceOpaque = Opaque(m.mask, p.face);
    EXPECT_GE(face, 0.99) << "no scene pixels in the face box";
    EXPECT_GE(faceOpaque, face - kFeatherShare) << "the new background shows through the face";
    std::printf("%-16s %-12s face %.3f opaque %.3f", p.name, scene, face, faceOpaque);
    if (!p.neck.empty()) {
      const double neck = Coverage(m.mask, p.neck), neckOpaque = Opaque(m.mask, p.neck);
      std::printf(" neck %.3f opaque %.3f", neck, neckOpaque);
      EXPECT_GE(neck, 0.95) << "the head joins the body";
      EXPECT_GE(neckOpaque, neck - kFeatherShare) << "the new background shows through the neck";
    }
    if (!p.shoulders.empty()) {
      const double shoulders = Coverage(m.mask, p.shoulders), shouldersOpaque = Opaque(m.mask, p.shoulders);
      std::printf(" shoulders %.3f opaque %.3f", shoulders, shouldersOpaque);
      EXPECT_GE(shoulders, 0.85);
      EXPECT_GE(shouldersOpaque, shoulders - kFeatherShare) << "the new background shows through the shoulders";
      EXPECT_TRUE(Joined(m.mask, p.face, p.shoulders)) << "the head floats above the body";
    }
    for (const cv::Rect& b : p.background) {
      const double kept = Coverage(m.mask, b);
      std::printf(" background %.3f", kept);
      EXPECT_LE(kept, 0.05) << "background box " << b;
    }
    std::printf("\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Portraits, RealPortraitMerge, ::testing::ValuesIn(kPortraits),
                         [](const ::testing::TestParamInfo<Portrait>& info) {
                           return std::string(info.param.name).substr(6);
                         });

// Where the template drawn from the face rectangle alone cannot reach, the
// cut follows the person: a tall cap's crown (above the template's head), a
// shoulder wider than the template's, the jaw below the ear of a turned head.
// One case a portrait, so that each runs with its portrait's other cases.
const cv::Size kCutsMain(2048, 1536);

TEST(RealPortraitCuts, TheCapsCrownFollowsThePerson) {
  const Merged& cap = MergeOf("front_cap", "scene_dune", kCutsMain);
  ASSERT_EQ(cap.status, MERGE_OK);
  EXPECT_GE(Coverage(cap.mask, {275, 30, 220, 165}), 0.9) << "the cap's crown";
}

// A gold emblem on the crown: the crown is whole, the emblem in it.
TEST(RealPortraitCuts, TheCrownIsWholeWithItsEmblem) {
  const Merged& emblem = MergeOf("front_cap_emblem", "scene_dune", kCutsMain);
  ASSERT_EQ(emblem.status, MERGE_OK);
  EXPECT_GE(Coverage(emblem.mask, {275, 30, 220, 165}), 0.9) << "the crown with its emblem";
  EXPECT_GE(Coverage(emblem.mask, {335, 75, 100, 85}), 0.99) << "the emblem";
}

TEST(RealPortraitCuts, BothShouldersFollowThePerson) {
  const Merged& jacket = MergeOf("front_jacket", "scene_dune", kCutsMain);
  ASSERT_EQ(jacket.status, MERGE_OK);
  EXPECT_GE(Coverage(jacket.mask, {20, 420, 420, 55}), 0.85) << "both shoulders";
  // The neighbour's face stays out although her colours are a person's.
  EXPECT_LE(Coverage(jacket.mask, {510, 200, 110, 130}), 0.05) << "the woman's face";
}

TEST(RealPortraitCuts, TheJawBelowTheEarOfATurnedHead) {
  const Merged& elder = MergeOf("front_elder", "scene_dune", kCutsMain);
  ASSERT_EQ(elder.status, MERGE_OK);
  EXPECT_GE(Coverage(elder.mask, {478, 260, 30, 50}), 0.9) << "the right jaw below the ear";
  EXPECT_LE(Coverage(elder.mask, {10, 220, 140, 150}), 0.05) << "the woman's face";
}

// Her right jaw below the ear, up to its outline against her dark curls.
TEST(RealPortraitCuts, TheJawUpToItsOutlineAgainstDarkCurls) {
  const Merged& curls = MergeOf("front_curls", "scene_dune", kCutsMain);
  ASSERT_EQ(curls.status, MERGE_OK);
  EXPECT_GE(Opaque(curls.mask, {362, 316, 12, 50}), 0.99) << "her right jaw below the ear";
}

// Long dark hair before light window blinds: the chain's matte stops short
// of the hair beside the face and the last step adds it. Its edge there is
// graded along the hair's own outline: no row steps straight from opaque to
// the scene (the steps of the quarter-size cut), and no pixel of the light
// blinds beside the hair is opaque.
TEST(RealPortraitEdges, HairAddedBesideTheFaceHasAGradedEdgeAndNoBlinds) {
  const Merged& m = MergeOf("front_smile", "scene_dune", cv::Size(2048, 1536));
  ASSERT_EQ(m.status, MERGE_OK);
  const cv::Rect box = Working(m.mask, {520, 130, 80, 290});  // the right hair edge
  cv::Mat front, light;
  cv::cvtColor(Resized(RealPhoto("front_smile"), m.mask.cols, m.mask.rows), front, cv::COLOR_BGR2GRAY);
  int hardSteps = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x + 1 < box.x + box.width; ++x)
      if (m.mask.at<uchar>(y, x) >= 245 && m.mask.at<uchar>(y, x + 1) <= 10) ++hardSteps;
  const int blindsKept = cv::countNonZero((m.mask(box) >= 250) & (front(box) > 120));
  std::printf("front_smile right hair edge: %d of %d rows step hard, %d light pixels opaque\n", hardSteps, box.height,
              blindsKept);
  EXPECT_LE(hardSteps, box.height / 50);
  EXPECT_EQ(blindsKept, 0);
}

// Rows of the band [y0, y1) whose mask jumps against both neighbours: at least
// kStreakPixels pixels of the row lie above both rows around it, or below
// both, by more than kStreakJump.
int StreakRows(const cv::Mat& mask, int y0, int y1) {
  constexpr int kStreakJump = 24, kStreakPixels = 10;
  int rows = 0;
  for (int y = std::max(1, y0); y < std::min(mask.rows - 1, y1); ++y) {
    const uchar* above = mask.ptr<uchar>(y - 1);
    const uchar* row = mask.ptr<uchar>(y);
    const uchar* below = mask.ptr<uchar>(y + 1);
    int jumps = 0;
    for (int x = 0; x < mask.cols; ++x) {
      const int up = row[x] - above[x], down = row[x] - below[x];
      if ((up > kStreakJump && down > kStreakJump) || (up < -kStreakJump && down < -kStreakJump)) ++jumps;
    }
    if (jumps >= kStreakPixels) ++rows;
  }
  return rows;
}

// The line matting classifies each row of the hair on its own (its own two
// colour samples, its own walk, rule codes 200, 50 and 20 beside graded ones),
// so its matte alone has rows that jump against both neighbours: between its
// first row and the eye row, 17 of 168 rows of front_blonde, 40 of 331 of
// front_smile, 23 of 189 of front_curls, 2 of 273 of front_spiky. The chain's
// mask improver (a median) and smoother join them: in the merged mask, from
// the top of the hair to the eyes, no such row remains (small specks at a
// crown are no streak; without the smoother, 1 or 2 rows stay in 7 of the 11).
class RealPortraitHairBand : public ::testing::TestWithParam<Portrait> {};

TEST_P(RealPortraitHairBand, HasNoRowStreaks) {
  const Portrait& p = GetParam();
  const cv::Size main(2048, 1536);
  const Merged& m = MergeOf(p.name, p.onlyScene ? p.onlyScene : "scene_dune", main);
  ASSERT_EQ(m.status, MERGE_OK);
  const cv::Rect face = Working(m.mask, p.face);
  cv::Mat rows;
  cv::reduce(m.mask, rows, 1, cv::REDUCE_MAX);
  int top = 0;
  while (top < rows.rows && rows.at<uchar>(top) == 0) ++top;
  const int eyes = face.y + face.height * 35 / 100;  // the face box runs from the forehead to the chin
  const int streaks = StreakRows(m.mask, top, eyes);
  std::printf("%-16s hair band rows %d-%d: %d rows streak\n", p.name, top, eyes, streaks);
  EXPECT_EQ(streaks, 0);
}

INSTANTIATE_TEST_SUITE_P(Portraits, RealPortraitHairBand, ::testing::ValuesIn(kPortraits),
                         [](const ::testing::TestParamInfo<Portrait>& info) {
                           return std::string(info.param.name).substr(6);
                         });

// A part of a portrait whose share kept by the mask was measured, with the
// bound a test holds it to (the measure less or plus a margin).
struct MeasuredPart {
  const char* portrait;
  cv::Rect box;
  double bound;
  const char* what;
};

// The share of the part that the portrait's merge into the dune keeps.
double KeptShare(const MeasuredPart& c) {
  const Merged& m = MergeOf(c.portrait, "scene_dune", cv::Size(2048, 1536));
  EXPECT_EQ(m.status, MERGE_OK) << c.portrait;
  if (m.status != MERGE_OK) return -1;
  const double kept = Coverage(m.mask, c.box);
  std::printf("%-13s %.3f of %s kept\n", c.portrait, kept, c.what);
  return kept;
}

// A part's case is named after its portrait ("elder_part4"), so that the
// CTest test of a portrait (the program's FILTERS) takes it with the
// portrait's other cases and its merge is made once.
std::string PartName(const ::testing::TestParamInfo<MeasuredPart>& info) {
  return std::string(info.param.portrait).substr(6) + "_part" + std::to_string(info.index);
}

// What the chain's own rules keep of the scene, as measured. The last step
// only ever adds, so none of it is taken away; each stays until the rule
// that keeps it changes.
const MeasuredPart kKeptSceneParts[] = {
    // The template's outline reaches past the turned head's left ear; the
    // alpha matte keeps what has the hair's colour, and the pillar there is
    // the grey of his hair: the cut stops at the pillar's shadow line (the
    // beige wall beyond it stays out, see the table above). Measured 0.85.
    {"front_elder", {262, 130, 16, 100}, 0.6, "the light pillar beside the left ear"},
    // The side-hair step takes the dark wall beside the left cheek for her
    // dark hair. Measured 1.00.
    {"front_bow", {245, 290, 35, 50}, 0.8, "the dark wall beside the left cheek"},
    // Below the chin the mask is the template's body: its shoulder covers
    // the light sill. Measured 1.00.
    {"front_window", {0, 420, 60, 60}, 0.8, "the light sill at the bottom left"},
    // Neighbours' bodies below their heads: the template's shoulders and the
    // outline pulled out to their edges (other faces' heads stay out).
    // Measured 0.46, 0.95 and 1.00.
    {"front_jacket", {540, 380, 80, 100}, 0.35, "the neighbour's jacket and shirt"},
    {"front_elder", {60, 400, 120, 80}, 0.8, "the neighbour's neck"},
    {"front_beard", {480, 380, 160, 100}, 0.8, "the neighbour's shirt"},
    // Dark curls beside the face before dark leaves. The side-hair push
    // walks each point of the band between the side line and the chin
    // outwards, up to half a face width, over every pixel within 75 of the
    // hair's median colour in all three channels: the leaves pass. The
    // chin crossing then carries that x down the side below the chin,
    // the outline's sides are straightened from their outermost points,
    // and the hair-colour clean-up keeps the leaves (hair-coloured). The
    // line matting grades a band around that outline. Measured 0.91.
    {"front_curls", {150, 232, 50, 25}, 0.7, "the dark leaves beside the left temple"},
};

// One case a part, run with its portrait's other cases.
class RealPortraitKnownLeaks : public ::testing::TestWithParam<MeasuredPart> {};

TEST_P(RealPortraitKnownLeaks, TheChainsRulesKeepTheScenePart) {
  const MeasuredPart& c = GetParam();
  EXPECT_GE(KeptShare(c), c.bound) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Parts, RealPortraitKnownLeaks, ::testing::ValuesIn(kKeptSceneParts), PartName);

// What the chain's own rules leave out of the person, as measured. The last
// step adds what its colour models join to the face, and these it does not
// reach; each stays until the rule that loses it changes (or the last step
// learns to reach it).
const MeasuredPart kLostPersonParts[] = {
    // Below the chin line the outline's sides run straight down from its
    // outermost points: on the left that is the hair beside her ear (x 304
    // at the working size, 190 here), so the side is a straight column from
    // the chin line down, and the line from its top to the chin crossing
    // (x 451, held there by the smoothing of the connection points) is the
    // straight edge above it. Her raised arm's sleeve lies left of the
    // column and the hair on her shoulder above that line. Measured 0.000
    // and 0.007.
    {"front_blonde", {120, 340, 60, 60}, 0.05, "the raised arm's sleeve left of the straightened side"},
    {"front_blonde", {200, 285, 60, 25}, 0.05, "the hair on her left shoulder above the chin crossing's line"},
    // The outline matching splits the colours outside the template's head
    // in two and keeps the head ellipse's side: the hair behind her right
    // cheek is cut about 10 pixels past the template (x 700 at the working
    // size), and the cut's colour models take it for the warm window behind
    // it. Measured 0.004.
    {"front_blonde", {470, 180, 50, 100}, 0.05, "the back hair on her right"},
    // The side-hair push walks outwards only while the pixels look like hair:
    // below the ear it stops at the skin of the jaw just outside the
    // template, and the curls beyond stay out (the cut learns their colours
    // as the scene's). Measured 0.35.
    {"front_curls", {380, 290, 50, 80}, 0.45, "the curls hanging below her right ear"},
};

class RealPortraitKnownLosses : public ::testing::TestWithParam<MeasuredPart> {};

TEST_P(RealPortraitKnownLosses, TheChainsRulesLeaveThePersonPartOut) {
  const MeasuredPart& c = GetParam();
  const double kept = KeptShare(c);
  EXPECT_GE(kept, 0) << c.what;
  EXPECT_LE(kept, c.bound) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Parts, RealPortraitKnownLosses, ::testing::ValuesIn(kLostPersonParts), PartName);

// A small face in a large frame: in a 2560 x 1920 front photo (working size
// 1024 x 768) a face about 190 pixels wide is 76 at the working size, under
// the 0.11 rule. The merge runs without the still chain: the blob's mask is
// the 4:3 window, pasted into the caller's placement inside the main photo.
TEST(RealSmallFace, MergesTheWindowWithoutTheStillChain) {
  const cv::Mat& bow = RealPhoto("front_bow");
  ASSERT_FALSE(bow.empty());
  // The marked face is 160 of the portrait's 640 pixels wide.
  const cv::Size small(bow.cols * 190 / 160, bow.rows * 190 / 160);
  cv::Mat front;
  cv::copyMakeBorder(Resized(bow, small.width, small.height), front, (kFrontSize.height - small.height) / 2,
                     kFrontSize.height - small.height - (kFrontSize.height - small.height) / 2,
                     (kFrontSize.width - small.width) / 2,
                     kFrontSize.width - small.width - (kFrontSize.width - small.width) / 2, cv::BORDER_REPLICATE);
  const cv::Size main(2048, 1536);
  const Merged m = Merge(front, "scene_dune", main, "small_face_into_scene_dune");
  ASSERT_EQ(m.status, MERGE_OK);
  EXPECT_EQ(m.segMode, 2) << "no face large enough";
  ASSERT_EQ(m.mask.size(), cv::Size(1024, 768));
  std::vector<unsigned char> window(m.mask.total());
  merge::DrawWindowMask(window.data(), m.mask.cols, m.mask.rows);
  EXPECT_EQ(cv::countNonZero(m.mask != cv::Mat(m.mask.size(), CV_8UC1, window.data())), 0);
  EXPECT_EQ(m.placement.left, main.width * 3 / 10);
  EXPECT_EQ(m.placement.top, main.height * 3 / 10);
  EXPECT_EQ(m.placement.right, main.width * 7 / 10);
  EXPECT_EQ(m.placement.bottom, main.height * 7 / 10);
}

// Three people in a large frame: the fusion cuts the body below the chin
// (the blob's mask loses its bottom rows) and moves the placement down so
// that the cut lands on the photo's bottom edge. The rectangle handed back
// is the part of the placement inside the main photo.
TEST(RealGroupMerge, PlacementStaysInsideTheMainPhoto) {
  const cv::Size main(2048, 1536);
  const Merged& m = MergeOf("front_group", "scene_dune", main);
  ASSERT_EQ(m.status, MERGE_OK);
  ASSERT_EQ(m.segMode, 0);
  EXPECT_EQ(cv::countNonZero(m.mask.row(m.mask.rows - 1)), 0) << "the body cut";
  EXPECT_GE(m.placement.top, 0);
  EXPECT_EQ(m.placement.bottom, main.height);
  EXPECT_LT(m.placement.top, m.placement.bottom);
  EXPECT_GE(m.placement.left, 0);
  EXPECT_LE(m.placement.right, main.width);
}

}  // namespace
