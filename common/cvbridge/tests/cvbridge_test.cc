/*
 * Checks the OpenCV C image calls for loading, saving, encoding and decoding against pictures and
 * JPEG bytes made by jpegfixture. Tests write their files under a scoped root, load them back and
 * compare shape, depth and pixels, either exactly for PNG or within a few levels for JPEG. Bad
 * names, damaged data and DICOM data are expected to give null or 0. Loaded and created images sit
 * in ImageHolder, while CvMat buffers are released by hand.
 */
#include "cvbridge/cvbridge.h"

#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <fstream>
#include <string>
#include <vector>

#include "jpeg_fixture.h"

namespace {

class CvBridgeTest : public ::testing::Test {
 protected:
  // Stores the bytes under the scoped root and returns the full path, ready to be passed to
  // cvLoadImage.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = root_.path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  platform::ScopedRoot root_;
};

// Images made here are released when the test ends.
struct ImageHolder {
  // May be null after a failed load, which cvReleaseImage accepts. The holder owns the image, so
  // copying a holder would release the same image twice.
  IplImage* image;
  explicit ImageHolder(IplImage* i) : image(i) {}
  ~ImageHolder() { cvReleaseImage(&image); }
};

// Passes widthStep as the row step because IplImage rows may be padded, while the fixture's rows
// are not.
int Diff(const jpegfixture::Picture& picture, const IplImage* image) {
  return jpegfixture::MaxAbsDiff(picture, reinterpret_cast<const uint8_t*>(image->imageData), image->width,
                                 image->height, image->nChannels, image->widthStep);
}

TEST_F(CvBridgeTest, LoadsTurboJpegInColourAndGray) {
  const jpegfixture::Picture picture = jpegfixture::Gradient(96, 64, 3);
  const std::vector<uint8_t> jpeg = jpegfixture::Encode(picture, 95);
  const std::string path = Write("photo.jpg", jpeg);

  jpegfixture::Picture reference;
  ASSERT_TRUE(jpegfixture::Decode(jpeg, 3, &reference));
  ImageHolder colour(cvLoadImage(path.c_str(), CV_LOAD_IMAGE_COLOR));
  ASSERT_NE(colour.image, nullptr);
  EXPECT_EQ(colour.image->nChannels, 3);
  EXPECT_EQ(colour.image->depth, IPL_DEPTH_8U);
  // Both sides decode the same bytes, so they may differ by rounding alone. The comparison with
  // the source picture below allows 6 levels, because JPEG itself loses detail.
  EXPECT_LE(Diff(reference, colour.image), 1);
  EXPECT_LE(Diff(picture, colour.image), 6);

  // Decode overwrites shape and pixels, so the colour reference can be reused for the gray one.
  ASSERT_TRUE(jpegfixture::Decode(jpeg, 1, &reference));
  ImageHolder gray(cvLoadImage(path.c_str(), CV_LOAD_IMAGE_GRAYSCALE));
  ASSERT_NE(gray.image, nullptr);
  EXPECT_EQ(gray.image->nChannels, 1);
  EXPECT_LE(Diff(reference, gray.image), 1);
}

TEST_F(CvBridgeTest, IgnoresExifOrientationAsTheOldLoaderDid) {
  const jpegfixture::Picture picture = jpegfixture::Gradient(64, 32, 3);
  // Orientation 6 asks for a quarter turn, so a loader that honoured it would return 32 x 64
  // instead of the stored 64 x 32.
  const std::string path = Write("turned.jpg", jpegfixture::Encode(picture, 95, 6));
  for (int flags : {CV_LOAD_IMAGE_COLOR, CV_LOAD_IMAGE_GRAYSCALE, CV_LOAD_IMAGE_UNCHANGED}) {
    ImageHolder image(cvLoadImage(path.c_str(), flags));
    ASSERT_NE(image.image, nullptr) << flags;
    EXPECT_EQ(image.image->width, 64) << flags;
    EXPECT_EQ(image.image->height, 32) << flags;
  }
}

TEST_F(CvBridgeTest, LoadFailuresGiveNull) {
  EXPECT_EQ(cvLoadImage(nullptr, 1), nullptr);
  EXPECT_EQ(cvLoadImage((root_.path() + "/missing.jpg").c_str(), 1), nullptr);
  EXPECT_EQ(cvLoadImage(Write("garbage.jpg", std::vector<uint8_t>(300, 0x5a)).c_str(), 1), nullptr);
  std::vector<uint8_t> cut = jpegfixture::Encode(jpegfixture::Gradient(64, 64, 3), 90);
  // Twenty bytes still begin like a JPEG but end before the frame header that carries the
  // picture's size, so there is nothing to build an image from.
  cut.resize(20);
  EXPECT_EQ(cvLoadImage(Write("cut.jpg", cut).c_str(), 1), nullptr);
}

// Pixels hold 10 * y + x, so a value tells its own row and column: 21 is row 2, column 1. PNG is
// lossless, so exact values can be expected after the round trip.
TEST_F(CvBridgeTest, SavesLosslessAndHonoursBottomLeftOrigin) {
  ImageHolder image(cvCreateImage(cvSize(5, 3), IPL_DEPTH_8U, 1));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) CV_IMAGE_ELEM(image.image, uchar, y, x) = static_cast<uchar>(10 * y + x);
  const std::string top = root_.path() + "/top.png";
  ASSERT_EQ(cvSaveImage(top.c_str(), image.image, nullptr), 1);
  ImageHolder back(cvLoadImage(top.c_str(), CV_LOAD_IMAGE_UNCHANGED));
  ASSERT_NE(back.image, nullptr);
  EXPECT_EQ(CV_IMAGE_ELEM(back.image, uchar, 0, 4), 4);
  EXPECT_EQ(CV_IMAGE_ELEM(back.image, uchar, 2, 1), 21);

