/*
 * Runs the still segmenter on small synthetic pictures and checks what it leaves in its lists and
 * in the caller's buffers. Face records are built by one helper and handed over in a metadata
 * struct, from which the segmenter lays out its humans. The colour picture is then flooded into
 * regions, each region is typed by how much of a mask covers it, and the mask is rewritten or only
 * read, depending on the entry. The masks are plain buffers changed in place, so the tests keep a
 * copy wherever they compare before and after.
 */
#include <cstring>
#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// InitFaceInfo runs first so that the fields other than the rectangle hold their initial values;
// done after it, it could undo the rectangle.
FACE_INFO_t FaceAt(int x, int y, int w, int h) {
  FACE_INFO_t f;
  CFaceUtil::InitFaceInfo(&f);
  f.faceRect = {x, y, w, h, 0.0f};
  return f;
}

// The numbers hang together: the centre is 100 + 80/2 = 140 and 200 + 100/2 = 250, and the head
// box, 96 by 180, is centred on it (140 - 48 = 92, 250 - 90 = 160). The body starts where the head
// ends, 160 + 180 = 340, and the human box spans both, 180 + 1260 = 1440.
TEST(WatershedSegment, PersonLayoutFromTheFace) {
  CStillHumanSegment seg(1088, 1920);
  FACE_INFO_t face = FaceAt(100, 200, 80, 100);
  // The last member picks the selected face by its index in the array; the first is the count.
  face_frame_metadata_t faces{1, &face, 0};
  seg.SetFaces(&faces);
  seg.SetHumanInfo();
  ASSERT_EQ(1, seg.humanList().humanNum);
  const HUMAN_Info_t& h = seg.humanList().humanInfo[0];
  EXPECT_EQ(0, h.humanIdx);
  EXPECT_EQ(140, h.headCenter[0]);
  EXPECT_EQ(250, h.headCenter[1]);
  auto rect = [](const int* r) { return std::vector<int>(r, r + 4); };
  EXPECT_EQ((std::vector<int>{92, 160, 96, 180}), rect(h.headRoi));
  EXPECT_EQ((std::vector<int>{0, 340, 288, 1260}), rect(h.bodyRoi));
  EXPECT_EQ((std::vector<int>{0, 160, 288, 1440}), rect(h.humanRoi));
  EXPECT_EQ((std::vector<int>{92, 430, 96, 180}), rect(h.neckRoi));

  // The same object runs again with no face, so the human of the first run has to leave the list.
  face_frame_metadata_t none{0, nullptr, 0};
  seg.SetFaces(&none);
  seg.SetHumanInfo();
  EXPECT_EQ(0, seg.humanList().humanNum);
}

// Regions typed by hand: the prior mask's share decides.
class TypedSegment : public CStillHumanSegment {
 public:
  TypedSegment() : CStillHumanSegment(10, 2) {}
  // Row 0 of the mask belongs to region 1 and row 1 to region 2. The sum is spread as evenly as
  // whole bytes allow: 1785 gives five pixels of 179 and five of 178.
  void TypeTwoRegions(int priorSum) {
    memset(m_preMask, 0, 20);
    // The array of an earlier call is released before the pointer is overwritten, or the second
    // call would leak it.
    ReleaseRegionList(&m_regionList);
    m_regionList.regionNum = 3;
    m_regionList.regionInfo = new REGION_Info_t[3];
    for (int k = 0; k < 3; ++k) ResetRegionInfo(m_regionList.regionInfo[k]);
    for (int x = 0; x < 10; ++x) {
      m_regionList.regionInfo[1].pixels.push_back(cvPoint(x, 0));
      m_regionList.regionInfo[2].pixels.push_back(cvPoint(x, 1));
    }
    // The count is a field of its own, which pushing points does not change, so it is set to match
    // the ten pixels.
    m_regionList.regionInfo[1].pixelNum = m_regionList.regionInfo[2].pixelNum = 10;
    // Region 1 holds the prior sum; region 2 is certain person.
    for (int x = 0; x < 10; ++x) m_preMask[x] = static_cast<unsigned char>(priorSum / 10 + (x < priorSum % 10));
    memset(m_preMask + 10, 255, 10);
    HumanSegByRegionRatio();
  }
};

