/*
 * Decodes a picture held in memory and encodes one into a caller's buffer, reporting failure by a
 * return value and a status kept for each thread. Loading checks the declared size against the
 * pixel budget first, then sends JPEG data to libjpeg over a memory stream and other data to
 * cvDecodeImage. Saving views the array as a cv::Mat, turns bottom-up images over and picks the
 * encoder by file extension. The helpers signal errors by throwing through Raise; the entry points
 * clear the status, catch, log and store the code.
 */
#include "humanseg/imagecodec/MemImageCodec.h"

#include <exportguard/export_guard.h>

#include <cutilsplus/MemStream.h>
#include <zellog/zellog.h>

#include <cctype>
#include <cstring>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "base/LogGates.h"
#include "cvbridge/cvbridge.h"
#include "humanseg/imagecodec/JpegMemCodec.h"
#include "humanseg/imagecodec/PictureSize.h"

namespace {

zellog::Gate& kLog = hplog::NullTag();
thread_local int t_status = 0;

// Raised errors carry the 1.x status codes; the entry points catch them.
[[noreturn]] void Raise(int status, const char* func, const char* msg, int line) {
  cvError(status, func, msg, __FILE__, line);
  throw cv::Exception(status, msg, func, __FILE__, line);  // cvError always throws in OpenCV 4
}

// Stores the exception's own code, so an error thrown inside OpenCV's codecs reaches the caller
// with its original status, just like one from Raise.
void Report(const cv::Exception& e) {
  t_status = e.code;
  ZLOGE(kLog, "OpenCV Error: %s (%s) in %s, file %s, line %d", cvErrorStr(e.code), e.err.c_str(),
        e.func.c_str(), e.file.c_str(), e.line);
}

void ReportNoMemory(const char* func) {
  t_status = CV_StsNoMem;
  ZLOGE(kLog, "OpenCV Error: %s (%s) in %s", cvErrorStr(CV_StsNoMem), "out of memory", func);
}

// Takes the text from the last dot on: "x.JPEG" gives ".jpeg", while a null name or one without a
// dot gives an empty string. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string LowerExtension(const char* filename) {
  const char* dot = filename ? std::strrchr(filename, '.') : nullptr;
  std::string ext = dot ? dot : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool IsJpegExtension(const std::string& ext) { return ext == ".jpg" || ext == ".jpeg" || ext == ".jpe"; }

IplImage* LoadFromMem(const char* data, int size, int iscolor) {
  if (!data || size <= 0) Raise(CV_StsNullPtr, "cvLoadImage -- MEM", "no valid mem & size", __LINE__);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  // No decoder runs before the declared size is known and within the budget.
  int width = 0, height = 0;
  if (!humanseg::ReadPictureSize(bytes, static_cast<size_t>(size), &width, &height)) {
    ZLOGE(kLog, "cvLoadImage -- MEM: no picture of a known format and size");
    return nullptr;
  }
  if (!humanseg::WithinPixelBudget(width, height)) {
    ZLOGE(kLog, "cvLoadImage -- MEM: a %d x %d picture is over the budget of %lld pixels", width, height,
          humanseg::kMaxPicturePixels);
    return nullptr;
  }
  if (!humanseg::IsJpegSignature(bytes, static_cast<size_t>(size))) {
    // A one-row matrix header over the caller's bytes, without a copy; the const_cast only
    // satisfies cvMat's signature.
    const CvMat buffer = cvMat(1, size, CV_8UC1, const_cast<char*>(data));
    return cvDecodeImage(&buffer, iscolor);
  }
  FILE* in = cutils_fmemopen(const_cast<char*>(data), static_cast<size_t>(size), "rb");
  if (!in) Raise(CV_StsBackTrace, "cvLoadImage -- MEM", "Inner function failed.", __LINE__);
  IplImage* image = nullptr;
  try {
    image = humanseg::ReadJpeg(in, iscolor);
  } catch (const cv::Exception&) {
    fclose(in);
    // Raise does not return, so the stream has to be closed before it.
    Raise(CV_StsBackTrace, "cvLoadImage -- MEM", "Inner function failed.", __LINE__);
  }
  fclose(in);
  return image;
}

// The JPEG writer takes 8 bits only; deeper images are converted (saturating).
cv::Mat To8Bit(const cv::Mat& source) {
  // An 8-bit source is returned as a second header on the same pixels. Otherwise convertTo clamps
  // without scaling: a 16-bit 300 becomes 255, and 200 stays 200.
  if (source.depth() == CV_8U) return source;
  cv::Mat eight;
  source.convertTo(eight, CV_8U);
  return eight;
}

// A "wb" memory stream keeps the last byte of its buffer for a NUL, which a
// write reaching it puts in place of the data byte; so an encoding fits only
// when it is shorter than the buffer.
bool WriteAll(unsigned char* out, int capacity, const std::vector<uchar>& encoded) {
  FILE* stream = cutils_fmemopen(out, static_cast<size_t>(capacity), "wb");
  if (!stream) return false;
  const bool written = fwrite(encoded.data(), 1, encoded.size(), stream) == encoded.size();
  // The flush pushes out buffered bytes now, so that a stream error shows before the result is
  // decided.
  const bool flushed = fflush(stream) == 0 && !ferror(stream);
  fclose(stream);
  return written && flushed && encoded.size() < static_cast<size_t>(capacity);
}

bool WriteJpegToMem(unsigned char* out, int capacity, const cv::Mat& mat) {
  const cv::Mat eight = To8Bit(mat);
  // This header only points at the pixels of `eight`, which must therefore live until the writer
  // is done.
  IplImage header = cvIplImage(eight);
  FILE* stream = cutils_fmemopen(out, static_cast<size_t>(capacity), "wb");
  if (!stream) return false;
  const bool ok = humanseg::WriteJpeg(stream, &header) && !ferror(stream);
  // The position has to be read while the stream is open. The test for a positive length also
  // turns down ftell's failure value of -1.
  const long length = ftell(stream);
  fclose(stream);
  return ok && length > 0 && length < capacity;
}

// Returns 1 or throws; the 0 a caller sees comes from the entry point after its catch.
int SaveToMem(unsigned char* out, int capacity, const char* filename, const CvArr* image) {
  if (!out || capacity <= 0) Raise(CV_StsNullPtr, "cvSaveImageToMem", "null memory", __LINE__);
  cv::Mat mat;
  try {
    mat = cv::cvarrToMat(image);
  } catch (const cv::Exception&) {
    Raise(CV_StsBackTrace, "cvSaveImageToMem", "Inner function failed.", __LINE__);
  }
  if (CV_IS_IMAGE(image) && static_cast<const IplImage*>(image)->origin == IPL_ORIGIN_BL) {
    // `mat` still shares the caller's pixels, so the flip goes to a separate matrix and leaves the
    // caller's image as it was.
    cv::Mat flipped;
    cv::flip(mat, flipped, 0);
    mat = flipped;
  }
  const int channels = mat.channels();
  if (channels != 1 && channels != 3 && channels != 4) Raise(CV_BadNumChannels, "cvSaveImageToMem", "", __LINE__);

  const std::string ext = LowerExtension(filename);
  bool written = false;
  if (IsJpegExtension(ext)) {
    written = WriteJpegToMem(out, capacity, mat);
  } else {
    if (ext.empty() || !cv::haveImageWriter(ext))
      Raise(CV_StsError, "cvSaveImageToMem", "could not find a filter for the specified extension", __LINE__);
    std::vector<uchar> encoded;
    written = cv::imencode(ext, mat, encoded) && WriteAll(out, capacity, encoded);
  }
  if (!written) Raise(CV_StsError, "cvSaveImageToMem", "could not save the image", __LINE__);
  return 1;
}

}  // namespace

extern "C" IplImage* cvLoadImageFromMem(const char* data, int size, int iscolor) try {
  t_status = 0;
  try {
    // Pictures that cannot be read come back as null without an exception, so the status stays 0
    // for them.
    return LoadFromMem(data, size, iscolor);
  } catch (const cv::Exception& e) {
    Report(e);
  } catch (const std::bad_alloc&) {
    ReportNoMemory("cvLoadImage -- MEM");
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

extern "C" int cvSaveImageToMem(unsigned char* out, int capacity, const char* filename, const CvArr* image) try {
  t_status = 0;
  try {
    return SaveToMem(out, capacity, filename, image);
  } catch (const cv::Exception& e) {
    Report(e);
  } catch (const std::bad_alloc&) {
    ReportNoMemory("cvSaveImageToMem");
  }
  return 0;
} EXPORT_GUARD(0)

extern "C" int cvMemCodecErrStatus(void) { return t_status; }
