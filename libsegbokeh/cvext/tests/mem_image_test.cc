// Memory load and save against libjpeg-turbo: JPEGs it made load with the
// flags' channels and its own pixels; saved buffers are the very stream it
// makes at quality 95; every refusal reports OpenCV 1.x's status, function
// and message, and damaged input gives null without a report.
#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>
#include <gtest/gtest.h>

#include "cvext/MemImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgcodecs/legacy/constants_c.h>

#include <fstream>
#include <opencv2/imgproc.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "CmykJpeg.h"
#include "TexturedPhoto.h"
#include "jpeg_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kInnerFailed = -1;  // the status of "Inner function failed."

// Holds copies of the texts, so a report stays readable after the error callback has returned.
struct Report {
  int status;
  std::string function, message;
};

// Collects what reaches OpenCV's error handler while it lives.
class ReportCollector {
 public:
  // The handler and its data pointer are process-wide and are put back in the destructor, so
  // nested collectors must end in reverse order. The collector's own address is registered, so it
  // has to stay where it is.
  ReportCollector() { previous_ = cvRedirectError(Collect, this, &previousData_); }
  ~ReportCollector() { cvRedirectError(previous_, previousData_); }
  const std::vector<Report>& reports() const { return reports_; }

 private:
  static int Collect(int status, const char* function, const char* message, const char*, int, void* self) {
    static_cast<ReportCollector*>(self)->reports_.push_back({status, function, message});
    return 0;
  }
  CvErrorCallback previous_;
  void* previousData_ = nullptr;
  std::vector<Report> reports_;
};

// Releases the image at the end of the scope. A null image is fine, since cvReleaseImage skips it.
// Copying a holder would release the same image twice.
struct ImageHolder {
  IplImage* image;
  ~ImageHolder() { cvReleaseImage(&image); }
};

IplImage* Load(const Bytes& bytes, int flags) {
  return cvLoadImageFromMem(bytes.data(), static_cast<int>(bytes.size()), flags);
}

// The row step is passed along because IplImage rows may be padded beyond width times channels.
int Diff(const jpegfixture::Picture& reference, const IplImage* image) {
  return jpegfixture::MaxAbsDiff(reference, reinterpret_cast<const uint8_t*>(image->imageData), image->width,
                                 image->height, image->nChannels, image->widthStep);
}

// The stream up to and including its end-of-image marker (entropy-coded FF
// bytes are always stuffed, so the first FF D9 ends the stream).
Bytes UpToEoi(const Bytes& out) {
  // Cuts off the filler behind the stream, which would spoil a byte comparison. Without an end
  // marker the result is empty, and Save's callers take that as failure.
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == 0xFF && out[i + 1] == 0xD9) return Bytes(out.begin(), out.begin() + i + 2);
  return {};
}

// Saves into a generous buffer; the encoded stream, or empty on failure.
Bytes Save(const char* extension, const CvArr* image) {
  // Four mebibytes, far more than the test pictures need, so a refusal here is not about space.
  Bytes out(1 << 22, 0xEE);
  if (cvSaveImageToMem(out.data(), static_cast<int>(out.size()), extension, image) != 1) return {};
  return UpToEoi(out);
}