TEST(WatershedSegment, RegionsMostlyCoveredByThePriorArePerson) {
  TypedSegment seg;
  // 178.5 is 0.7 of 255, so ten pixels with a sum of 1785 sit exactly on the limit, and the
  // comparison has to be strict.
  seg.TypeTwoRegions(1785);  // a mean of 178.5 is not above the share
  EXPECT_EQ(REGION_TYPE_BACKGROUND, seg.regionList().regionInfo[1].regionType);
  EXPECT_EQ(REGION_TYPE_HUMAN, seg.regionList().regionInfo[2].regionType);
  // One unit more, six pixels of 179 and four of 178, tips the region over.
  seg.TypeTwoRegions(1786);
  EXPECT_EQ(REGION_TYPE_HUMAN, seg.regionList().regionInfo[1].regionType);
}

// A dark person in front of a light wall with a pattern of small tiles, whose
// edges split the background into many regions.
struct Scene {
  static constexpr int W = 160, H = 120;
  cv::Mat color = cv::Mat(H, W, CV_8UC3, cv::Scalar(210, 210, 200));
  cv::Mat person = cv::Mat::zeros(H, W, CV_8UC1);
  Scene() {
    // Tiles of 14 pixels stand 28 apart. The last row starts at 116 and is cut by the picture's
    // lower edge at 120.
    for (int y = 4; y < H; y += 28)
      for (int x = 4; x < W; x += 28) cv::rectangle(color, cv::Rect(x, y, 14, 14), cv::Scalar(120, 130, 140), cv::FILLED);
    cv::circle(person, cv::Point(80, 40), 18, cv::Scalar(255), cv::FILLED);
    cv::rectangle(person, cv::Point(50, 62), cv::Point(110, H - 1), cv::Scalar(255), cv::FILLED);
    // The head ends at row 40 + 18 = 58 and the torso starts at 62; this neck closes the gap, so
    // the person is one connected shape.
    cv::rectangle(person, cv::Point(72, 50), cv::Point(88, 62), cv::Scalar(255), cv::FILLED);
    // Painting through the mask comes last, so it hides the tiles behind the person, and colour
    // and mask agree pixel for pixel.
    color.setTo(cv::Scalar(60, 50, 40), person);
  }
};

TEST(WatershedSegment, RegionSegmentationFollowsTheColourEdges) {
  Scene s;
  // The prior: the person shifted and roughly cut.
  cv::Mat prior = cv::Mat::zeros(Scene::H, Scene::W, CV_8UC1);
  // Moves the person 4 pixels right and 3 down without scaling.
  cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 4, 0, 1, 3);
  cv::warpAffine(s.person, prior, shift, prior.size());
  CStillHumanSegment seg(Scene::W, Scene::H);
  FACE_INFO_t face = FaceAt(66, 24, 28, 32);
  face_frame_metadata_t faces{1, &face, 0};
  IplImage c = cvIplImage(s.color);
  // The prior is both input and result: the call overwrites it with the final mask, which the
  // counts below read.
  ASSERT_EQ(0, seg.ExecStillHumanSegment(nullptr, Scene::W, Scene::H, &faces, BEAUTYSHOT_EFFECT_NONE, 0, prior.data, &c));
  int personPixels = cv::countNonZero(s.person);
  int kept = cv::countNonZero(prior & s.person);
  int spilled = cv::countNonZero(prior & ~s.person);
  EXPECT_GT(kept, personPixels * 0.9);
  // Handing the prior back unchanged would fail here. The shifted torso alone puts 4 x 55 = 220
  // pixels beside the real one and the head adds more, while the limit is about 230.
  EXPECT_LT(spilled, personPixels * 0.05);
  EXPECT_EQ(0, cv::countNonZero((prior != 0) & (prior != 255)));

  std::vector<unsigned char> noMask;
  // A null mask, and below it a width one off the size given to the constructor, are answered with
  // -1.
  EXPECT_EQ(-1, seg.ExecStillHumanSegment(nullptr, Scene::W, Scene::H, &faces, BEAUTYSHOT_EFFECT_NONE, 0, nullptr, &c));
  EXPECT_EQ(-1, seg.ExecStillHumanSegment(nullptr, Scene::W + 1, Scene::H, &faces, BEAUTYSHOT_EFFECT_NONE, 0,
                                          prior.data, &c));
}

