// The memory image codec against libjpeg-turbo: JPEGs it made decode to the
// right size and pixels, encodings decode back, and damaged input or a short
// output buffer give the error results, never a crash or an overrun.
#include "humanseg/imagecodec/MemImageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "humanseg/imagecodec/JpegMemCodec.h"
#include "jpeg_fixture.h"
#include "platform/log_capture.h"

namespace {

// Owns one IplImage and releases it at scope end. A null pointer is fine, since cvReleaseImage
// skips it, so a failed load can be wrapped before it is checked.
struct Image {
  IplImage* p;
  explicit Image(IplImage* image) : p(image) {}
  Image(int w, int h, int depth, int channels) : p(cvCreateImage(cvSize(w, h), depth, channels)) { cvZero(p); }
  ~Image() { cvReleaseImage(&p); }
};

// Copies the picture into an IplImage; channels the picture lacks are filled with 0x5A. A
// 3-channel picture asked for as 4 channels thus gets a fourth channel of 0x5A, which the JPEG
// writer has to ignore.
Image FromPicture(const jpegfixture::Picture& picture, int channels) {
  Image image(picture.width, picture.height, IPL_DEPTH_8U, channels);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < channels; ++c) {
        // Keeps the index inside the picture for an added channel: with c = 3 and three source
        // channels it is 2, though the fill value is then used instead.
        const int source = std::min(c, picture.channels - 1);
        image.p->imageData[y * image.p->widthStep + x * channels + c] = static_cast<char>(
            c < picture.channels ? picture.pixels[(y * picture.width + x) * picture.channels + source] : 0x5A);
      }
  // The clone is returned as a temporary, built directly in the caller's object. Image has no copy
  // constructor of its own, so a copy would share the pointer and both objects would release it.
  return Image(cvCloneImage(image.p));
}

int Diff(const jpegfixture::Picture& reference, const IplImage* image) {
  return jpegfixture::MaxAbsDiff(reference, reinterpret_cast<const uint8_t*>(image->imageData), image->width,
                                 image->height, image->nChannels, image->widthStep);
}

IplImage* Load(const std::vector<uint8_t>& bytes, int iscolor) {
  return cvLoadImageFromMem(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), iscolor);
}

// The encoded bytes up to and including the first end-of-image marker.
std::vector<uint8_t> UpToEoi(const std::vector<uint8_t>& out) {
  // The bound i + 1 < size also covers empty and one-byte buffers. The result includes both marker
  // bytes; without a marker it is empty, which makes the comparisons in the tests fail.
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == 0xFF && out[i + 1] == 0xD9) return std::vector<uint8_t>(out.begin(), out.begin() + i + 2);
  return {};
}

// Length of a PNG: up to the end of its IEND chunk.
size_t PngLength(const std::vector<uint8_t>& out) {
  static const uint8_t kIend[] = {'I', 'E', 'N', 'D'};
  const auto it = std::search(out.begin(), out.end(), std::begin(kIend), std::end(kIend));
  // The match points at the chunk type. IEND carries no data, so 4 type bytes and 4 checksum bytes
  // remain: a match at offset 100 means a length of 108. Zero stands for no match.
  return it == out.end() ? 0 : static_cast<size_t>(it - out.begin()) + 8;
}

TEST(MemImageDecode, TurboJpegsDecodeToTheirSizeAndPixels) {
  for (int channels : {3, 1}) {
    // Neither 77 nor 45 is a multiple of 8, so the right and bottom edges fall in partly filled
    // JPEG blocks.
    const jpegfixture::Picture picture = jpegfixture::Gradient(77, 45, channels);
    const std::vector<uint8_t> jpeg = jpegfixture::Encode(picture, 92);
    jpegfixture::Picture reference;
    ASSERT_TRUE(jpegfixture::Decode(jpeg, channels, &reference));

    Image image(Load(jpeg, channels == 3 ? 1 : 0));
    ASSERT_NE(image.p, nullptr) << channels;
    EXPECT_EQ(image.p->width, 77);
    EXPECT_EQ(image.p->height, 45);
    EXPECT_EQ(image.p->depth, IPL_DEPTH_8U);
    EXPECT_EQ(image.p->nChannels, channels);
    // Against the fixture's decode of the same bytes the pixels may differ by 1 at most; against
    // the original picture the limit is wider, because the quality-92 encoding itself loses
    // detail.
    EXPECT_LE(Diff(reference, image.p), 1) << channels;
    EXPECT_LE(Diff(picture, image.p), 8) << channels;
    EXPECT_EQ(cvMemCodecErrStatus(), 0);
  }
}

