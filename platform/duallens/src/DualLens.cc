/*
 * Loads a photo file into memory, decodes its main JPEG to RGBA and derives the other pictures
 * from those pixels. The calls build on each other: Create reads the bytes, InitData fills mMain,
 * and start makes the secondary image and the object corners. The joint image and the depth map
 * need only InitData. An empty vector marks a step not yet done, so getters called too early
 * return null or a size of 0.
 */
#include "duallens/DualLens.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/root_path.h"
#include "JpegFrameSize.h"

namespace android {
namespace {

// 64 MiB, which also keeps the file size within the int that InitData passes to OpenCV as a column
// count.
constexpr off_t kMaxPhotoBytes = 64 << 20;
// 67,108,864 pixels, so the RGBA copy takes at most 256 MiB.
constexpr int kMaxPhotoPixels = 64 << 20;

// The whole file, or nothing when it cannot be read or is too large.
std::vector<uint8_t> ReadPhoto(const String8& path) {
  const std::string resolved = platform::RootPath(path.string());
  std::vector<uint8_t> bytes;
  if (resolved.empty()) return bytes;
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat info;
  // Only a regular file has a size that can be trusted to end the read loop; directories, pipes
  // and empty files give no bytes.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxPhotoBytes) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      // An error or an early end, as when the file shrinks after fstat, stops the loop; the short
      // result is then dropped as a whole.
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    if (done != bytes.size()) bytes.clear();
  }
  close(fd);
  return bytes;
}

// The Mat is only a view: it is valid while the vector is neither resized nor destroyed, and
// writes through it land in the vector.
cv::Mat Wrap(std::vector<uint8_t>& rgba, int width, int height) { return cv::Mat(height, width, CV_8UC4, rgba.data()); }

}  // namespace

DualLens::DualLens(std::vector<uint8_t> file) : mFile(std::move(file)) {}

DualLens::~DualLens() = default;

DualLens* DualLens::Create(const String8& path) {
  std::vector<uint8_t> file = ReadPhoto(path);
  if (file.empty()) return nullptr;
  return new (std::nothrow) DualLens(std::move(file));
}

DualLens* DualLens::Create_JointImg(const String8& path) { return Create(path); }

int DualLens::InitData() {
  // A repeated call keeps the decoded pixels, so pointers from getImage stay valid.
  if (!mMain.empty()) return 1;
  // The decoder stops at the main JPEG's end: what follows it is the rest
  // of the hybrid file.
  // A frame header past the budget is refused before the decoder sees it.
  const int64_t pixels = JpegFramePixels(mFile.data(), mFile.size());
  if (pixels <= 0 || pixels > kMaxPhotoPixels) return -1;
  const cv::Mat bgr = cv::imdecode(cv::Mat(1, static_cast<int>(mFile.size()), CV_8UC1, mFile.data()), cv::IMREAD_COLOR);
  // The budget is checked again on what was really decoded, and the sizes below come from that
  // picture, not from the header.
  if (bgr.empty() || bgr.total() > static_cast<size_t>(kMaxPhotoPixels)) return -1;
  mMainWidth = bgr.cols;
  mMainHeight = bgr.rows;
  mMain.resize(static_cast<size_t>(mMainWidth) * mMainHeight * 4);
  cv::Mat main = Wrap(mMain, mMainWidth, mMainHeight);
  cv::cvtColor(bgr, main, cv::COLOR_BGR2RGBA);
  return 1;
}

int DualLens::start() {
  if (mMain.empty()) return -1;
  if (!mSecondary.empty()) return 1;
  // Halving rounds down, and the lower bound of 1 keeps a photo one pixel wide or high from giving
  // an empty image.
  mSecondaryWidth = std::max(1, mMainWidth / 2);
  mSecondaryHeight = std::max(1, mMainHeight / 2);
  mSecondary.resize(static_cast<size_t>(mSecondaryWidth) * mSecondaryHeight * 4);
  cv::Mat secondary = Wrap(mSecondary, mSecondaryWidth, mSecondaryHeight);
  cv::resize(Wrap(mMain, mMainWidth, mMainHeight), secondary, secondary.size(), 0, 0, cv::INTER_AREA);
  cv::GaussianBlur(secondary, secondary, cv::Size(5, 5), 0);
  // Corners in main image pixels: a 320 x 240 photo gives (80, 60) and (240, 180).
  mObjectTop[0] = mMainWidth / 4;
  mObjectTop[1] = mMainHeight / 4;
  mObjectBottom[0] = mMainWidth * 3 / 4;
  mObjectBottom[1] = mMainHeight * 3 / 4;
  return 1;
}

int DualLens::getOriginalImageWidth(bool mainImage) const { return mainImage ? mMainWidth : mSecondaryWidth; }

int DualLens::getOriginalImageHeight(bool mainImage) const { return mainImage ? mMainHeight : mSecondaryHeight; }

unsigned char* DualLens::getImage(bool mainImage, ReturnType type) {
  if (type != RETURN_TYPE_RGBA) return nullptr;
  std::vector<uint8_t>& image = mainImage ? mMain : mSecondary;
  return image.empty() ? nullptr : image.data();
}

// The secondary image doubles as the sign that start has run and the corners are set.
int* DualLens::getObjectTop(int index) { return index == 0 && !mSecondary.empty() ? mObjectTop : nullptr; }

int* DualLens::getObjectBottom(int index) { return index == 0 && !mSecondary.empty() ? mObjectBottom : nullptr; }

unsigned char* DualLens::getJointImage(Point_t topLeft, Point_t bottomRight, int* length) {
  if (length) *length = 0;
  if (mMain.empty() || !length) return nullptr;
  // The corners come from the caller: cut to the photo before any sum of them.
  const auto x = [this](int v) { return std::clamp(v, 0, mMainWidth); };
  const auto y = [this](int v) { return std::clamp(v, 0, mMainHeight); };
  // Rect puts the two corners in order itself, so swapped ones give the same area. The right and
  // bottom edges are exclusive: (300, 200) to (400, 300) on a 320 x 240 photo leaves 20 x 40
  // pixels.
  const cv::Rect inside(cv::Point(x(topLeft.x), y(topLeft.y)), cv::Point(x(bottomRight.x), y(bottomRight.y)));
  if (inside.empty()) return nullptr;
  cv::Mat bgr;
  cv::cvtColor(Wrap(mMain, mMainWidth, mMainHeight)(inside), bgr, cv::COLOR_RGBA2BGR);
  // Encoding reuses mJoint, so the pointer from the previous call must not be used any more.
  if (!cv::imencode(".jpg", bgr, mJoint)) return nullptr;
  *length = static_cast<int>(mJoint.size());
  return mJoint.data();
}

unsigned char* DualLens::getHoleFilledDepthMapInternal(int* width, int* height, int* length) {
  if (mMain.empty()) return nullptr;
  // Made on the first call and kept; later calls return the same buffer.
  if (mDepth.empty()) {
    cv::Mat grey;
    cv::cvtColor(Wrap(mMain, mMainWidth, mMainHeight), grey, cv::COLOR_RGBA2GRAY);
    mDepth.resize(static_cast<size_t>(kDepthWidth) * kDepthHeight * kDepthLength);
    cv::Mat depth(kDepthHeight, kDepthWidth, CV_8UC1, mDepth.data());
    cv::resize(grey, depth, depth.size(), 0, 0, cv::INTER_AREA);
  }
  if (width) *width = kDepthWidth;
  if (height) *height = kDepthHeight;
  if (length) *length = kDepthLength;
  return mDepth.data();
}

}  // namespace android
