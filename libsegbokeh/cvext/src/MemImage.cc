/*
 * Decodes an image from memory and encodes one into a caller's buffer, behind two C functions.
 * Both get a format handler from ImageFilters, then drive it in order: the loader reads the
 * header, makes an image to fit and reads the pixels, while the saver brings the pixels into a
 * form the writer takes. Errors are raised as exceptions and end at the C functions, which log
 * them and return null or 0.
 */
#include "cvext/MemImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs/legacy/constants_c.h>

#include <memory>
#include <new>

#include "ErrorReport.h"
#include "cvext/GrFmt.h"
#include <ownedimage/OwnedImage.h>
#include "exportguard/export_guard.h"

namespace cvext {
namespace {

constexpr char kLoadFunction[] = "cvLoadImage -- MEM";
constexpr char kSaveFunction[] = "cvSaveImageToMem";
constexpr int kInnerFailed = -1;  // OpenCV 1.x's status of a failed inner call

struct ImageRelease {
  void operator()(IplImage* image) const { cvReleaseImage(&image); }
};
using ImagePtr = std::unique_ptr<IplImage, ImageRelease>;

// A floating-point source becomes 8-bit only when 8 bits are asked for. Integer depths round up to
// the next size: 12 bits give a 16-bit image.
int ImageDepth(const GrFmtReader& reader, int bitDepth) {
  if (reader.IsFloat()) return bitDepth == 8 ? IPL_DEPTH_8U : IPL_DEPTH_32F;
  return bitDepth <= 8 ? IPL_DEPTH_8U : bitDepth <= 16 ? IPL_DEPTH_16U : IPL_DEPTH_32S;
}

// Raises instead of returning null, so LoadFromMem can use the image unchecked.
IplImage* CreateImage(int width, int height, int depth, int channels) {
  IplImage* image = ownedimage::TryCreateImage(cvSize(width, height), depth, channels);
  if (!image) CVEXT_RAISE(kInnerFailed, kLoadFunction, "Inner function failed.");
  return image;
}

IplImage* LoadFromMem(const void* buffer, int size, int flags) {
  if (!buffer || size <= 0) CVEXT_RAISE(CV_StsNullPtr, kLoadFunction, "no valid mem & size");
  const std::unique_ptr<GrFmtReader> reader(
      ImageFilters().FindReader(static_cast<const unsigned char*>(buffer), size));
  // Data that no reader recognises, or whose header is refused, gives null without raising an
  // error.
  if (!reader || !reader->ReadHeader()) return nullptr;

  bool colour = reader->IsColor();
  int bitDepth = 8;
  // CV_LOAD_IMAGE_UNCHANGED is -1, with all flag bits set, so it must be kept from the bit tests.
  // It keeps the source's colour but still loads 8 bits.
  if (flags != CV_LOAD_IMAGE_UNCHANGED) {
    colour = (flags & CV_LOAD_IMAGE_COLOR) || ((flags & CV_LOAD_IMAGE_ANYCOLOR) && reader->IsColor());
    if (flags & CV_LOAD_IMAGE_ANYDEPTH) {
      reader->UseNativeDepth(true);
      bitDepth = reader->GetDepth();
    }
  }
  // The channel count and the colour argument of ReadData must agree, or the decoded rows would
  // not fit the image's rows. ImagePtr frees the image if reading fails.
  ImagePtr image(CreateImage(reader->GetWidth(), reader->GetHeight(), ImageDepth(*reader, bitDepth), colour ? 3 : 1));
  if (!reader->ReadData(reinterpret_cast<unsigned char*>(image->imageData), image->widthStep, colour)) return nullptr;
  return image.release();
}

// 8 bits by OpenCV 1.x's image conversion: 16- and 32-bit integers keep their
// high byte, floating point runs 0..1, signed types are shifted to mid-grey.
cv::Mat To8Bit(const cv::Mat& source) {
  // The comparisons rely on OpenCV numbering integer depths below floating-point ones. Unsigned
  // 16-bit 32768 becomes 128, signed 16-bit -32768 becomes 0 and floating-point 1.0 becomes 255;
  // convertTo clamps what falls outside 0 to 255.
  const int depth = source.depth();
  const double scale = depth <= CV_8S ? 1.0 : depth <= CV_32S ? 1.0 / 256 : 255.0;
  const double shift = depth == CV_8S || depth == CV_16S ? 128.0 : 0.0;
  cv::Mat eight;
  source.convertTo(eight, CV_8U, scale, shift);
  return eight;
}

int SaveToMem(void* buffer, int size, const char* extension, const CvArr* image) {
  if (!buffer || size <= 0) CVEXT_RAISE(CV_StsNullPtr, kSaveFunction, "null memory");
  cv::Mat pixels;
  // A failed conversion leaves pixels empty, so it is reported by the same check as an empty
  // image.
  try {
    pixels = cv::cvarrToMat(image);
  } catch (const cv::Exception&) {
  }
  if (pixels.empty()) CVEXT_RAISE(kInnerFailed, kSaveFunction, "Inner function failed.");
  const int channels = pixels.channels();
  if (channels != 1 && channels != 3 && channels != 4) CVEXT_RAISE(CV_BadNumChannels, kSaveFunction, "");

  const std::unique_ptr<GrFmtWriter> writer(
      ImageFilters().FindWriter(static_cast<unsigned char*>(buffer), size, extension));
  if (!writer) CVEXT_RAISE(CV_StsError, kSaveFunction, "could not find a filter for the specified extension");

  try {
    // A bottom-left origin means the lowest row is stored first. The flip goes to a new matrix
    // because pixels shares the caller's data.
    if (CV_IS_IMAGE(image) && static_cast<const IplImage*>(image)->origin == IPL_ORIGIN_BL) {
      cv::Mat upright;
      cv::flip(pixels, upright, 0);
      pixels = upright;
    }
    if (!writer->IsFormatSupported(pixels.depth())) pixels = To8Bit(pixels);
  } catch (const cv::Exception&) {
    CVEXT_RAISE(kInnerFailed, kSaveFunction, "Inner function failed.");
  }
  if (!writer->WriteImage(pixels.data, static_cast<int>(pixels.step), pixels.cols, pixels.rows, pixels.depth(),
                          channels))
    CVEXT_RAISE(CV_StsError, kSaveFunction, "could not save the image");
  return 1;
}

}  // namespace
}  // namespace cvext

extern "C" IplImage* cvLoadImageFromMem(const void* buffer, int size, int flags) try {
  // The return sits inside the macro's try block, so the line after it is reached only once an
  // error has been caught and logged.
  CVEXT_CATCH_ALL("cvLoadImage -- MEM", return cvext::LoadFromMem(buffer, size, flags))
  return nullptr;
} EXPORT_GUARD(nullptr)

extern "C" int cvSaveImageToMem(void* buffer, int size, const char* extension, const CvArr* image) try {
  CVEXT_CATCH_ALL("cvSaveImageToMem", return cvext::SaveToMem(buffer, size, extension, image))
  return 0;
} EXPORT_GUARD(0)