// The luminance quantisation table of a JPEG, read by libjpeg-turbo.
std::vector<int> LumaQuantTable(const Bytes& jpeg) {
  // The standard error manager ends the process on a fatal error, so this is for well-formed
  // streams only. Reading the header is enough, as the tables come before the pixel data.
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  // Copied out before jpeg_destroy_decompress, which frees the table.
  std::vector<int> table(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_decompress(&cinfo);
  return table;
}

// A file that cannot be opened gives an empty vector, which the caller checks for.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Without a colour flag the result is grey: ANYDEPTH alone turns a three-channel file into one
// channel. ANYCOLOR and UNCHANGED keep what is stored, and COLOR turns even a grey file into three
// channels.
TEST(MemImageLoad, FlagsPickTheChannelsOfTurboJpegs) {
  struct Case {
    int flags, fromColour, fromGrey;  // channels of the loaded image
  };
  const Case cases[] = {
      {CV_LOAD_IMAGE_UNCHANGED, 3, 1}, {CV_LOAD_IMAGE_GRAYSCALE, 1, 1}, {CV_LOAD_IMAGE_COLOR, 3, 3},
      {CV_LOAD_IMAGE_ANYDEPTH, 1, 1},  {CV_LOAD_IMAGE_ANYCOLOR, 3, 1},  {CV_LOAD_IMAGE_ANYDEPTH | CV_LOAD_IMAGE_ANYCOLOR, 3, 1},
  };
  for (int stored : {3, 1}) {
    const jpegfixture::Picture picture = jpegfixture::Gradient(64, 40, stored);
    const Bytes jpeg = jpegfixture::Encode(picture, 90);
    for (const Case& c : cases) {
      SCOPED_TRACE("stored " + std::to_string(stored) + " flags " + std::to_string(c.flags));
      ImageHolder loaded{Load(jpeg, c.flags)};
      ASSERT_NE(loaded.image, nullptr);
      const int channels = stored == 3 ? c.fromColour : c.fromGrey;
      EXPECT_EQ(loaded.image->nChannels, channels);
      EXPECT_EQ(loaded.image->depth, IPL_DEPTH_8U);
      jpegfixture::Picture reference;
      // The reference is decoded to the same channel count, so a zero difference covers the
      // decoder's own conversion to grey or colour as well.
      ASSERT_TRUE(jpegfixture::Decode(jpeg, channels, &reference));
      EXPECT_EQ(Diff(reference, loaded.image), 0);
    }
  }
}

TEST(MemImageLoad, PhotoMatchesOpenCvsDecoder) {
  const Bytes photo = ReadFile(std::string(HANDSET_DEFAULT_SOURCE_DIR) + "/HumanEngine/testdata/astronaut_front_640x480.jpg");
  ASSERT_FALSE(photo.empty());
  ImageHolder loaded{Load(photo, CV_LOAD_IMAGE_COLOR)};
  ASSERT_NE(loaded.image, nullptr);
  const cv::Mat reference = cv::imdecode(photo, cv::IMREAD_COLOR);
  // No rounding difference is allowed: both decoders must agree on every pixel.
  EXPECT_EQ(cv::norm(cv::cvarrToMat(loaded.image), reference, cv::NORM_INF), 0);
  cv::imwrite(cvext::testing::OutputPath("segbokeh_mem_loaded_photo.png"), cv::cvarrToMat(loaded.image));
}

TEST(MemImageLoad, AdobeCmykIsConvertedToBgrOrGrey) {
  // With inverted inks a colour is its ink times black over 255; black is 255 here, so red is 200
  // * 255 / 255 = 200. The tolerance of 2 below allows for lossy coding and rounding.
  const uint8_t cmyk[4] = {200, 100, 50, 255};  // stored inverted: R 200, G 100, B 50
  const Bytes jpeg = cvext::testing::SolidCmykJpeg(32, 16, cmyk);
  ImageHolder colour{Load(jpeg, CV_LOAD_IMAGE_UNCHANGED)};
  ASSERT_NE(colour.image, nullptr);
  ASSERT_EQ(colour.image->nChannels, 3);
  const cv::Scalar bgr = cv::mean(cv::cvarrToMat(colour.image));
  EXPECT_NEAR(bgr[0], 50, 2);
  EXPECT_NEAR(bgr[1], 100, 2);
  EXPECT_NEAR(bgr[2], 200, 2);
  ImageHolder grey{Load(jpeg, CV_LOAD_IMAGE_GRAYSCALE)};
  ASSERT_NE(grey.image, nullptr);
  ASSERT_EQ(grey.image->nChannels, 1);
  // The usual luma weights give 59.8 + 58.7 + 5.7 = 124.2.
  EXPECT_NEAR(cv::mean(cv::cvarrToMat(grey.image))[0], 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 2);
}

TEST(MemImageLoad, NullBufferOrNoSizeIsReported) {
  const Bytes jpeg = jpegfixture::Encode(jpegfixture::Gradient(16, 16, 3), 90);
  ReportCollector collector;
  EXPECT_EQ(cvLoadImageFromMem(nullptr, 100, -1), nullptr);
  EXPECT_EQ(cvLoadImageFromMem(jpeg.data(), 0, -1), nullptr);
  EXPECT_EQ(cvLoadImageFromMem(jpeg.data(), -5, -1), nullptr);
  // One report for each of the three calls; a negative size is treated like zero.
  ASSERT_EQ(collector.reports().size(), 3u);
  for (const Report& r : collector.reports()) {
    EXPECT_EQ(r.status, CV_StsNullPtr);
    EXPECT_EQ(r.function, "cvLoadImage -- MEM");
    EXPECT_EQ(r.message, "no valid mem & size");
  }
}

// A photo whose pixels cannot be had: reported as the inner failure, nothing
// of the image left behind (OpenCV's own making lost its header there).
TEST(MemImageLoad, PixelsRefusedAreReportedAndLeaveNothing) {
  // Encoded before the shortage begins, so only the load can run into it.
  const Bytes jpeg = jpegfixture::Encode(jpegfixture::Gradient(400, 300, 3), 90);
  ReportCollector collector;
  {
    // 360000 bytes is the size of the pixel block: rows of 1200 bytes are already a multiple of
    // four and need no padding. The shortage ends with this scope.
    const failalloc::ShortMemory shortMemory(400 * 300 * 3, failalloc::kCAllocator);
    EXPECT_EQ(Load(jpeg, CV_LOAD_IMAGE_COLOR), nullptr);
  }
  // OpenCV reports its own refusal first (CV_StsNoMem), then the load its failure.
  ASSERT_EQ(collector.reports().size(), 2u);
  EXPECT_EQ(collector.reports()[0].status, CV_StsNoMem);
  EXPECT_EQ(collector.reports()[1].status, kInnerFailed);
  EXPECT_EQ(collector.reports()[1].function, "cvLoadImage -- MEM");
  EXPECT_EQ(collector.reports()[1].message, "Inner function failed.");
  // Checks that the image header, allocated before the pixels were refused, has been released as
  // well.
  failalloc::ExpectNothingLeft("cvLoadImageFromMem");
  // The same bytes load once memory is available, so the failure above came from the shortage and
  // not from the JPEG.
  ImageHolder loaded{Load(jpeg, CV_LOAD_IMAGE_COLOR)};
  ASSERT_NE(loaded.image, nullptr) << "with the memory back";
  EXPECT_EQ(loaded.image->width, 400);
}

// Bitmaps have no memory reader; unknown, damaged or cut-short data is no image.
TEST(MemImageLoad, BitmapsGarbageAndCutJpegsGiveNullQuietly) {
  const Bytes jpeg = jpegfixture::Encode(jpegfixture::Gradient(48, 32, 3), 90);
  // A valid bitmap, so the null result comes from the format and not from damage.
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(cv::imencode(".bmp", cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)), bmp));
  Bytes garbage(300);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  Bytes signatureOnly = {0xFF, 0xD8, 0xFF};
  Bytes damagedHeader = jpeg;
  // The signature at the start stays intact, so a JPEG reader is still chosen and the failure
  // happens while it reads the header.
  for (size_t i = 20; i < 60; ++i) damagedHeader[i] = 0xFF;

  std::vector<std::pair<std::string, Bytes>> inputs = {
      {"bmp", bmp}, {"garbage", garbage}, {"signature only", signatureOnly}, {"damaged header", damagedHeader}};
  // Two bytes are too few for the signature. The last cut removes only the end-of-image marker,
  // and even that must give null rather than a partly decoded picture.
  for (size_t cut : {size_t(2), size_t(10), size_t(100), jpeg.size() / 2, jpeg.size() - 2})
    inputs.push_back({"cut at " + std::to_string(cut), Bytes(jpeg.begin(), jpeg.begin() + cut)});

  // Created after the inputs are built, so it sees only reports from the loads.
  ReportCollector collector;
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    for (int flags : {-1, 0, 1}) EXPECT_EQ(Load(bytes, flags), nullptr);
  }
  EXPECT_TRUE(collector.reports().empty());
}