TEST(MemImageDecode, LoadFlagsChooseTheChannels) {
  const std::vector<uint8_t> colour = jpegfixture::Encode(jpegfixture::Gradient(16, 16, 3), 90);
  const std::vector<uint8_t> grey = jpegfixture::Encode(jpegfixture::Gradient(16, 16, 1), 90);
  struct Case {
    int iscolor;
    int colourChannels;
    int greyChannels;
  };
  // Each row holds the flags, then the channels expected from colour and from grey data. Flag 2
  // has neither bit 1 nor bit 4, so both come out grey; 3 has bit 1, so both come out colour; 6
  // has bit 4, so the channels follow the data, as with -1.
  const Case cases[] = {{-1, 3, 1}, {0, 1, 1}, {1, 3, 3}, {2, 1, 1}, {3, 3, 3}, {4, 3, 1}, {6, 3, 1}};
  for (const Case& c : cases) {
    Image a(Load(colour, c.iscolor)), b(Load(grey, c.iscolor));
    ASSERT_NE(a.p, nullptr);
    ASSERT_NE(b.p, nullptr);
    EXPECT_EQ(a.p->nChannels, c.colourChannels) << c.iscolor;
    EXPECT_EQ(b.p->nChannels, c.greyChannels) << c.iscolor;
    // Holds for the flags with bit 2 as well, since the JPEG reader creates 8-bit images whatever
    // the flags say.
    EXPECT_EQ(a.p->depth, IPL_DEPTH_8U);
  }
}

TEST(MemImageDecode, DamagedInputGivesNullNeverACrash) {
  const std::vector<uint8_t> jpeg = jpegfixture::Encode(jpegfixture::Gradient(64, 48, 3), 90);
  platform::LogCapture logs;

  // A valid pointer with size 0 is a bad argument and sets a status, unlike the unreadable data
  // further down, which gives null with status 0.
  EXPECT_EQ(cvLoadImageFromMem(reinterpret_cast<const char*>(jpeg.data()), 0, 1), nullptr);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsNullPtr);
  EXPECT_TRUE(logs.Contains("no valid mem & size"));
  EXPECT_EQ(cvLoadImageFromMem(nullptr, 100, 1), nullptr);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsNullPtr);

  // 0x42 is 'B', so the data starts with "BB" and misses the BMP signature "BM" by one byte; no
  // other signature matches either.
  EXPECT_EQ(Load(std::vector<uint8_t>(500, 0x42), 1), nullptr);
  EXPECT_EQ(cvMemCodecErrStatus(), 0) << "no reader is not an error";

  // Cut inside the header, at the start of the scan and in the middle of the data.
  for (size_t cut : {size_t(3), size_t(40), jpeg.size() / 2, jpeg.size() - 2}) {
    // The cut at 3 leaves just the signature, so the size read already fails. The last cut drops
    // only the two-byte end marker: the header is read, and the load fails in ReadJpeg when the
    // stream ends early.
    std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + cut);
    EXPECT_EQ(Load(truncated, 1), nullptr) << cut;
    EXPECT_EQ(cvMemCodecErrStatus(), 0) << cut;
  }
  // A JPEG start followed by noise.
  std::vector<uint8_t> noise = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
  // The cast wraps modulo 256, giving the same noise on each run: i = 3 yields 304, stored as 48.
  for (int i = 0; i < 300; ++i) noise.push_back(static_cast<uint8_t>(i * 97 + 13));
  EXPECT_EQ(Load(noise, 1), nullptr);
}

