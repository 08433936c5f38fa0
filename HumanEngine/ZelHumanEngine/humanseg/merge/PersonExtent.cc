// Colour models of the person and of the scene, learnt from the chain's own
// mask, decide the pixels of a quarter-size copy (graph cut); only the piece
// joined to the face counts.
#include "humanseg/merge/PersonExtent.h"

#include <opencv2/core/core_c.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "humanseg/merge/MergeLog.h"

namespace merge {
namespace {

// The cut works on a copy this many times smaller on each side.
constexpr int kShrink = 4;
constexpr int kIterations = 4;
constexpr uint64_t kSeeds[] = {1, 2, 3};
// The smallest working copy worth cutting.
constexpr int kLeastSide = 16;
// Each colour model is learnt from at least this many pixels.
constexpr int kLeastSamples = 64;
// No person above this many face heights over the face, nor beside the head
// (above the chin) further out than these shares of a face width.
constexpr float kHeadRoom = 2.0f;
constexpr float kBesideLeft = 0.6f, kBesideRight = 1.6f;
// Another face's head: its rectangle widened by a quarter on each side, from
// half a face above it down two face heights.
constexpr float kOtherHeadSide = 0.25f, kOtherHeadAbove = 0.5f, kOtherHeadHeight = 2.0f;
// Surely the person: an ellipse in the middle of the face.
constexpr float kFaceCoreX = 0.3f, kFaceCoreY = 0.35f;
// Neighbouring pixels of a crown differ by at most this much per channel.
constexpr double kCrownStep = 4;
// A crown is at most this many face widths wide and rises at least this
// many face heights above the person's top.
constexpr float kCrownWidth = 1.25f;
constexpr float kCrownRise = 0.2f;
// Crown seeds lie this many rows inside and outside the person's top.
constexpr int kCrownSeedGap = 2;
// Along the outline of what the cut adds, each pixel is matched at the full
// size against the colours of the person and of the scene close by: the
// sure pixels of each (farther than a copy pixel from the outline) within
// this many pixels. Where the two differ by less than kLeastContrast (colour
// distance) the outline is only smoothed.
constexpr int kColourReach = 4 * kShrink;
constexpr float kLeastContrast = 24.0f;
// Shares of the person's colour up to kSceneShare are the scene, from
// kPersonShare on the person (the noise of each one's colours); between
// them the matte rises evenly.
constexpr float kSceneShare = 0.15f, kPersonShare = 0.85f;

// Gives the thread's random generator back as it was, also on an exception.
struct RandomGuard {
  RandomGuard() : saved(cv::theRNG()) {}
  ~RandomGuard() { cv::theRNG() = saved; }
  RandomGuard(const RandomGuard&) = delete;
  RandomGuard& operator=(const RandomGuard&) = delete;
  cv::RNG saved;
};

// The piece of `found` that holds the face centre.
cv::Mat JoinedToFace(const cv::Mat& found, cv::Point centre) {
  cv::Mat pieces;
  cv::connectedComponents(found, pieces, 8, CV_32S);
  const int own = pieces.at<int>(std::clamp(centre.y, 0, found.rows - 1), std::clamp(centre.x, 0, found.cols - 1));
  return own > 0 ? cv::Mat(pieces == own) : cv::Mat::zeros(found.size(), CV_8UC1);
}

// The region with every hole inside it filled: an emblem or a band on a
// crown is part of the crown, though its colour is not the crown's.
cv::Mat WithoutHoles(const cv::Mat& region) {
  std::vector<std::vector<cv::Point>> outlines;
  cv::findContours(region.clone(), outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  cv::Mat filled = cv::Mat::zeros(region.size(), CV_8UC1);
  cv::drawContours(filled, outlines, -1, cv::Scalar(255), cv::FILLED);
  return filled;
}

// A hat's crown or a hair bun above the head: a region of one colour that
// starts at the top of the person and is no wider than the face, with what
// it encloses. A wall or a sky behind the head runs round it and out of that
// width, so it is left.
void AddCrown(const cv::Mat& image, const cv::Mat& chain, float fx, float fw, float fh, cv::Mat* person) {
  for (float share : {0.5f, 0.3f, 0.7f}) {
    const int x = cvRound(fx + share * fw);
    if (x < 0 || x >= chain.cols) continue;
    int top = 0;
    while (top < chain.rows && chain.at<unsigned char>(top, x) < 128) ++top;
    // The person's top itself (a crown the chain has part of), or just above
    // it (a crown the chain stopped under).
    for (int seedRow : {top + kCrownSeedGap, top - kCrownSeedGap}) {
      if (seedRow < 0 || seedRow >= chain.rows) continue;
      cv::Mat region = cv::Mat::zeros(image.rows + 2, image.cols + 2, CV_8UC1);
      cv::Rect box;
      cv::Mat copy = image.clone();
      cv::floodFill(copy, region, cv::Point(x, seedRow), cv::Scalar(), &box, cv::Scalar::all(kCrownStep),
                    cv::Scalar::all(kCrownStep), 4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
      const bool narrow = box.width <= kCrownWidth * fw;
      const bool inside = box.x > 0 && box.y > 0 && box.x + box.width < image.cols;
      const bool taller = box.y < top - kCrownRise * fh;
      if (narrow && inside && taller) *person |= WithoutHoles(region(cv::Rect(1, 1, image.cols, image.rows)));
    }
  }
}

// The mean colour of the `sure` pixels within kColourReach of each pixel, and
// their number.
void LocalMean(const cv::Mat& image, const cv::Mat& sure, cv::Mat* mean, cv::Mat* count) {
  cv::Mat weight, weighted;
  sure.convertTo(weight, CV_32F, 1.0 / 255);
  cv::Mat weight3;
  cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
  image.convertTo(weighted, CV_32FC3);
  weighted = weighted.mul(weight3);
  const cv::Size window(2 * kColourReach + 1, 2 * kColourReach + 1);
  cv::boxFilter(weighted, *mean, -1, window, cv::Point(-1, -1), false, cv::BORDER_CONSTANT);
  cv::boxFilter(weight, *count, -1, window, cv::Point(-1, -1), false, cv::BORDER_CONSTANT);
}

// What the cut found (`coarse`, 0 or 255 at the full size, its outline in
// steps of a copy pixel) as a matte at the full size: 255 inside, 0 outside,
// and along the outline the share of the person's colour in each pixel, on
// the line between the person's and the scene's colours close by. The scene
// is what neither the cut nor the chain (`chain`) takes for the person.
cv::Mat FullSizeMatte(const cv::Mat& image, const cv::Mat& coarse, const cv::Mat& chain) {
  const cv::Mat reach = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * kShrink + 1, 2 * kShrink + 1));
  cv::Mat surePerson, grown;
  cv::erode(coarse, surePerson, reach);
  cv::dilate(coarse, grown, reach);
  const cv::Mat sureScene = (grown == 0) & (chain < 128);
  cv::Mat personMean, personCount, sceneMean, sceneCount;
  LocalMean(image, surePerson, &personMean, &personCount);
  LocalMean(image, sureScene, &sceneMean, &sceneCount);
  // Without a colour contrast the outline is the cut's, its steps smoothed.
  cv::Mat smooth;
  cv::GaussianBlur(coarse, smooth, cv::Size(), kShrink / 2.0);
  smooth = smooth >= 128;
  cv::Mat matte = surePerson.clone();
  for (int y = 0; y < matte.rows; ++y) {
    unsigned char* out = matte.ptr<unsigned char>(y);
    const unsigned char* band = grown.ptr<unsigned char>(y);
    const unsigned char* sure = surePerson.ptr<unsigned char>(y);
    const unsigned char* fallback = smooth.ptr<unsigned char>(y);
    const cv::Vec3b* pixel = image.ptr<cv::Vec3b>(y);
    const cv::Vec3f* pm = personMean.ptr<cv::Vec3f>(y);
    const cv::Vec3f* sm = sceneMean.ptr<cv::Vec3f>(y);
    const float* pc = personCount.ptr<float>(y);
    const float* sc = sceneCount.ptr<float>(y);
    for (int x = 0; x < matte.cols; ++x) {
      if (!band[x] || sure[x]) continue;
      out[x] = fallback[x];
      if (pc[x] < 1.0f || sc[x] < 1.0f) continue;
      const cv::Vec3f person = pm[x] / pc[x], scene = sm[x] / sc[x];
      const cv::Vec3f line = person - scene;
      const float contrast = static_cast<float>(line.dot(line));
      if (contrast < kLeastContrast * kLeastContrast) continue;
      const cv::Vec3f own(pixel[x][0], pixel[x][1], pixel[x][2]);
      const float share = static_cast<float>((own - scene).dot(line)) / contrast;
      const float alpha = std::clamp((share - kSceneShare) / (kPersonShare - kSceneShare), 0.0f, 1.0f);
      out[x] = cv::saturate_cast<unsigned char>(255.0f * alpha);
    }
  }
  return matte;
}

void Follow(const IplImage* front, unsigned char* mask, int width, int height, const face_frame_metadata_t& faces,
            const FACE_INFO_t& face) {
  const fpf_rect& r = face.faceRect;
  if (!front || front->nChannels != 3 || r.width <= 0 || r.height <= 0) return;
  const cv::Size small(width / kShrink, height / kShrink);
  if (small.width < kLeastSide || small.height < kLeastSide) return;
  cv::Mat image;
  cv::resize(cv::cvarrToMat(front), image, small, 0, 0, cv::INTER_AREA);
  cv::Mat full(height, width, CV_8UC1, mask), chain;
  cv::resize(full, chain, small, 0, 0, cv::INTER_AREA);

  const float fx = static_cast<float>(r.x) / kShrink, fy = static_cast<float>(r.y) / kShrink;
  const float fw = static_cast<float>(r.width) / kShrink, fh = static_cast<float>(r.height) / kShrink;
  const int chin = std::clamp(face.landmarks[landmark::kChin].y / kShrink, 0, small.height - 1);
  cv::Mat labels(small, CV_8UC1);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      unsigned char label = chain.at<unsigned char>(y, x) >= 128 ? cv::GC_PR_FGD : cv::GC_PR_BGD;
      // Beside and far above the head there is no person to find.
      const bool aboveHead = y < fy - kHeadRoom * fh;
      const bool besideHead = y < chin && (x < fx - kBesideLeft * fw || x > fx + kBesideRight * fw);
      if (aboveHead || besideHead) label = cv::GC_BGD;
      labels.at<unsigned char>(y, x) = label;
    }
  }
  // Other people's heads are not this person, whatever their colours.
  for (int i = 0; i < faces.number_of_faces; ++i) {
    const fpf_rect& o = faces.faces[i].faceRect;
    if (&faces.faces[i] == &face || o.width <= 0 || o.height <= 0) continue;
    const float ox = static_cast<float>(o.x) / kShrink, oy = static_cast<float>(o.y) / kShrink;
    const float ow = static_cast<float>(o.width) / kShrink, oh = static_cast<float>(o.height) / kShrink;
    const cv::Rect head(cvRound(ox - kOtherHeadSide * ow), cvRound(oy - kOtherHeadAbove * oh),
                        cvRound((1 + 2 * kOtherHeadSide) * ow), cvRound(kOtherHeadHeight * oh));
    cv::rectangle(labels, head, cv::Scalar(cv::GC_BGD), cv::FILLED);
  }
  const cv::Point centre(cvRound(fx + fw / 2), cvRound(fy + fh / 2));
  cv::ellipse(labels, centre, cv::Size(cvRound(kFaceCoreX * fw), cvRound(kFaceCoreY * fh)), 0, 0, 360,
              cv::Scalar(cv::GC_FGD), cv::FILLED);
  // Both colour models need samples.
  const int personLabels = cv::countNonZero((labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD));
  const int sceneLabels = labels.rows * labels.cols - personLabels;
  if (personLabels < kLeastSamples || sceneLabels < kLeastSamples) return;
  // The colour models start from a k-means on the thread's random generator,
  // and on dark clothes before a dark scene the start decides whether they
  // tell the two apart: the person is what any of a few fixed starts finds
  // joined to the face. The caller's generator is left as it was.
  const RandomGuard keep;
  cv::Mat person = cv::Mat::zeros(small, CV_8UC1);
  for (uint64_t seed : kSeeds) {
    cv::Mat cut = labels.clone(), bgModel, fgModel;
    cv::theRNG() = cv::RNG(seed);
    cv::grabCut(image, cut, cv::Rect(), bgModel, fgModel, kIterations, cv::GC_INIT_WITH_MASK);
    person |= JoinedToFace((cut == cv::GC_FGD) | (cut == cv::GC_PR_FGD), centre);
  }
  AddCrown(image, chain, fx, fw, fh, &person);
  cv::Mat coarse;
  cv::resize(person, coarse, full.size(), 0, 0, cv::INTER_LINEAR);
  coarse = coarse >= 128;
  // Only additions, and only about what the cut adds: where the colours and
  // the chain disagree about a pixel the chain has it, the colours of dark
  // hair and a dark scene being alike.
  cv::Mat added = coarse & (full < 128);
  if (cv::countNonZero(added) == 0) return;
  cv::dilate(added, added, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(4 * kShrink + 1, 4 * kShrink + 1)));
  // The photo at the mask's size (the chain's frames have it).
  const cv::Mat given = cv::cvarrToMat(front);
  cv::Mat photo = given;
  if (given.size() != full.size()) cv::resize(given, photo, full.size(), 0, 0, cv::INTER_AREA);
  const cv::Mat matte = FullSizeMatte(photo, coarse, full);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = full.ptr<unsigned char>(y);
    const unsigned char* near = added.ptr<unsigned char>(y);
    const unsigned char* value = matte.ptr<unsigned char>(y);
    for (int x = 0; x < width; ++x)
      if (near[x] && row[x] < 128 && value[x] > row[x]) row[x] = value[x];
  }
}

}  // namespace

void FollowPerson(const IplImage* front, unsigned char* mask, int width, int height, const face_frame_metadata_t& faces,
                  const FACE_INFO_t& face) {
  // The chain's mask stands when the colours cannot be modelled.
  try {
    Follow(front, mask, width, height, faces, face);
  } catch (const cv::Exception& e) {
    ZLOGE(kLog, "FollowPerson: %s", e.what());
  }
}

}  // namespace merge