class MemImageSave : public ::testing::Test {
 protected:
  void SetUp() override {
    picture_ = jpegfixture::Gradient(80, 48, 3);
    // The inner Mat only points at picture_'s pixels; the clone gives image_ its own copy.
    image_ = cv::Mat(picture_.height, picture_.width, CV_8UC3, picture_.pixels.data()).clone();
  }
  jpegfixture::Picture picture_;
  cv::Mat image_;
};

TEST_F(MemImageSave, JpegExtensionsWriteLibjpegTurbosQuality95Stream) {
  const Bytes reference = jpegfixture::Encode(picture_, 95);
  IplImage header = cvIplImage(image_);
  for (const char* extension : {".JPG", "x.jpeg", ".jpe", "photo.Jpg"}) {
    SCOPED_TRACE(extension);
    const Bytes saved = Save(extension, &header);
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(saved[0], 0xFF);
    EXPECT_EQ(saved[1], 0xD8);
    EXPECT_EQ(saved[2], 0xFF);
    // Compared apart from the whole stream so that a wrong quality setting shows up as such, not
    // just as differing bytes.
    EXPECT_EQ(LumaQuantTable(saved), LumaQuantTable(reference));
    EXPECT_EQ(saved, reference);
  }
  // Makes sure the table comparison means something: qualities 95 and 90 do give different tables.
  EXPECT_NE(LumaQuantTable(reference), LumaQuantTable(jpegfixture::Encode(picture_, 90)));
}