TEST(JpegHeaderSize, ReadsTheAnnouncedSizeOrRefuses) {
  // 2600 needs both bytes of the header's 16-bit field, and the very different height would expose
  // swapped outputs.
  const std::vector<uint8_t> jpeg = jpegfixture::Encode(jpegfixture::Gradient(2600, 4, 3), 90);
  int width = -1, height = -1;
  ASSERT_TRUE(humanseg::ReadJpegSize(jpeg.data(), jpeg.size(), &width, &height));
  EXPECT_EQ(width, 2600);
  EXPECT_EQ(height, 4);
  // Cut inside the header, and not a JPEG at all: refused, the outputs untouched.
  const std::vector<uint8_t> not_jpeg(500, 0x42);
  // The two inputs fail at different points: the cut one passes the signature check and fails in
  // the header read, the other fails the signature check.
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40), not_jpeg}) {
    width = height = -1;
    EXPECT_FALSE(humanseg::ReadJpegSize(bad.data(), bad.size(), &width, &height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
  }
}

TEST(MemImageDecode, OtherFormatsGoToOpenCvsReaders) {
  Image original(5, 4, IPL_DEPTH_8U, 1);
  // Values run up to 19 * 9 = 171, past the range of a signed char, hence the cast back to uint8_t
  // when they are compared. Pixels are addressed through widthStep because rows of 5 bytes are
  // padded.
  for (int i = 0; i < 20; ++i) original.p->imageData[(i / 5) * original.p->widthStep + i % 5] = static_cast<char>(i * 9);
  std::vector<uint8_t> png(4096);
  ASSERT_EQ(cvSaveImageToMem(png.data(), static_cast<int>(png.size()), "mask.png", original.p), 1);
  // The whole 4096-byte buffer is loaded, including the bytes behind the PNG. PNG is lossless, so
  // the values must match exactly.
  Image back(Load(png, -1));
  ASSERT_NE(back.p, nullptr);
  EXPECT_EQ(back.p->nChannels, 1);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(static_cast<uint8_t>(back.p->imageData[(i / 5) * back.p->widthStep + i % 5]), i * 9);
}

TEST(MemImageEncode, JpegAtQuality95EndingWithItsMarker) {
  const jpegfixture::Picture picture = jpegfixture::Gradient(64, 40, 3);
  const std::vector<uint8_t> reference = jpegfixture::Encode(picture, 95);
  for (int channels : {3, 4}) {
    Image image = FromPicture(picture, channels);
    // The fill value cannot form an end marker, so UpToEoi can only find one that the encoder
    // wrote.
    std::vector<uint8_t> out(64 * 40 * 3, 0xEE);
    ASSERT_EQ(cvSaveImageToMem(out.data(), static_cast<int>(out.size()), "front.jpg", image.p), 1) << channels;
    // Both channel counts must give the very same bytes, which shows that the fourth channel has
    // no influence on the encoding.
    EXPECT_EQ(UpToEoi(out), reference) << channels << " channels: libjpeg-turbo's quality-95 encoding, BGR order";

    Image back(Load(UpToEoi(out), 1));
    ASSERT_NE(back.p, nullptr);
    EXPECT_EQ(back.p->width, 64);
    EXPECT_EQ(back.p->height, 40);
    EXPECT_EQ(back.p->nChannels, 3);
    EXPECT_LE(Diff(picture, back.p), 6);
  }
}

TEST(MemImageEncode, GreyDeepAndBottomUpImages) {
  const jpegfixture::Picture grey = jpegfixture::Gradient(32, 24, 1);
  Image eight = FromPicture(grey, 1);
  Image deep(32, 24, IPL_DEPTH_16U, 1);
  // cvConvert copies the values without scaling, so the 16-bit image still holds 0 to 255 and the
  // conversion back to 8 bits in the save loses nothing.
  cvConvert(eight.p, deep.p);
  std::vector<uint8_t> out(8192);
  // The upper-case extension must still select the JPEG writer.
  ASSERT_EQ(cvSaveImageToMem(out.data(), static_cast<int>(out.size()), "x.JPEG", deep.p), 1);
  jpegfixture::Picture decoded;
  ASSERT_TRUE(jpegfixture::Decode(UpToEoi(out), 1, &decoded));
  EXPECT_LE(jpegfixture::MaxAbsDiff(grey, decoded.pixels.data(), 32, 24, 1, 32), 4);

  // Only the origin flag changes, not the pixels in memory; the save has to turn the rows over.
  eight.p->origin = IPL_ORIGIN_BL;
  ASSERT_EQ(cvSaveImageToMem(out.data(), static_cast<int>(out.size()), "x.jpg", eight.p), 1);
  // The buffer still holds bytes of the earlier encoding behind the new one; UpToEoi stops at the
  // first marker and so leaves them out.
  ASSERT_TRUE(jpegfixture::Decode(UpToEoi(out), 1, &decoded));
  // Row 0 of the file is the last row in memory.
  EXPECT_NEAR(decoded.pixels[0], grey.pixels[23 * 32], 4);
  EXPECT_NEAR(decoded.pixels[23 * 32], grey.pixels[0], 4);
}

// An array the image library cannot read as a matrix is the inner failure,
// status -1, with its own text.
TEST(MemImageEncode, UnreadableArrayIsTheInnerFailure) {
  std::vector<uint8_t> out(20000);
  CvMat unreadable{};  // no matrix, image or n-dimensional header
  platform::LogCapture logs;
  // The zeroed header makes cvarrToMat throw, and SaveToMem replaces that exception with its own
  // status and text.
  EXPECT_EQ(cvSaveImageToMem(out.data(), 20000, "a.jpg", &unreadable), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), -1);
  EXPECT_TRUE(logs.Contains("Inner function failed."));
}