  // Just the origin field changes, the pixels in memory stay as they are. Row 0 now counts as the
  // bottom row, so the saved file starts with row 2: its first row ends in 24 and its last row has
  // 1 in column 1.
  image.image->origin = IPL_ORIGIN_BL;
  const std::string bottom = root_.path() + "/bottom.png";
  ASSERT_EQ(cvSaveImage(bottom.c_str(), image.image, nullptr), 1);
  ImageHolder flipped(cvLoadImage(bottom.c_str(), CV_LOAD_IMAGE_UNCHANGED));
  ASSERT_NE(flipped.image, nullptr);
  EXPECT_EQ(CV_IMAGE_ELEM(flipped.image, uchar, 0, 4), 24);
  EXPECT_EQ(CV_IMAGE_ELEM(flipped.image, uchar, 2, 1), 1);

  // Failures are reported as a 0 result: an extension without an encoder, a null name and a null
  // image.
  EXPECT_EQ(cvSaveImage((root_.path() + "/x.unknownext").c_str(), image.image, nullptr), 0);
  EXPECT_EQ(cvSaveImage(nullptr, image.image, nullptr), 0);
  EXPECT_EQ(cvSaveImage(top.c_str(), nullptr, nullptr), 0);
}

// Loads one 16-bit, four-channel PNG with different flags. CV_LOAD_IMAGE_UNCHANGED is expected to
// drop the fourth channel and reduce to 8 bits; 16 bits survive when CV_LOAD_IMAGE_ANYDEPTH is
// given.
TEST_F(CvBridgeTest, UnchangedMeansColourOrGreyAtEightBits) {
  ImageHolder deep(cvCreateImage(cvSize(4, 3), IPL_DEPTH_16U, 4));
  cvSet(deep.image, cvScalar(1000, 2000, 65535, 300));
  const std::string path = root_.path() + "/deep.png";
  ASSERT_EQ(cvSaveImage(path.c_str(), deep.image, nullptr), 1);

  struct Case {
    int flags;
    int channels;
    int depth;
  };
  const Case cases[] = {
      {CV_LOAD_IMAGE_UNCHANGED, 3, IPL_DEPTH_8U},
      {CV_LOAD_IMAGE_ANYCOLOR, 3, IPL_DEPTH_8U},
      {CV_LOAD_IMAGE_ANYDEPTH | CV_LOAD_IMAGE_ANYCOLOR, 3, IPL_DEPTH_16U},
      {CV_LOAD_IMAGE_GRAYSCALE, 1, IPL_DEPTH_8U},
  };
  for (const Case& c : cases) {
    ImageHolder image(cvLoadImage(path.c_str(), c.flags));
    ASSERT_NE(image.image, nullptr) << c.flags;
    EXPECT_EQ(image.image->nChannels, c.channels) << c.flags;
    EXPECT_EQ(image.image->depth, c.depth) << c.flags;
  }
  ImageHolder kept(cvLoadImage(path.c_str(), CV_LOAD_IMAGE_ANYDEPTH | CV_LOAD_IMAGE_ANYCOLOR));
  // The column index counts single values, not pixels, so index 2 is the third channel of the
  // first pixel, set to 65535 above. A value over 255 shows that the depth was really kept.
  EXPECT_EQ(CV_IMAGE_ELEM(kept.image, unsigned short, 0, 2), 65535);
}