TEST_F(MemImageSave, SavedPhotoLoadsBack) {
  const cv::Mat photo =
      cv::imread(std::string(HANDSET_DEFAULT_SOURCE_DIR) + "/HumanEngine/testdata/astronaut_front_640x480.jpg");
  ASSERT_FALSE(photo.empty());
  IplImage header = cvIplImage(photo);
  const Bytes saved = Save(".jpg", &header);
  ASSERT_FALSE(saved.empty());
  ImageHolder loaded{Load(saved, CV_LOAD_IMAGE_COLOR)};
  ASSERT_NE(loaded.image, nullptr);
  // JPEG is lossy, so closeness is measured instead of equality; a higher PSNR means a smaller
  // error.
  EXPECT_GT(cv::PSNR(cv::cvarrToMat(loaded.image), photo), 38);
}

// Bottom-left images are saved upright; BGRA drops its alpha; deeper images
// are scaled to 8 bits first. Each saves as its 8-bit, top-left BGR twin.
TEST_F(MemImageSave, OriginAlphaAndDepthAreNormalisedFirst) {
  IplImage topLeft = cvIplImage(image_);
  const Bytes reference = Save(".jpg", &topLeft);
  ASSERT_FALSE(reference.empty());

  cv::Mat mirrored;
  // Flip code 0 swaps top and bottom. Marked as bottom-left, the flipped rows describe the same
  // upright picture again.
  cv::flip(image_, mirrored, 0);
  IplImage bottomLeft = cvIplImage(mirrored);
  bottomLeft.origin = IPL_ORIGIN_BL;
  EXPECT_EQ(Save(".jpg", &bottomLeft), reference);

  cv::Mat bgra;
  cv::cvtColor(image_, bgra, cv::COLOR_BGR2BGRA);
  CvMat bgraMat = cvMat(bgra);
  EXPECT_EQ(Save(".jpg", &bgraMat), reference);

  cv::Mat sixteen;
  // Multiplying by 256 makes 200 into 51200, which divided by 256 is exactly 200 again. Dividing
  // by 257 would give 199 and a different stream.
  image_.convertTo(sixteen, CV_16U, 256);
  CvMat sixteenMat = cvMat(sixteen);
  EXPECT_EQ(Save(".jpg", &sixteenMat), reference);
}

TEST_F(MemImageSave, GreyImagesSaveAsGreyJpegs) {
  cv::Mat grey = cvext::testing::TexturedPhoto({96, 64}, 1);
  CvMat greyMat = cvMat(grey);
  const Bytes saved = Save(".jpg", &greyMat);
  ASSERT_FALSE(saved.empty());
  // Loaded unchanged, so the channel count is that of the stored file and not the effect of a
  // flag.
  ImageHolder loaded{Load(saved, CV_LOAD_IMAGE_UNCHANGED)};
  ASSERT_NE(loaded.image, nullptr);
  EXPECT_EQ(loaded.image->nChannels, 1);
}