TEST(WatershedSegment, RefinementWorksAtOneEighthAndLeavesTheMask) {
  CStillHumanSegment seg(1088, 1920);
  cv::Mat color(1920, 1088, CV_8UC3, cv::Scalar(200, 200, 200));
  for (int y = 40; y < 1920; y += 160)
    for (int x = 40; x < 1088; x += 160) cv::rectangle(color, cv::Rect(x, y, 48, 48), cv::Scalar(120, 140, 160), cv::FILLED);
  // Drawn after the tiles, so none of them shows inside the rectangle that the mask marks as
  // person.
  cv::rectangle(color, cv::Rect(300, 500, 400, 1420), cv::Scalar(30, 40, 50), cv::FILLED);
  cv::Mat mask = cv::Mat::zeros(1920, 1088, CV_8UC1);
  mask(cv::Rect(300, 500, 400, 1420)).setTo(255);
  cv::Mat before = mask.clone();
  IplImage c = cvIplImage(color);
  seg.RefineMaskByWatershedRegions(mask.data, 1088, 1920, &c, nullptr);
  EXPECT_EQ(0, cv::countNonZero(mask != before));
  // Every region is typed by the share of the mask, sampled every eighth
  // pixel, that covers it.
  const REGION_List_t& list = seg.regionList();
  // Entry 0 is skipped below, so at least two entries are needed for the loop to check anything.
  ASSERT_GE(list.regionNum, 2);
  for (int k = 1; k < list.regionNum; ++k) {
    const REGION_Info_t& r = list.regionInfo[k];
    long sum = 0;
    for (const CvPoint& p : r.pixels) {
      // The bounds are 1088 / 8 and 1920 / 8. They are asserted before the read, which scales the
      // point back up: at most 8 x 135 = 1080 and 8 x 239 = 1912, inside the mask.
      ASSERT_LT(p.x, 136);
      ASSERT_LT(p.y, 240);
      sum += before.at<uchar>(8 * p.y, 8 * p.x);
    }
    // There are two limits here, with an undecided band between them. For 100 pixels, a sum above
    // about 20400 means person, one below about 2550 means background, and anything between stays
    // unset.
    int want = sum > r.pixelNum * 0.8f * 255 ? REGION_TYPE_HUMAN
               : sum < r.pixelNum * 0.1f * 255 ? REGION_TYPE_BACKGROUND
                                               : REGION_TYPE_UNSET;
    EXPECT_EQ(want, r.regionType) << "region " << k;
  }
}

TEST(WatershedSegment, InnerOuterBandBlendsAroundTheEdge) {
  Scene s;
  cv::Mat mask = s.person.clone();
  // The kernel reaches 3 pixels, so only a thin band along the outline turns soft; the three
  // points checked below lie well away from it.
  cv::GaussianBlur(mask, mask, cv::Size(7, 7), 0);
  cv::Mat blend = s.person.clone();
  CStillHumanSegment seg(Scene::W, Scene::H);
  FACE_INFO_t face = FaceAt(66, 24, 28, 32);
  face.landmarks[landmark::kChin] = {80, 58, 0};
  face_frame_metadata_t faces{1, &face, 0};
  IplImage c = cvIplImage(s.color);
  seg.InnerOuterWatershed(mask.data, &c, blend.data, &faces, true, nullptr, nullptr);
  EXPECT_EQ(255, mask.at<uchar>(100, 80)) << "deep inside";
  EXPECT_EQ(0, mask.at<uchar>(5, 5)) << "far outside";
  EXPECT_EQ(0, mask.at<uchar>(100, 20)) << "beside the body";

  cv::Mat untouched = s.person.clone();
  // Contours supplied by the caller: the inner triangle lies within the torso, the outer one spans
  // most of the picture. With the flag before them false, the mask has to come back unchanged.
  std::vector<CvPoint> inner = {cvPoint(70, 80), cvPoint(90, 80), cvPoint(90, 100)};
  std::vector<CvPoint> outer = {cvPoint(5, 5), cvPoint(150, 5), cvPoint(150, 110)};
  seg.InnerOuterWatershed(untouched.data, &c, blend.data, &faces, false, &inner, &outer);
  EXPECT_EQ(0, cv::countNonZero(untouched != s.person));
}

