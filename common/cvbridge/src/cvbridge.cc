/*
 * Loads, saves, decodes and encodes images for C callers by handing the work to OpenCV's C++
 * codecs. Each entry point rejects null arguments, translates the old flags or parameter list, and
 * turns a cv::Exception or std::bad_alloc into null or 0, since neither may cross the C boundary.
 * Both reading paths test for DICOM before the codec runs and end in ToIplImage; both writing
 * paths go through UprightMat.
 */
#include "cvbridge/cvbridge.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

namespace cvbridge {

IplImage* ToIplImage(const cv::Mat& mat) {
  if (mat.empty()) return nullptr;
  IplImage* image =
      cvCreateImage(cvSize(mat.cols, mat.rows), cvIplDepth(mat.flags), mat.channels());
  // A header over the new image's own pixels: size and type match, so copyTo fills them in place
  // instead of allocating, and copes with padded rows.
  cv::Mat view = cv::cvarrToMat(image);
  mat.copyTo(view);
  return image;
}

int ReadFlags(int iscolor) {
  // -1 has to be replaced before the OR: it has every bit set, so adding a flag would leave it -1.
  // As written, -1 becomes ANYCOLOR and 1 stays COLOR, each with the orientation flag.
  return (iscolor < 0 ? cv::IMREAD_ANYCOLOR : iscolor) | cv::IMREAD_IGNORE_ORIENTATION;
}

bool IsDicom(const unsigned char* data, size_t size) {
  constexpr size_t kPreamble = 128;
  static constexpr unsigned char kTag[] = {'D', 'I', 'C', 'M'};
  return data && size >= kPreamble + sizeof kTag && std::equal(kTag, kTag + sizeof kTag, data + kPreamble);
}

std::vector<int> ParamsToVector(const int* params) {
  std::vector<int> out;
  // Only the id position ends the list, so a value of 0 is kept: {1, 0, 0} gives {1, 0}.
  for (const int* p = params; p && p[0] != 0; p += 2) {
    out.push_back(p[0]);
    out.push_back(p[1]);
  }
  return out;
}

namespace {

bool FileIsDicom(const char* filename) {
  unsigned char head[132] = {};
  std::ifstream in(filename, std::ios::binary);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // A missing or short file yields fewer than 132 bytes and counts as not DICOM; cv::imread then
  // decides its fate.
  return IsDicom(head, static_cast<size_t>(in.gcount()));
}

// 1.x images with a bottom-left origin are stored upside down.
cv::Mat UprightMat(const CvArr* image) {
  cv::Mat mat = cv::cvarrToMat(image);
  // CvArr may also be a CvMat, which has no origin, so the kind is checked before the cast.
  if (CV_IS_IMAGE(image) && static_cast<const IplImage*>(image)->origin == IPL_ORIGIN_BL) {
    cv::Mat flipped;
    // Flipped into a separate matrix, because `mat` shares the caller's pixels.
    cv::flip(mat, flipped, 0);
    return flipped;
  }
  return mat;
}

}  // namespace
}  // namespace cvbridge

extern "C" IplImage* cvLoadImage(const char* filename, int iscolor) {
  if (!filename) return nullptr;
  try {
    if (cvbridge::FileIsDicom(filename)) return nullptr;
    // A failed read gives an empty matrix, which ToIplImage turns into null.
    return cvbridge::ToIplImage(cv::imread(filename, cvbridge::ReadFlags(iscolor)));
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" int cvSaveImage(const char* filename, const CvArr* image, const int* params) {
  if (!filename || !image) return 0;
  try {
    return cv::imwrite(filename, cvbridge::UprightMat(image), cvbridge::ParamsToVector(params)) ? 1 : 0;
  } catch (const cv::Exception&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

extern "C" IplImage* cvDecodeImage(const CvMat* buf, int iscolor) {
  // One channel of 8 bits in a single row or column makes the element count below equal the byte
  // count.
  if (!buf || !CV_IS_MAT(buf) || CV_MAT_TYPE(buf->type) != CV_8UC1 || (buf->rows != 1 && buf->cols != 1))
    return nullptr;
  try {
    const cv::Mat bytes = cv::cvarrToMat(buf);
    if (cvbridge::IsDicom(bytes.ptr(), bytes.total())) return nullptr;
    return cvbridge::ToIplImage(cv::imdecode(bytes, cvbridge::ReadFlags(iscolor)));
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" CvMat* cvEncodeImage(const char* ext, const CvArr* image, const int* params) {
  if (!ext || !image) return nullptr;
  try {
    std::vector<uchar> bytes;
    if (!cv::imencode(ext, cvbridge::UprightMat(image), bytes, cvbridge::ParamsToVector(params)) ||
        bytes.empty())
      return nullptr;
    CvMat* out = cvCreateMat(1, static_cast<int>(bytes.size()), CV_8UC1);
    // `bytes` dies on return, so the caller gets a copy it owns.
    std::copy(bytes.begin(), bytes.end(), out->data.ptr);
    return out;
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