TEST_F(MemImageSave, RefusalsReportStatusFunctionAndMessage) {
  // Two channels are neither grey, BGR nor BGRA, so there is no conversion to fall back on.
  cv::Mat twoChannels(16, 16, CV_8UC2, cv::Scalar(1, 2));
  CvMat twoMat = cvMat(twoChannels);
  IplImage header = cvIplImage(image_);
  // 64 KiB is ample for an 80 by 48 picture, so lack of space plays a part only in the case that
  // passes 200 bytes, fewer than a JPEG's tables take up.
  Bytes buffer(1 << 16, 0xEE);
  const int size = static_cast<int>(buffer.size());
  struct Case {
    const char* name;
    void* buffer;
    int size;
    const char* extension;
    const CvArr* image;
    Report expected;
  };
  const Case cases[] = {
      {"null buffer", nullptr, size, ".jpg", &header, {CV_StsNullPtr, "cvSaveImageToMem", "null memory"}},
      {"zero size", buffer.data(), 0, ".jpg", &header, {CV_StsNullPtr, "cvSaveImageToMem", "null memory"}},
      {"null image", buffer.data(), size, ".jpg", nullptr, {kInnerFailed, "cvSaveImageToMem", "Inner function failed."}},
      {"two channels", buffer.data(), size, ".jpg", &twoMat, {CV_BadNumChannels, "cvSaveImageToMem", ""}},
      {"bmp", buffer.data(), size, ".bmp", &header,
       {CV_StsError, "cvSaveImageToMem", "could not find a filter for the specified extension"}},
      {"png", buffer.data(), size, "x.png", &header,
       {CV_StsError, "cvSaveImageToMem", "could not find a filter for the specified extension"}},
      {"no extension", buffer.data(), size, "jpg", &header,
       {CV_StsError, "cvSaveImageToMem", "could not find a filter for the specified extension"}},
      {"too small", buffer.data(), 200, ".jpg", &header, {CV_StsError, "cvSaveImageToMem", "could not save the image"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new collector for each case, so the count below covers this call alone.
    ReportCollector collector;
    EXPECT_EQ(cvSaveImageToMem(c.buffer, c.size, c.extension, c.image), 0);
    // Exactly one report: a refusal must not be followed by a second one from further out. Fatal,
    // because the first element is read next.
    ASSERT_EQ(collector.reports().size(), 1u);
    EXPECT_EQ(collector.reports()[0].status, c.expected.status);
    EXPECT_EQ(collector.reports()[0].function, c.expected.function);
    EXPECT_EQ(collector.reports()[0].message, c.expected.message);
  }
}

// The stream keeps the last byte of the buffer for a NUL: an encoding fits
// when it is shorter than the buffer, and never overruns it.
TEST_F(MemImageSave, EncodingMustBeShorterThanTheBuffer) {
  IplImage header = cvIplImage(image_);
  const Bytes encoded = Save(".jpg", &header);
  ASSERT_FALSE(encoded.empty());
  // The exact length of the encoding. Of the three sizes tried below, only length + 1 leaves room
  // for the extra byte and succeeds.
  const int length = static_cast<int>(encoded.size());
  for (int size : {length - 1, length, length + 1}) {
    SCOPED_TRACE(size);
    // Sixteen guard bytes lie beyond the size that the call is told about.
    Bytes buffer(size + 16, 0xEE);
    const int saved = cvSaveImageToMem(buffer.data(), size, ".jpg", &header);
    EXPECT_EQ(saved, size > length ? 1 : 0);
    if (saved) {
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), encoded);
    }
    // Checked after failed saves too, since an encoding that does not fit is the likeliest to
    // write past the end.
    EXPECT_EQ(Bytes(buffer.begin() + size, buffer.end()), Bytes(16, 0xEE));
  }
}

}  // namespace