TEST(WatershedSegment, Nv21ToBgr) {
  CStillHumanSegment seg(4, 2);
  // Eight luma bytes followed by four chroma bytes, all 128, so the three colour channels come out
  // equal.
  std::vector<unsigned char> frame(4 * 2 * 3 / 2, 128);
  frame[1] = 200;  // a brighter second pixel
  IplImage* image = cvCreateImage(cvSize(4, 2), IPL_DEPTH_8U, 3);
  seg.ConvertYUV2RGB2IplImage(frame.data(), 4, 2, image);
  const unsigned char* p = reinterpret_cast<unsigned char*>(image->imageData);
  // 1.164 x 128 - 16 = 132.99 with neutral chroma; 1.164 x 200 - 16 = 216.8.
  EXPECT_EQ(132, p[0]);
  EXPECT_EQ(132, p[2]);
  // Byte 3 starts the second pixel. The fraction is dropped, not rounded: 216.8 becomes 216, as
  // 132.99 became 132 above.
  EXPECT_EQ(216, p[3]);
  // A known fill makes a refused call visible, since the pixels must still read 7 afterwards.
  cvSet(image, cvScalar(7, 7, 7));
  seg.ConvertYUV2RGB2IplImage(frame.data(), 3, 2, image);
  EXPECT_EQ(7, reinterpret_cast<unsigned char*>(image->imageData)[0]) << "odd widths are refused";
  cvReleaseImage(&image);
}

}  // namespace

namespace {

// Face records from a caller at the ends of int, or past the faces' reach
// (16384 from the origin), are no humans: the segmentation keeps the others
// and takes no number out of int (UBSan).
TEST(WatershedSegment, FaceRecordsBeyondReachAreNoHumans) {
  // The two ends of int, then the first values past the reach on either side.
  for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 16385, -16385}) {
    SCOPED_TRACE(v);
    Scene s;
    cv::Mat prior = s.person.clone();
    CStillHumanSegment seg(Scene::W, Scene::H);
    FACE_INFO_t faces[2] = {FaceAt(66, 24, 28, 32), FaceAt(66, 24, 28, 32)};
    // Only the first record is spoiled, its landmarks included; the second is valid and is the
    // selected one.
    faces[0].faceRect = {v, v, v, v, 0.f};
    for (fpf_point& p : faces[0].landmarks) p = {v, v, 1.f};
    face_frame_metadata_t meta{2, faces, 1};
    IplImage c = cvIplImage(s.color);
    EXPECT_EQ(0, seg.ExecStillHumanSegment(nullptr, Scene::W, Scene::H, &meta, BEAUTYSHOT_EFFECT_NONE, 0, prior.data, &c));
    ASSERT_EQ(seg.humanList().humanNum, 1);
    // The index is the position in the caller's array, so the kept face stays 1 although it is the
    // only human in the list.
    EXPECT_EQ(seg.humanList().humanInfo[0].humanIdx, 1);
    meta.reserved = 0;  // the selected face beyond reach: the mask stays
    std::vector<unsigned char> mask(static_cast<size_t>(Scene::W) * Scene::H, 7);
    seg.GenMask(nullptr, Scene::W, Scene::H, &meta, mask.data());
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 7), static_cast<long>(mask.size()));
  }
}

}  // namespace
