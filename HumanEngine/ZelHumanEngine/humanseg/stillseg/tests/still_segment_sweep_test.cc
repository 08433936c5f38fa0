// The still segmenter's methods with memory refused block by block (one
// block, and every block from it on, through both allocators): nothing is
// thrown, a call either gives what it gives with all its memory or leaves
// what the caller reads as it was (a method with an answer answers its
// failure), and nothing is left behind.
#include <gtest/gtest.h>

#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace stillsweep {
namespace {

constexpr int kW = 128, kH = 96;

// What an attempt left in the buffers the caller reads.
enum Outcome : int64_t {
  kAsWithAllMemory = 0,
  kLeftAsItWas = 1,    // the failure of a method without an answer
  kChangedOtherwise = 2,
  kThrown = 3,
};

// A dark person (head and body) on a light, patterned background, the prior
// mask of the person shifted a little, and a face on the head.
struct Picture {
  Picture() {
    for (int y = 2; y < kH; y += 16)
      for (int x = 2; x < kW; x += 16) cv::rectangle(color, cv::Rect(x, y, 7, 7), cv::Scalar(120, 130, 140), cv::FILLED);
    cv::circle(person, cv::Point(64, 22), 12, cv::Scalar(255), cv::FILLED);
    cv::rectangle(person, cv::Point(24, 40), cv::Point(104, kH - 1), cv::Scalar(255), cv::FILLED);
    cv::rectangle(person, cv::Point(58, 32), cv::Point(70, 40), cv::Scalar(255), cv::FILLED);
    color.setTo(cv::Scalar(60, 50, 40), person);
    cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 2, 0, 1, 2);
    cv::warpAffine(person, prior, shift, prior.size());
    colorImage = cvIplImage(color);
    cv::Mat down = (cv::Mat_<double>(2, 3) << 1, 0, 0, 0, 1, 12);
    cv::warpAffine(color, moved, down, color.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    movedImage = cvIplImage(moved);

    CFaceUtil::InitFaceInfo(&face);
    auto at = [&](int n, int x, int y) { face.landmarks[n] = {x, y, 0.0f}; };
    at(landmark::kLeftEye, 60, 20);
    at(landmark::kRightEye, 68, 20);
    at(landmark::kNoseRoot, 64, 17);
    at(landmark::kLeftBrowTop, 60, 17);
    at(landmark::kRightBrowTop, 68, 17);
    at(landmark::kLeftBrowOuter, 57, 18);
    at(landmark::kRightBrowOuter, 71, 18);
    at(landmark::kLeftFaceSide, 54, 20);
    at(landmark::kRightFaceSide, 74, 20);
    at(landmark::kLeftCheek, 55, 25);
    at(landmark::kRightCheek, 73, 25);
    at(landmark::kLeftJaw, 58, 29);
    at(landmark::kRightJaw, 70, 29);
    at(landmark::kChin, 64, 32);
    at(landmark::kHeadTop, 64, 8);
    face.faceRect = {54, 12, 20, 20, 0.0f};
    faces = {1, &face, 0};
  }
  cv::Mat color = cv::Mat(kH, kW, CV_8UC3, cv::Scalar(210, 210, 200));
  cv::Mat person = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::Mat prior = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::Mat moved;  // the picture moved down
  IplImage colorImage, movedImage;
  FACE_INFO_t face;
  face_frame_metadata_t faces;
};

// One attempt's segmenter and buffers, made with all the memory.
struct Attempt {
  Picture picture;
  CStillHumanSegment seg{kW, kH};
  std::vector<unsigned char> mask, blend;
  cv::Mat edges = cv::Mat(kH, kW, CV_8UC1, cv::Scalar(7));
  CvMemStorage* storage = nullptr;
  CvWSNode* nodes = nullptr;
  int answer = 0;
  ~Attempt() {
    if (storage) cvReleaseMemStorage(&storage);
  }
};

std::unique_ptr<Attempt>& Current() {
  static std::unique_ptr<Attempt> attempt;
  return attempt;
}

// What the caller reads is taken into a buffer of room enough made before
// the call: taking it asks for no block while blocks are refused.
using Reads = std::vector<unsigned char>;
constexpr size_t kReadsRoom = size_t(1) << 16;

void Take(Reads& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// The region list: its count, then each region's centre and size.
void TakeRegions(Reads& out, const REGION_List_t& list) {
  Take(out, &list.regionNum, sizeof(int));
  for (int k = 0; k < list.regionNum; ++k) {
    const REGION_Info_t& r = list.regionInfo[k];
    const int words[] = {r.center.x, r.center.y, r.pixelNum};
    Take(out, words, sizeof(words));
  }
}

std::vector<unsigned char> Bytes(const unsigned char* data, size_t size) {
  return std::vector<unsigned char>(data, data + size);
}

// A method of the table: how its attempt is made ready, the call, and what
// the caller reads after it (with the answer, for a method that has one).
struct Method {
  std::string name;
  std::function<void(Attempt&)> prepare;
  std::function<void(Attempt&)> run;
  std::function<void(const Attempt&, Reads&)> reads;
  // A refused block that OpenCV asked for itself is lost inside OpenCV, so
  // OpenCV's blocks are spared, except for a method whose every block is
  // OpenCV's.
  failalloc::CallerFilter spared = failalloc::CalledFromOpenCV;
  // OpenCV loses the pixels of a matrix whose record (operator new) is
  // refused: a method whose blocks are all OpenCV's has its C blocks refused.
  unsigned allocators = failalloc::kEveryAllocator;
  // The segmentation goes on with what a step that ran out of memory left
  // (its regions as they were, its mask without the largest-shape filter):
  // its result may then differ from the one with all the memory.
  bool goesOn = false;
};

// The sweep call of a method: each attempt on a fresh segmenter, its reads
// compared with those of the call with all the memory and with those before
// it. The reference run is made once, before the first attempt.
failalloc::SweepCall CallOf(const Method& m) {
  auto withAllMemory = std::make_shared<Reads>();
  auto before = std::make_shared<Reads>();
  auto after = std::make_shared<Reads>();
  failalloc::SweepCall c;
  c.name = m.name;
  c.arrange = [m, withAllMemory, before, after] {
    if (withAllMemory->empty()) {
      Attempt reference;
      m.prepare(reference);
      Reads untouched;
      m.reads(reference, untouched);
      m.run(reference);
      m.reads(reference, *withAllMemory);
      EXPECT_NE(untouched, *withAllMemory) << m.name << " changes nothing: the sweep would see no difference";
    }
    Current() = std::make_unique<Attempt>();
    m.prepare(*Current());
    before->clear();
    m.reads(*Current(), *before);
    after->clear();
    after->reserve(kReadsRoom);
  };
  c.call = [m, withAllMemory, before, after]() -> int64_t {
    try {
      m.run(*Current());
    } catch (...) {
      return kThrown;
    }
    m.reads(*Current(), *after);
    if (*after == *withAllMemory) return kAsWithAllMemory;
    return *after == *before ? kLeftAsItWas : kChangedOtherwise;
  };
  c.success = kAsWithAllMemory;
  c.failures = {kLeftAsItWas};
  if (m.goesOn) c.failures.insert(kChangedOtherwise);
  c.restore = [] { Current().reset(); };
  c.allocators = m.allocators;
  c.spared = m.spared;
  return c;
}

void FullSizeRegions(Attempt& a) {
  a.seg.GenWatershedRegionByTwoPhase(false, &a.picture.colorImage, false, nullptr);
}

void MaskRead(const Attempt& a, Reads& out) { Take(out, a.mask.data(), a.mask.size()); }

void AnswerAndMask(const Attempt& a, Reads& out) {
  Take(out, &a.answer, sizeof(a.answer));
  MaskRead(a, out);
}

const std::vector<Method>& Methods() {
  static const std::vector<Method> methods = {
      {"GenMask",
       [](Attempt& a) { a.mask = Bytes(a.picture.person.data, a.picture.person.total()); },
       [](Attempt& a) { a.seg.GenMask(nullptr, kW, kH, &a.picture.faces, a.mask.data()); }, MaskRead},
      {"GenBlendingMask", [](Attempt& a) { a.mask = Bytes(a.picture.person.data, a.picture.person.total()); },
       [](Attempt& a) { a.seg.GenBlendingMask(a.mask.data(), 6, 2, 0); }, MaskRead},
      {"KeepMaxContour",
       [](Attempt& a) {
         cv::Mat m = a.picture.person.clone();
         cv::rectangle(m, cv::Rect(2, 2, 6, 6), cv::Scalar(255), cv::FILLED);
         a.mask = Bytes(m.data, m.total());
       },
       [](Attempt& a) { a.seg.KeepMaxContour(a.mask.data()); }, MaskRead, nullptr, failalloc::kCAllocator},
      {"EdgeDetection_V2", [](Attempt&) {},
       [](Attempt& a) {
         IplImage edges = cvIplImage(a.edges);
         a.seg.EdgeDetection_V2(&a.picture.colorImage, &edges, false);
       },
       [](const Attempt& a, Reads& out) { Take(out, a.edges.data, a.edges.total()); }},
      {"GenWatershedRegionByTwoPhase",
       [](Attempt& a) { a.seg.GenWatershedRegionByTwoPhase(false, &a.picture.movedImage, false, nullptr); },
       FullSizeRegions,
       [](const Attempt& a, Reads& out) { TakeRegions(out, a.seg.regionList()); }},
      // A segmentation of the picture, then the regions of the picture moved
      // down: the person by the same prior over other regions.
      {"HumanSegByRegionRatio",
       [](Attempt& a) {
         a.mask = Bytes(a.picture.prior.data, a.picture.prior.total());
         a.seg.ExecStillHumanSegment(nullptr, kW, kH, &a.picture.faces, BEAUTYSHOT_EFFECT_NONE, 0, a.mask.data(),
                                     &a.picture.colorImage);
         a.seg.GenWatershedRegionByTwoPhase(false, &a.picture.movedImage, false, nullptr);
       },
       [](Attempt& a) { a.seg.HumanSegByRegionRatio(); },
       [](const Attempt& a, Reads& out) { Take(out, a.seg.curMask(), size_t(kW) * kH); }, nullptr,
       failalloc::kCAllocator, true},
      // Without faces: the head a face adds to the prior is the face mask's,
      // which answers that it has no mask when its memory runs out.
      {"ExecStillHumanSegment",
       [](Attempt& a) {
         a.mask = Bytes(a.picture.prior.data, a.picture.prior.total());
         a.answer = -1;  // what a failed call leaves: its answer and the mask as it was
       },
       [](Attempt& a) {
         a.answer = a.seg.ExecStillHumanSegment(nullptr, kW, kH, nullptr, BEAUTYSHOT_EFFECT_NONE, 0, a.mask.data(),
                                                &a.picture.colorImage);
       },
       AnswerAndMask, failalloc::CalledFromOpenCV, failalloc::kEveryAllocator, true},
      {"DownScaleAndGenWatershedRegionByTwoPhase",
       [](Attempt& a) {
         FullSizeRegions(a);
         a.mask = Bytes(a.picture.prior.data, a.picture.prior.total());
       },
       [](Attempt& a) {
         a.seg.DownScaleAndGenWatershedRegionByTwoPhase(a.mask.data(), kW, kH, &a.picture.colorImage, nullptr);
       },
       [](const Attempt& a, Reads& out) {
         TakeRegions(out, a.seg.regionList());
         MaskRead(a, out);
       }},
      {"InnerOuterWatershed",
       [](Attempt& a) {
         cv::Mat soft;
         cv::GaussianBlur(a.picture.prior, soft, cv::Size(5, 5), 0);
         a.mask = Bytes(soft.data, soft.total());
         a.blend = Bytes(a.picture.person.data, a.picture.person.total());
       },
       [](Attempt& a) {
         a.seg.InnerOuterWatershed(a.mask.data(), &a.picture.colorImage, a.blend.data(), &a.picture.faces, true,
                                   nullptr, nullptr);
       },
       [](const Attempt& a, Reads& out) {
         MaskRead(a, out);
         Take(out, a.blend.data(), a.blend.size());
       }},
      {"icvAllocWSNodes", [](Attempt& a) { a.storage = cvCreateMemStorage(0); },
       [](Attempt& a) { a.nodes = CStillHumanSegment::icvAllocWSNodes(a.storage); },
       [](const Attempt& a, Reads& out) { out.push_back(a.nodes != nullptr); }, nullptr},
  };
  return methods;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = [] {
    std::vector<failalloc::SweepCall> all;
    for (const Method& m : Methods()) all.push_back(CallOf(m));
    return all;
  }();
  return calls;
}

class StillSegmentSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(StillSegmentSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// The two-phase regions (alone and within the segmentation) ask for some 400
// to 500 blocks of their own (each region's pixel list), 8 to 15 s of CPU a
// mode: past their first blocks one in 8 is refused, the two modes taking
// different ones.
std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(Methods().size());
  for (size_t call = 0; call < Methods().size(); ++call) {
    const std::string& name = Methods()[call].name;
    if (name == "GenWatershedRegionByTwoPhase" || name == "ExecStillHumanSegment") {
      parts = failalloc::Sampled(parts, call, 8, 16);
    }
  }
  return parts;
}
INSTANTIATE_TEST_SUITE_P(Methods, StillSegmentSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace
}  // namespace stillsweep