TEST(MemImageEncode, ErrorsAndShortBuffers) {
  Image image = FromPicture(jpegfixture::Gradient(64, 64, 3), 3);
  std::vector<uint8_t> out(20000);
  platform::LogCapture logs;

  Image twoChannels(8, 8, IPL_DEPTH_8U, 2);
  // The channel count is checked before the extension, so the .jpg name does not matter here.
  EXPECT_EQ(cvSaveImageToMem(out.data(), 20000, "a.jpg", twoChannels.p), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_BadNumChannels);
  EXPECT_EQ(cvSaveImageToMem(out.data(), 20000, "a.nope", image.p), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsError);
  EXPECT_TRUE(logs.Contains("could not find a filter for the specified extension"));
  // Without a dot the extension is empty, which is refused with the same status as an unknown one.
  EXPECT_EQ(cvSaveImageToMem(out.data(), 20000, "noextension", image.p), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsError);
  EXPECT_EQ(cvSaveImageToMem(nullptr, 20000, "a.jpg", image.p), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsNullPtr);
  EXPECT_EQ(cvSaveImageToMem(out.data(), 0, "a.jpg", image.p), 0);
  EXPECT_EQ(cvMemCodecErrStatus(), CV_StsNullPtr);

  // An encoding that does not fit fails and writes nothing past the buffer;
  // the buffer's last byte is the memory stream's NUL, never data.
  for (const char* name : {"a.jpg", "a.png"}) {
    std::vector<uint8_t> big(200000);
    ASSERT_EQ(cvSaveImageToMem(big.data(), 200000, name, image.p), 1) << name;
    // The roomy buffer gives the reference bytes, and the end of the format's own data gives their
    // exact length.
    const int length = static_cast<int>(std::string(name) == "a.jpg" ? UpToEoi(big).size() : PngLength(big));
    // Even a capacity equal to the length must fail, because the stream keeps one byte for its
    // NUL: an encoding of 900 bytes needs 901.
    for (int capacity : {1, 100, length - 1, length}) {
      // The 64 extra bytes lie beyond the capacity passed to the call; a changed 0xEE there would
      // mean a write past the end.
      std::vector<uint8_t> guarded(capacity + 64, 0xEE);
      EXPECT_EQ(cvSaveImageToMem(guarded.data(), capacity, name, image.p), 0) << name << " " << capacity;
      EXPECT_EQ(cvMemCodecErrStatus(), CV_StsError);
      EXPECT_TRUE(std::all_of(guarded.begin() + capacity, guarded.end(), [](uint8_t b) { return b == 0xEE; }));
    }
    std::vector<uint8_t> fits(length + 1);
    EXPECT_EQ(cvSaveImageToMem(fits.data(), length + 1, name, image.p), 1) << name;
    EXPECT_EQ(cvMemCodecErrStatus(), 0);
    // Only the first `length` bytes are compared, since the byte after them is not part of the
    // encoding.
    EXPECT_TRUE(std::equal(fits.begin(), fits.begin() + length, big.begin())) << name;
  }
  EXPECT_TRUE(logs.Contains("could not save the image"));
}

}  // namespace
