// The pixel budget of the memory decode: each format's declared size is read
// from its header, a picture over the budget is refused before any decoder
// asks for its pixels, and formats whose size is not known from the header
// are refused.
#include "humanseg/imagecodec/PictureSize.h"

#include <bytes/bytes.h>
#include <failalloc/failalloc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "humanseg/imagecodec/MemImageCodec.h"
#include "jpeg_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of 9000 x 8000: 72 megapixels, over the budget of 64 and far
// under OpenCV's own limit, so that only the budget stops it.
constexpr int kWide = 9000;
constexpr int kTall = 8000;
// Far below the 216 MB of its colour pixels, far above any header's needs.
constexpr size_t kLargeBlock = 16u << 20;

IplImage* Load(const Bytes& data, int iscolor = 1) {
  return cvLoadImageFromMem(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), iscolor);
}

// CRC-32 of PNG chunks (polynomial 0xEDB88320), bit by bit.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Text(bytes::Writer* w, const std::string& s) { w->bytes(s.data(), s.size()); }

// A chunk of a PNG: length, type, data and the CRC of type and data.
void PngChunk(bytes::Writer* w, const char* type, const Bytes& data) {
  w->u32be(static_cast<uint32_t>(data.size()));
  const size_t start = w->size();
  Text(w, type);
  w->bytes(data.data(), data.size());
  w->u32be(Crc32(w->data().data() + start, w->size() - start));
}

// Signature, header and the start of the image data: what a reader takes in
// before it makes room for the pixels.
Bytes Png(uint32_t width, uint32_t height) {
  bytes::Writer header;
  header.u32be(width);
  header.u32be(height);
  for (uint8_t b : {8, 2, 0, 0, 0}) header.u8(b);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  bytes::Writer w;
  Text(&w, "\x89PNG\r\n\x1a\n");
  PngChunk(&w, "IHDR", header.data());
  PngChunk(&w, "IDAT", Bytes{0x78, 0x9c, 0x03, 0x00});
  return w.data();
}

// File header and a 40-byte info header, 24 bits, no compression.
Bytes Bmp(int32_t width, int32_t height) {
  bytes::Writer w;
  Text(&w, "BM");
  w.u32le(54 + 64);
  w.u32le(0);
  w.u32le(54);
  w.u32le(40);
  w.i32le(width);
  w.i32le(height);
  w.u16le(1);
  w.u16le(24);
  w.zeros(24);
  w.zeros(64);
  return w.data();
}

// File header and the 12-byte core header of 16-bit sizes.
Bytes BmpCore(uint16_t width, uint16_t height) {
  bytes::Writer w;
  Text(&w, "BM");
  w.u32le(26 + 64);
  w.u32le(0);
  w.u32le(26);
  w.u32le(12);
  w.u16le(width);
  w.u16le(height);
  w.u16le(1);
  w.u16le(24);
  w.zeros(64);
  return w.data();
}

// 24-bit standard Sun raster without a colour map.
Bytes SunRaster(uint32_t width, uint32_t height) {
  bytes::Writer w;
  w.u32be(0x59a66a95);
  w.u32be(width);
  w.u32be(height);
  w.u32be(24);
  w.u32be(0);
  w.u32be(1);
  w.u32be(0);
  w.u32be(0);
  w.zeros(64);
  return w.data();
}

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Chunk {
  const char* fourcc;
  Bytes payload;
};

Bytes Riff(const std::vector<Chunk>& chunks) {
  bytes::Writer body;
  for (const Chunk& c : chunks) {
    Text(&body, c.fourcc);
    body.u32le(static_cast<uint32_t>(c.payload.size()));
    body.bytes(c.payload.data(), c.payload.size());
  }
  bytes::Writer w;
  Text(&w, "RIFF");
  w.u32le(static_cast<uint32_t>(4 + body.size()));
  Text(&w, "WEBP");
  w.bytes(body.data().data(), body.size());
  return w.data();
}

Bytes LosslessHeader(uint32_t width, uint32_t height) {
  bytes::Writer w;
  w.u8(0x2f);
  w.u32le((width - 1) | (height - 1) << 14);
  w.zeros(64);
  return w.data();
}

Bytes WebpLossless(uint32_t width, uint32_t height) { return Riff({{"VP8L", LosslessHeader(width, height)}}); }

Bytes WebpLossy(uint16_t width, uint16_t height) {
  bytes::Writer w;
  for (uint8_t b : {0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a}) w.u8(b);  // key frame tag, start code
  w.u16le(width);
  w.u16le(height);
  w.zeros(64);
  return Riff({{"VP8 ", w.data()}});
}

