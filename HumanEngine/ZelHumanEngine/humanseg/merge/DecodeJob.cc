#include "humanseg/merge/DecodeJob.h"

#include <exportguard/export_guard.h>

#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/OwnedImage.h"
#include "base/Pixels.h"
#include "humanseg/imagecodec/MemImageCodec.h"
#include "humanseg/merge/MergeLog.h"
#include "threadguard/threadguard.h"

using merge::kLog;

decode_thread_info_t threadInfo[2];

namespace merge {

namespace {

constexpr int kCapLong = 2560;
constexpr int kCapShort43 = 1920;
constexpr int kCapShortWide = 1440;
constexpr double kWideRatio = 1.4;
constexpr int kMinLong = 1024;
constexpr int kMinShort = 768;
constexpr int kMinShortWide = 576;

// (L, S) of the re-encode job's cap for a long side L0 and short side S0.
void Cap(int L0, int S0, int* L, int* S) {
  const float ratio = static_cast<float>(L0) / S0;
  const int cap_short = ratio > kWideRatio ? kCapShortWide : kCapShort43;
  if (S0 > cap_short) {
    *L = kCapLong;
    *S = cap_short;
  } else {
    *L = L0;
    *S = S0;
  }
}

IplImage* CreateImage(int width, int height) {
  try {
    return hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
  } catch (const cv::Exception&) {
    return nullptr;
  }
}

}  // namespace

WorkingSize ComputeWorkingSize(int W, int H, float scale, bool reencode) {
  int L, S;
  bool landscape;
  if (reencode && W > kCapLong && W > H) {
    Cap(W, H, &L, &S);
    landscape = true;
  } else if (reencode && H > kCapLong && W < H) {
    Cap(H, W, &L, &S);
    landscape = false;
  } else if (W < H) {
    L = H;
    S = W;
    landscape = false;
  } else {
    L = W;
    S = H;
    landscape = true;
  }
  int l = static_cast<int>(L / scale);
  if (l % 4) l += 4 - l % 4;
  int s = static_cast<int>(S / scale);
  if (l < kMinLong && s < kMinShort) {
    l = kMinLong;
    s = s == 0 || static_cast<float>(kMinLong) / s > kWideRatio ? kMinShortWide : kMinShort;
  }
  s &= ~1;
  WorkingSize size;
  size.width = landscape ? l : s;
  size.height = landscape ? s : l;
  size.nv21Bytes = static_cast<size_t>(l) * s * 3 / 2;
  return size;
}

int JpegLengthToEndMarker(const unsigned char* data, int size) {
  for (int i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xD9) return i + 2;
  return -1;
}

namespace {

// Encodes the working image into the job's JPEG slot and decodes it back as
// the new working image. False when the working image is gone.
bool ReencodeWorkingImage(decode_thread_info_t& job, IplImage** working) {
  const size_t capacity = (static_cast<size_t>((*working)->imageSize) + 3) & ~static_cast<size_t>(3);
  free(*job.jpegOut);
  *job.jpegOut = static_cast<unsigned char*>(malloc(capacity));
  int length = -1;
  if (*job.jpegOut && cvSaveImageToMem(*job.jpegOut, static_cast<int>(capacity), "dumy.jpg", *working) > 0) {
    length = JpegLengthToEndMarker(*job.jpegOut, static_cast<int>(capacity));
    if (length < 0) ZLOGE(kLog, "Should not happen, protect it.");
  }
  *job.jpegOutLength = length;
  if (length < 0) ZLOGE(kLog, "JPEG Encode fail");
  ZLOGI(kLog, "resizeJpgLength %d resizeJpg %p", length, *job.jpegOut);
  if (length < 0) return true;  // the working image stays as it is
  IplImage* again = cvLoadImageFromMem(reinterpret_cast<const char*>(*job.jpegOut), length, 1);
  if (!again) {
    ZLOGE(kLog, "Resize JPEG Decode fail");
    return false;
  }
  cvReleaseImage(working);
  *working = again;
  return true;
}

}  // namespace

}  // namespace merge

namespace merge {
namespace {

using Image = hpimage::OwnedImage;

struct FreeBytes {
  void operator()(unsigned char* p) const { free(p); }
};

// The job's stages; its outputs are written only when all of them succeeded.
void RunDecodeJob(decode_thread_info_t& job) {
  Image decoded(job.jpegData && job.jpegLength > 0
                    ? cvLoadImageFromMem(reinterpret_cast<const char*>(job.jpegData), job.jpegLength, 1)
                    : nullptr);
  if (!decoded) return;
  ZLOGI(kLog, "Decode done! W/H: (%d/%d), Channel(%d)", decoded->width, decoded->height, decoded->nChannels);
  const WorkingSize size = ComputeWorkingSize(decoded->width, decoded->height, job.scale, job.reencode);
  ZLOGI(kLog, "thread_func_decode Resize (%d,%d) \n", size.width, size.height);
  if (!size.usable()) {
    ZLOGE(kLog, "thread_func_decode: a %d x %d photo is too thin for the merge", decoded->width, decoded->height);
    return;
  }
  Image working;
  if (decoded->width != size.width || decoded->height != size.height) {
    working.reset(CreateImage(size.width, size.height));
    if (!working) return;
    cvResize(decoded.get(), working.get(), CV_INTER_LINEAR);
  } else if (job.reencode) {
    // The payload must be this photo even when it keeps its size.
    working.reset(hpimage::CloneImage(decoded.get()));
  }
  if (job.reencode) {
    IplImage* reencoded = working.release();
    const bool ok = ReencodeWorkingImage(job, &reencoded);
    working.reset(reencoded);
    if (!ok) return;
  }
  const IplImage* source = working ? working.get() : decoded.get();
  std::unique_ptr<unsigned char, FreeBytes> nv21(
      static_cast<unsigned char*>(malloc((size.nv21Bytes + 3) & ~static_cast<size_t>(3))));
  if (!nv21) return;
  pixels::BgrToNv21(source, nv21.get());
  ZLOGI(kLog, "main image color covert to YUV done!");
  *job.decoded = decoded.release();
  *job.resized = working.release();
  *job.nv21 = nv21.release();
}

}  // namespace
}  // namespace merge

// Leaves *decoded, *resized and *nv21 null on any failure, so the merge can
// tell a finished job by its NV21 frame. An exception of a stage is such a
// failure: it never leaves the thread.
void* thread_func_decode(void* arg) try {
  decode_thread_info_t& job = *static_cast<decode_thread_info_t*>(arg);
  *job.decoded = nullptr;
  *job.resized = nullptr;
  *job.nv21 = nullptr;
  if (job.reencode) *job.jpegOutLength = -1;
  threadguard::RunCatching(merge::kLog.tag(), [&] { merge::RunDecodeJob(job); });
  return nullptr;
} EXPORT_GUARD(nullptr)