TEST_F(CvBridgeTest, EncodesAndDecodesInMemoryWithParameters) {
  const jpegfixture::Picture picture = jpegfixture::Gradient(48, 40, 3);
  ImageHolder image(cvCreateImage(cvSize(48, 40), IPL_DEPTH_8U, 3));
  // Copied row by row because the image advances by widthStep, which need not equal 48 * 3.
  for (int y = 0; y < 40; ++y)
    std::copy_n(picture.pixels.data() + y * 48 * 3, 48 * 3, image.image->imageData + y * image.image->widthStep);

  // Parameters are pairs of key and value, and the closing 0 marks the end of the list.
  const int low[] = {CV_IMWRITE_JPEG_QUALITY, 10, 0};
  const int high[] = {CV_IMWRITE_JPEG_QUALITY, 98, 0};
  CvMat* small = cvEncodeImage(".jpg", image.image, low);
  CvMat* large = cvEncodeImage(".jpg", image.image, high);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  // The encoded data is a single row of bytes, so cols is its length and can stand for the file
  // size.
  EXPECT_LT(small->cols, large->cols);

  const std::vector<uint8_t> bytes(large->data.ptr, large->data.ptr + large->cols);
  jpegfixture::Picture reference;
  ASSERT_TRUE(jpegfixture::Decode(bytes, 3, &reference));
  // Decoding with the fixture first shows that the encoder kept the picture; the result then
  // serves as the reference for cvDecodeImage.
  EXPECT_LE(jpegfixture::MaxAbsDiff(picture, reference.pixels.data(), 48, 40, 3, 48 * 3), 6);

  ImageHolder decoded(cvDecodeImage(large, CV_LOAD_IMAGE_COLOR));
  ASSERT_NE(decoded.image, nullptr);
  EXPECT_LE(Diff(reference, decoded.image), 1);

  CvMat* wrong = cvCreateMat(2, 2, CV_8UC1);
  EXPECT_EQ(cvDecodeImage(wrong, 1), nullptr);
  EXPECT_EQ(cvDecodeImage(nullptr, 1), nullptr);
  EXPECT_EQ(cvEncodeImage(".nope", image.image, nullptr), nullptr);
  cvReleaseMat(&wrong);
  cvReleaseMat(&small);
  cvReleaseMat(&large);
}

// OpenCV's DICOM reader aborts the process on a malformed file: data that
// would reach it is refused by both loaders, whatever else it looks like.
TEST_F(CvBridgeTest, DicomDataIsRefusedBeforeAnyReader) {
  std::vector<uint8_t> bytes = jpegfixture::Encode(jpegfixture::Gradient(24, 16, 3), 90);
  // The mark goes at offset 128 and takes 4 bytes, so at least 132 are needed; 140 leaves some to
  // spare however short the JPEG is.
  bytes.resize(std::max<size_t>(bytes.size(), 140));
  const std::string tag = "DICM";
  std::copy(tag.begin(), tag.end(), bytes.begin() + 128);
  bytes[2] = 'E';  // not a JPEG either: OpenCV would try every reader
  // The header points into the vector without copying, so bytes must not be resized while buffer
  // is in use.
  CvMat buffer = cvMat(1, static_cast<int>(bytes.size()), CV_8UC1, bytes.data());
  EXPECT_EQ(cvDecodeImage(&buffer, 1), nullptr);
  EXPECT_EQ(cvLoadImage(Write("scan.dcm", bytes).c_str(), 1), nullptr);
  EXPECT_TRUE(cvbridge::IsDicom(bytes.data(), bytes.size()));
  // One byte short of 128 + 4 = 132, so the mark is incomplete and must not be read past the given
  // size.
  EXPECT_FALSE(cvbridge::IsDicom(bytes.data(), 131));
}

}  // namespace