// The extended header's canvas, then the picture's own stream.
Bytes WebpExtended(uint32_t width, uint32_t height) {
  bytes::Writer w;
  w.u32le(0);
  for (uint32_t v : {width - 1, height - 1})
    for (int k = 0; k < 3; ++k) w.u8(static_cast<uint8_t>(v >> (8 * k)));
  return Riff({{"VP8X", w.data()}, {"VP8L", LosslessHeader(width, height)}});
}

// A small JPEG of libjpeg-turbo's with the size in its frame header changed.
Bytes JpegDeclaring(uint16_t width, uint16_t height) {
  Bytes jpeg = jpegfixture::Encode(jpegfixture::Gradient(16, 16, 3), 90);
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  ADD_FAILURE() << "no baseline frame header";
  return {};
}

struct Declared {
  const char* name;
  Bytes data;
  int width;
  int height;
};

// Headers written by hand, each declaring the size it names.
std::vector<Declared> HandWritten(int width, int height) {
  const std::string pnm = std::to_string(width) + " " + std::to_string(height);
  return {
      {"jpeg", JpegDeclaring(static_cast<uint16_t>(width), static_cast<uint16_t>(height)), width, height},
      {"png", Png(width, height), width, height},
      {"bmp bottom-up", Bmp(width, height), width, height},
      {"bmp top-down", Bmp(width, -height), width, height},
      {"bmp core header", BmpCore(static_cast<uint16_t>(width), static_cast<uint16_t>(height)), width, height},
      {"sun raster", SunRaster(width, height), width, height},
      {"ppm", FromText("P6\n" + pnm + "\n255\n" + std::string(64, '\0')), width, height},
      {"pgm with comments", FromText("P5 # made by hand\r" + std::to_string(width) + "\t#\n" +
                                     std::to_string(height) + " 255\n" + std::string(64, '\0')),
       width, height},
      {"pbm", FromText("P4\n" + pnm + "\n" + std::string(64, '\0')), width, height},
      {"webp lossless", WebpLossless(width, height), width, height},
      {"webp lossy", WebpLossy(static_cast<uint16_t>(width), static_cast<uint16_t>(height)), width, height},
      {"webp extended", WebpExtended(width, height), width, height},
  };
}

TEST(PictureSize, ReadsTheSizeEveryKnownHeaderDeclares) {
  for (const Declared& d : HandWritten(kWide, kTall)) {
    int width = -1, height = -1;
    ASSERT_TRUE(humanseg::ReadPictureSize(d.data.data(), d.data.size(), &width, &height)) << d.name;
    EXPECT_EQ(width, kWide) << d.name;
    EXPECT_EQ(height, kTall) << d.name;
  }
}

// The library's own writers: every format they make that the budget knows
// reads back at the size written.
TEST(PictureSize, ReadsTheSizeOfOpenCvsEncodings) {
  cv::Mat colour(23, 37, CV_8UC3), grey(23, 37, CV_8UC1);
  cv::randu(colour, 0, 255);
  cv::randu(grey, 0, 255);
  struct Encoding {
    const char* ext;
    const cv::Mat* picture;
    std::vector<int> params;
  };
  const Encoding encodings[] = {{".png", &colour, {}},
                                {".bmp", &colour, {}},
                                {".ras", &colour, {}},
                                {".ppm", &colour, {}},
                                {".pgm", &grey, {}},
                                {".pbm", &grey, {}},
                                {".ppm", &colour, {cv::IMWRITE_PXM_BINARY, 0}},
                                {".webp", &colour, {cv::IMWRITE_WEBP_QUALITY, 80}},
                                {".webp", &colour, {cv::IMWRITE_WEBP_QUALITY, 101}}};
  for (const Encoding& e : encodings) {
    ASSERT_TRUE(cv::haveImageWriter(e.ext)) << e.ext;
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(cv::imencode(e.ext, *e.picture, encoded, e.params)) << e.ext;
    int width = -1, height = -1;
    ASSERT_TRUE(humanseg::ReadPictureSize(encoded.data(), encoded.size(), &width, &height)) << e.ext;
    EXPECT_EQ(width, 37) << e.ext;
    EXPECT_EQ(height, 23) << e.ext;
    IplImage* image = Load(encoded);
    ASSERT_NE(image, nullptr) << e.ext;
    EXPECT_EQ(image->width, 37) << e.ext;
    EXPECT_EQ(image->height, 23) << e.ext;
    cvReleaseImage(&image);
  }
}

TEST(PictureSize, CutOrImpossibleHeadersGiveNoSize) {
  std::vector<Bytes> refused = {Bytes(500, 0x42), Png(0, 10), Png(10, 0x80000000u), Bmp(0, 10),
                                Bmp(10, INT32_MIN), BmpCore(10, 0), SunRaster(0x80000000u, 1),
                                FromText("P6\n12 x\n255\n"), FromText("P6\n99999999999 2\n255\n"),
                                FromText("P6 12"), FromText("P9\n12 12\n255\n")};
  for (const Declared& d : HandWritten(640, 480)) {
    for (size_t cut : {size_t(2), size_t(9)})
      if (cut < d.data.size()) refused.emplace_back(d.data.begin(), d.data.begin() + static_cast<long>(cut));
  }
  // A BMP info header of a size the reader does not know.
  Bytes bmp = Bmp(10, 10);
  bmp[14] = 20;
  refused.push_back(bmp);
  // Any picture carrying the medical-image marker at 128.
  Bytes marked = Png(10, 10);
  marked.resize(200);
  std::copy_n("DICM", 4, marked.begin() + 128);
  refused.push_back(marked);
  for (size_t i = 0; i < refused.size(); ++i) {
    int width = -1, height = -1;
    EXPECT_FALSE(humanseg::ReadPictureSize(refused[i].data(), refused[i].size(), &width, &height)) << i;
    EXPECT_EQ(width, -1) << i;
    EXPECT_EQ(height, -1) << i;
  }
}

// The budget is the picture's pixels whatever the format; over it no block
// of the size of its pixels is ever asked for.
TEST(MemImageDecode, PicturesOverTheBudgetAreRefusedBeforeAnyDecoderAllocates) {
  ASSERT_GT(static_cast<long long>(kWide) * kTall, humanseg::kMaxPicturePixels);
  for (const Declared& d : HandWritten(kWide, kTall)) {
    for (int iscolor : {-1, 0, 1}) {
      const long refused = failalloc::RefusedCount();
      {
        failalloc::ShortMemory shortOfMemory(kLargeBlock, failalloc::kEveryAllocator);
        EXPECT_EQ(Load(d.data, iscolor), nullptr) << d.name;
      }
      EXPECT_EQ(failalloc::RefusedCount() - refused, 0) << d.name << ": a block for the pixels was asked for";
      EXPECT_EQ(cvMemCodecErrStatus(), 0) << d.name;
    }
  }
  // Within the budget each of these headers goes on to its decoder, which
  // asks for the room of its pixels (18 MB in colour) before it finds them
  // missing: the headers are whole enough to be believed.
  for (const Declared& d : HandWritten(3000, 2000)) {
    const long refused = failalloc::RefusedCount();
    {
      failalloc::ShortMemory shortOfMemory(kLargeBlock, failalloc::kEveryAllocator);
      EXPECT_EQ(Load(d.data, 1), nullptr) << d.name;
    }
    EXPECT_GT(failalloc::RefusedCount() - refused, 0) << d.name;
  }
}

TEST(MemImageDecode, FormatsWithoutAKnownSizeAreRefused) {
  cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(40, 80, 120));
  cv::Mat real(64, 48, CV_32FC3, cv::Scalar(0.25, 0.5, 0.75));
  struct Encoding {
    const char* ext;
    const cv::Mat* mat;
  };
  int tried = 0;
  for (const Encoding& e : {Encoding{".tiff", &picture}, Encoding{".jp2", &picture}, Encoding{".exr", &real},
                            Encoding{".pam", &picture}, Encoding{".pfm", &real}, Encoding{".hdr", &real}}) {
    if (!cv::haveImageWriter(e.ext)) continue;
    std::vector<uint8_t> encoded;
    if (!cv::imencode(e.ext, *e.mat, encoded)) continue;
    ++tried;
    const std::vector<uint8_t> copy = encoded;
    ASSERT_FALSE(cv::imdecode(copy, cv::IMREAD_UNCHANGED).empty()) << e.ext << ": OpenCV reads its own encoding";
    int width = -1, height = -1;
    EXPECT_FALSE(humanseg::ReadPictureSize(encoded.data(), encoded.size(), &width, &height)) << e.ext;
    EXPECT_EQ(Load(encoded, -1), nullptr) << e.ext;
    EXPECT_EQ(cvMemCodecErrStatus(), 0) << e.ext;
  }
  EXPECT_GE(tried, 4) << "the writers of the refused formats are missing";
}

}  // namespace
