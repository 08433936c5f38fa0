// The baseline JPEG decoder against libjpeg-turbo: component planes equal to
// its raw (ISLOW) planes, colours within 1 of its RGB without fancy
// upsampling; refused and cut streams; the reconstruction's worked cases.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midjpeg.h"
#include "jpeg_fixture.h"
#include "jpeg_state.h"

namespace {

using jpegtest::Options;

// Samples of the decoder's plane c that differ from libjpeg-turbo's raw
// (ISLOW) plane over the component's picture area.
int DifferingSamples(const midjpeg::State& state, const jpegtest::RawPlanes& raw, size_t c) {
  const uint32_t width = (state.width * static_cast<uint32_t>(raw.h[c]) + state.maxH - 1) / state.maxH;
  const uint32_t height = (state.height * static_cast<uint32_t>(raw.v[c]) + state.maxV - 1) / state.maxV;
  int differing = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      differing += state.planes[c][y * state.shapes[c].width + x] != raw.planes[c][y * static_cast<size_t>(raw.rowStride[c]) + x];
    }
  }
  return differing;
}

uint16_t Rgb565(int red, int green, int blue) { return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3); }

struct Sampling {
  const char* name;
  int h, v;
};

// One scan per component: each scan's blocks go row by row over its
// component's own blocks, however the frame's MCUs group them.
TEST(MidJpegStream, ScanPerComponentPlanesEqualTheReference) {
  for (const Sampling& s : {Sampling{"4:2:0", 2, 2}, Sampling{"4:2:2", 2, 1}, Sampling{"4:4:4", 1, 1}}) {
    for (int restartRows : {0, 1}) {
      SCOPED_TRACE(testing::Message() << s.name << " restart rows " << restartRows);
      Options options;
      options.width = 45;
      options.height = 27;
      options.lumaH = s.h;
      options.lumaV = s.v;
      options.restartRows = restartRows;
      options.scanPerComponent = true;
      const std::vector<uint8_t> jpeg = jpegtest::Encode(options);
      midjpeg::State state;
      ASSERT_TRUE(midjpeg::ParseStream(state, jpeg.data(), jpeg.size()));
      const jpegtest::RawPlanes raw = jpegtest::DecodeRaw(jpeg);
      for (size_t c = 0; c < 3; ++c) EXPECT_EQ(DifferingSamples(state, raw, c), 0) << "plane " << c;
    }
  }
}

// A small picture, and one large enough for whole runs of entropy-coded data
// (bytes taken eight at a time, stuffed FF bytes among them) at two
// qualities (short and long codes).
TEST(MidJpegStream, PlanesEqualTheReferenceAtEverySampling) {
  struct Picture {
    uint32_t width, height;
    int quality;
  };
  for (const Picture& p : {Picture{17, 9, 85}, Picture{203, 131, 50}, Picture{203, 131, 98}}) {
    for (const Sampling& s : {Sampling{"4:2:0", 2, 2}, Sampling{"4:2:2", 2, 1}, Sampling{"4:4:4", 1, 1}}) {
      for (int restartRows : {0, 1}) {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " quality " << p.quality << " " << s.name
                                        << " restart rows " << restartRows);
        Options options;
        options.width = static_cast<int>(p.width);
        options.height = static_cast<int>(p.height);
        options.quality = p.quality;
        options.lumaH = s.h;
        options.lumaV = s.v;
        options.restartRows = restartRows;
        const std::vector<uint8_t> jpeg = jpegtest::Encode(options);
        midjpeg::State state;
        ASSERT_TRUE(midjpeg::ParseStream(state, jpeg.data(), jpeg.size()));
        EXPECT_EQ(state.width, p.width);
        EXPECT_EQ(state.paddedWidth, (p.width + 8 * s.h - 1) / (8 * s.h) * 8 * s.h);  // whole MCUs
        // The picture area; past it the reference pads differently.
        const jpegtest::RawPlanes raw = jpegtest::DecodeRaw(jpeg);
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(DifferingSamples(state, raw, c), 0) << "plane " << c;
      }
    }
  }
}

// The picture as a caller gets it (converted MCU row by MCU row when one
// scan holds every component, from whole planes otherwise) against the
// packing of the whole planes, exactly, and against libjpeg-turbo's RGB
// without fancy upsampling: each channel within 1 before it is cut to 5 or 6
// bits.
void ExpectPictureAsTheReference(const std::vector<uint8_t>& jpeg) {
  int components = 0;
  const std::vector<uint8_t> theirs = jpegtest::DecodeRgb(jpeg, &components);
  midjpeg::State planes;
  ASSERT_TRUE(midjpeg::ParseStream(planes, jpeg.data(), jpeg.size()));
  ASSERT_EQ(planes.componentCount, static_cast<uint32_t>(components));
  const size_t count = size_t{planes.width} * planes.height;
  std::vector<uint16_t> packed(count);
  midjpeg::PackRgb565(planes, packed.data());

  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 0, 0), 1);
  const std::vector<uint16_t> mine(MidJpeg_GetPixels(), MidJpeg_GetPixels() + count);
  MidJpeg_Release();
  EXPECT_EQ(mine, packed);
  int outside = 0;
  for (size_t i = 0; i < count; ++i) {
    const int shifts[3] = {3, 2, 3};
    const int fields[3] = {mine[i] >> 11, (mine[i] >> 5) & 63, mine[i] & 31};
    for (int channel = 0; channel < 3; ++channel) {
      const int sample = theirs[i * static_cast<size_t>(components) + static_cast<size_t>(components == 3 ? channel : 0)];
      outside += fields[channel] < std::max(sample - 1, 0) >> shifts[channel] ||
                 fields[channel] > std::min(sample + 1, 255) >> shifts[channel];
    }
  }
  EXPECT_EQ(outside, 0);
}

// Photographs as their encoder wrote them (4:2:0), and re-encoded at every
// sampling, in one scan or one per component, with and without restarts,
// at sizes that are no multiple of the MCU (luma sampled up to four across,
// the chroma widened by 2, 3 and 4); the made picture likewise.
TEST(MidJpegPicture, PicturesMatchTheReferenceAtEverySampling) {
  for (const char* name : {"scene_storm.jpg", "front_group.jpg", "front_beard.jpg"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = jpegtest::PhotoFile(name);
    ASSERT_FALSE(file.empty()) << "run through ctest, which names the source folder";
    ExpectPictureAsTheReference(file);
  }
  const std::vector<uint8_t> photo = jpegtest::PhotoFile("scene_storm.jpg");
  struct Case {
    const char* name;
    int components, h, v;
    bool scanPerComponent;
  };
  struct Size {
    int width, height;
  };
  for (const Size& size : {Size{17, 9}, Size{64, 48}, Size{203, 131}, Size{331, 245}}) {
    const std::vector<uint8_t> crop = jpegtest::PhotoCrop(photo, size.width, size.height);
    for (const Case& k : {Case{"4:2:0", 3, 2, 2, false}, Case{"4:2:2", 3, 2, 1, false}, Case{"4:4:4", 3, 1, 1, false},
                          Case{"grey", 1, 1, 1, false}, Case{"4:2:0 scan per component", 3, 2, 2, true},
                          Case{"4:1:1", 3, 4, 1, false}, Case{"luma three across", 3, 3, 1, false}}) {
      for (int restartRows : {0, 1}) {
        for (const std::vector<uint8_t>* pixels : {&crop, static_cast<const std::vector<uint8_t>*>(nullptr)}) {
          SCOPED_TRACE(testing::Message() << k.name << " " << size.width << " x " << size.height << " restart rows "
                                          << restartRows << (pixels != nullptr ? " photo" : " made picture"));
          Options options;
          options.components = k.components;
          options.lumaH = k.h, options.lumaV = k.v;
          options.width = size.width, options.height = size.height;
          options.restartRows = restartRows, options.scanPerComponent = k.scanPerComponent;
          options.rgb = pixels;
          ExpectPictureAsTheReference(jpegtest::Encode(options));
        }
      }
    }
  }
}

TEST(MidJpegPicture, RecordOfADecodedPicture) {
  const std::vector<uint8_t> jpeg = jpegtest::Encode(Options{});
  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0x1234, 0, 0), 1);
  EXPECT_EQ(MidJpeg_GetWidth(), 17);
  EXPECT_EQ(MidJpeg_GetHeight(), 9);
  EXPECT_EQ(MidJpeg_GetSourceWidth(), 17);
  EXPECT_EQ(MidJpeg_GetPixelSize(), 306);
  EXPECT_EQ(MidJpeg_GetAlphaSize(), 0);
  EXPECT_EQ(MidJpeg_GetAlpha(), nullptr);
  EXPECT_EQ(MidJpeg_GetBytesPerPixel(), 2);
  int components = 0;
  const std::vector<uint8_t> rgb = jpegtest::DecodeRgb(jpeg, &components);
  const uint16_t first = MidJpeg_GetPixels()[0];
  EXPECT_LE(std::abs((first >> 11) - (rgb[0] >> 3)), 1);

  ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 17, 9), 1);
  EXPECT_EQ(MidJpeg_GetAlphaSize(), 0);  // the picture's own size: no resampling
  ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 34, 9), 1);
  EXPECT_EQ(MidJpeg_GetWidth(), 34);
  EXPECT_EQ(MidJpeg_GetSourceWidth(), 17);
  EXPECT_EQ(MidJpeg_GetAlphaSize(), 306);
  EXPECT_EQ(MidJpeg_GetPixels()[1], MidJpeg_GetPixels()[2]);  // columns 0, 1, 1, 2, 2, ...
  EXPECT_NE(MidJpeg_GetPixels()[0], MidJpeg_GetPixels()[1]);
  MidJpeg_Release();
  EXPECT_EQ(MidJpeg_GetWidth(), 0);
  EXPECT_EQ(MidJpeg_GetPixels(), nullptr);
  EXPECT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 0, 0), 0);
  const uint8_t soi[] = {0xFF, 0xD8};
  EXPECT_EQ(MidJpeg_IsSignature(soi), 1);
  EXPECT_EQ(MidJpeg_IsSignature(nullptr), 0);
}

TEST(MidJpegPicture, GrayscaleComesOutGrey) {
  Options options;
  options.components = 1;
  options.width = 8;
  options.height = 8;
  const std::vector<uint8_t> jpeg = jpegtest::Encode(options);
  const jpegtest::RawPlanes raw = jpegtest::DecodeRaw(jpeg);
  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 0, 0), 1);
  for (int i = 0; i < 64; ++i) {
    const uint8_t y = raw.planes[0][static_cast<size_t>(i / 8 * raw.rowStride[0] + i % 8)];
    EXPECT_EQ(MidJpeg_GetPixels()[i], (y >> 3) << 11 | (y >> 2) << 5 | (y >> 3)) << i;
  }
  MidJpeg_Release();
}

TEST(MidJpegStream, RefusedAndCutStreamsFailCleanly) {
  const std::vector<uint8_t> good = jpegtest::Encode(Options{});
  Options progressive;
  progressive.progressive = true;
  struct Bad {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad = {{"progressive", jpegtest::Encode(progressive)},
                          {"no SOI", std::vector<uint8_t>(good.begin() + 2, good.end())}};
  for (size_t cut : {3u, 20u, 100u, 200u, 400u}) {
    if (cut < good.size()) bad.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  bad.push_back({"cut before EOI", std::vector<uint8_t>(good.begin(), good.end() - 2)});
  // A marker's fill bytes (FF FF ...) with the data ending before its code.
  bad.push_back({"cut in fill bytes", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}});
  // Segment fields out of range, found by their markers.
  auto patched = [&](uint8_t marker, size_t offset, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    for (size_t i = 2; i + 1 < bytes.size(); ++i) {
      if (bytes[i] == 0xFF && bytes[i + 1] == marker) {
        bytes[i + 2 + offset] = value;
        break;
      }
    }
    return bytes;
  };
  bad.push_back({"precision 12", patched(0xC0, 2, 12)});
  {
    // Luma sampled 3 x 2, chroma 2 x 1: a chroma sample would stand for one
    // and a half pixels across.
    std::vector<uint8_t> fractional = patched(0xC0, 9, 0x32);
    for (size_t i = 2; i + 1 < fractional.size(); ++i) {
      if (fractional[i] == 0xFF && fractional[i + 1] == 0xC0) {
        fractional[i + 2 + 12] = 0x21;
        break;
      }
    }
    bad.push_back({"fractional sampling", fractional});
  }
  bad.push_back({"six components", patched(0xC0, 7, 6)});
  bad.push_back({"component id 9", patched(0xC0, 8, 9)});
  bad.push_back({"quant table 4 for a component", patched(0xC0, 10, 4)});
  bad.push_back({"Huffman table 2", patched(0xC4, 2, 0x02)});
  bad.push_back({"16-bit quant table", patched(0xDB, 2, 0x10)});
  bad.push_back({"scan of five components", patched(0xDA, 2, 5)});
  bad.push_back({"scan AC table 2", patched(0xDA, 4, 0x02)});
  {
    // The scan again before the EOI: its components coded twice.
    std::vector<uint8_t> twice = good;
    size_t scan = 0;
    for (size_t i = 2; i + 1 < good.size(); ++i) {
      if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
    }
    ASSERT_GT(scan, 0u);
    twice.insert(twice.end() - 2, good.begin() + static_cast<std::ptrdiff_t>(scan), good.end() - 2);
    bad.push_back({"a scan twice", twice});
  }
  // Refused whole-plane decodes, and by the picture's caller (by rows).
  ASSERT_EQ(MidJpeg_Begin(), 1);
  for (const Bad& b : bad) {
    midjpeg::State state;
    EXPECT_FALSE(midjpeg::ParseStream(state, b.bytes.data(), b.bytes.size())) << b.what;
    EXPECT_EQ(MidJpeg_DecodeRgb565(b.bytes.data(), static_cast<int32_t>(b.bytes.size()), 0, 0, 0), 0) << b.what;
  }
  MidJpeg_Release();
  // A scan before the frame header.
  std::vector<uint8_t> scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xFF, 0xD9};
  midjpeg::State state;
  EXPECT_FALSE(midjpeg::ParseStream(state, scanFirst.data(), scanFirst.size()));
}

// TEM (FF 01) and RST0-RST7 (FF D0-D7) between segments stand alone: they
// carry no length and are passed over, the picture as without them.
TEST(MidJpegStream, StandaloneMarkersBetweenSegmentsArePassedOver) {
  const std::vector<uint8_t> clean = jpegtest::Encode(Options{});
  midjpeg::State cleanState;
  ASSERT_TRUE(midjpeg::ParseStream(cleanState, clean.data(), clean.size()));
  for (uint8_t code : {0x01, 0xD0, 0xD7}) {
    SCOPED_TRACE(testing::Message() << std::hex << int(code));
    std::vector<uint8_t> marked = clean;
    marked.insert(marked.begin() + 2, {0xFF, code});  // right after the SOI
    size_t scan = 0;
    for (size_t i = 2; i + 1 < marked.size(); ++i) {
      if (marked[i] == 0xFF && marked[i + 1] == 0xDA) scan = i;
    }
    ASSERT_GT(scan, 0u);
    marked.insert(marked.begin() + static_cast<std::ptrdiff_t>(scan), {0xFF, code});  // before the scan
    midjpeg::State state;
    ASSERT_TRUE(midjpeg::ParseStream(state, marked.data(), marked.size()));
    EXPECT_EQ(state.planes[0], cleanState.planes[0]);
    EXPECT_EQ(state.planes[2], cleanState.planes[2]);
  }
}

// An 8 x 8 baseline stream of n components sampled 1 x 1, each block coded
// as DC difference 0 and end of block (one-bit codes of two one-code tables),
// in one interleaved scan of at most four components and a second scan of
// the rest.
std::vector<uint8_t> FlatStream(int n) {
  std::vector<uint8_t> s = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  s.insert(s.end(), 64, 1);
  s.insert(s.end(), {0xFF, 0xC0, 0x00, static_cast<uint8_t>(8 + 3 * n), 8, 0, 8, 0, 8, static_cast<uint8_t>(n)});
  for (int c = 0; c < n; ++c) s.insert(s.end(), {static_cast<uint8_t>(c + 1), 0x11, 0x00});
  for (uint8_t table : {0x00, 0x10}) {
    s.insert(s.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});
    s.insert(s.end(), 15, 0);
    s.push_back(0x00);  // the one symbol: DC category 0, AC end of block
  }
  for (int first = 0; first < n; first += 4) {
    const int count = std::min(4, n - first);
    s.insert(s.end(), {0xFF, 0xDA, 0x00, static_cast<uint8_t>(6 + 2 * count), static_cast<uint8_t>(count)});
    for (int c = first; c < first + count; ++c) s.insert(s.end(), {static_cast<uint8_t>(c + 1), 0x00});
    s.insert(s.end(), {0x00, 0x3F, 0x00});
    // Two zero bits a block, the last byte padded with ones.
    const int bits = 2 * count;
    s.push_back(static_cast<uint8_t>(0xFF >> bits));
  }
  s.insert(s.end(), {0xFF, 0xD9});
  return s;
}

// Only three-component pictures are converted to colour (and grey ones, a
// deviation written in the README); 2, 4 and 5 components decode to a
// picture of their size that stays black.
TEST(MidJpegPicture, OtherComponentCountsStayBlack) {
  for (int n : {2, 4, 5}) {
    SCOPED_TRACE(testing::Message() << n << " components");
    const std::vector<uint8_t> jpeg = FlatStream(n);
    ASSERT_EQ(MidJpeg_Begin(), 1);
    ASSERT_EQ(MidJpeg_DecodeRgb565(jpeg.data(), static_cast<int32_t>(jpeg.size()), 0, 0, 0), 1);
    ASSERT_EQ(MidJpeg_GetWidth(), 8);
    ASSERT_EQ(MidJpeg_GetHeight(), 8);
    EXPECT_EQ(std::vector<uint16_t>(MidJpeg_GetPixels(), MidJpeg_GetPixels() + 64), std::vector<uint16_t>(64, 0));
    MidJpeg_Release();
  }
  // The same stream with three components: every sample 128, grey.
  const std::vector<uint8_t> three = FlatStream(3);
  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(three.data(), static_cast<int32_t>(three.size()), 0, 0, 0), 1);
  EXPECT_EQ(MidJpeg_GetPixels()[0], Rgb565(128, 128, 128));
  MidJpeg_Release();
}

TEST(MidJpegStream, FillBytesAndDamagedDataAreSkipped) {
  Options options;
  options.height = 40;  // three MCU rows
  options.restartRows = 1;
  std::vector<uint8_t> jpeg = jpegtest::Encode(options);
  // Fill bytes before the EOI code.
  jpeg.insert(jpeg.end() - 1, {0xFF, 0xFF});
  midjpeg::State state;
  ASSERT_TRUE(midjpeg::ParseStream(state, jpeg.data(), jpeg.size()));

  // FF FF 00 inside the entropy-coded data is the data byte FF.
  const std::vector<uint8_t> clean = jpegtest::Encode(options);
  std::vector<uint8_t> filled = clean;
  size_t stuffed = 0;
  for (size_t i = filled.size() - 3; i > 2; --i) {
    if (filled[i] == 0xFF && filled[i + 1] == 0x00) {
      stuffed = i;
      break;
    }
  }
  ASSERT_GT(stuffed, 0u) << "the scan holds no data byte FF";
  filled.insert(filled.begin() + static_cast<std::ptrdiff_t>(stuffed), 0xFF);
  midjpeg::State cleanState, filledState;
  ASSERT_TRUE(midjpeg::ParseStream(cleanState, clean.data(), clean.size()));
  ASSERT_TRUE(midjpeg::ParseStream(filledState, filled.data(), filled.size()));
  EXPECT_EQ(cleanState.planes[0], filledState.planes[0]);

  // Damage the first MCU row's data: decoding resumes at the restart marker,
  // so the second MCU row still equals the reference.
  std::vector<uint8_t> damaged = clean;
  size_t scanData = 0;
  for (size_t i = 2; i + 1 < damaged.size(); ++i) {
    if (damaged[i] == 0xFF && damaged[i + 1] == 0xDA) {
      scanData = i + 2 + (damaged[i + 2] << 8 | damaged[i + 3]);
      break;
    }
  }
  ASSERT_GT(scanData, 0u);
  damaged[scanData] ^= 0xA5;
  damaged[scanData + 1] ^= 0x5A;
  midjpeg::State damagedState;
  ASSERT_TRUE(midjpeg::ParseStream(damagedState, damaged.data(), damaged.size()));
  const size_t secondRow = size_t{16} * cleanState.paddedWidth;
  EXPECT_TRUE(std::equal(cleanState.planes[0].begin() + static_cast<std::ptrdiff_t>(secondRow), cleanState.planes[0].end(),
                         damagedState.planes[0].begin() + static_cast<std::ptrdiff_t>(secondRow)));
  EXPECT_NE(cleanState.planes[0], damagedState.planes[0]);
  // The same by the picture's caller, converting by rows.
  const size_t secondRowPixels = size_t{16} * cleanState.width;
  const size_t count = size_t{cleanState.width} * cleanState.height;
  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(clean.data(), static_cast<int32_t>(clean.size()), 0, 0, 0), 1);
  const std::vector<uint16_t> cleanPicture(MidJpeg_GetPixels(), MidJpeg_GetPixels() + count);
  ASSERT_EQ(MidJpeg_DecodeRgb565(damaged.data(), static_cast<int32_t>(damaged.size()), 0, 0, 0), 1);
  const std::vector<uint16_t> damagedPicture(MidJpeg_GetPixels(), MidJpeg_GetPixels() + count);
  MidJpeg_Release();
  EXPECT_TRUE(std::equal(cleanPicture.begin() + static_cast<std::ptrdiff_t>(secondRowPixels), cleanPicture.end(),
                         damagedPicture.begin() + static_cast<std::ptrdiff_t>(secondRowPixels)));
  EXPECT_NE(cleanPicture, damagedPicture);

  // The data cut off in the first MCU row, then the EOI: the picture is
  // what the whole planes give, cleared where nothing was decoded.
  std::vector<uint8_t> shortened(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(scanData + 40));
  shortened.insert(shortened.end(), {0xFF, 0xD9});
  midjpeg::State shortenedState;
  ASSERT_TRUE(midjpeg::ParseStream(shortenedState, shortened.data(), shortened.size()));
  std::vector<uint16_t> packed(count);
  midjpeg::PackRgb565(shortenedState, packed.data());
  ASSERT_EQ(MidJpeg_Begin(), 1);
  ASSERT_EQ(MidJpeg_DecodeRgb565(shortened.data(), static_cast<int32_t>(shortened.size()), 0, 0, 0), 1);
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), MidJpeg_GetPixels()));
  EXPECT_NE(packed, cleanPicture);
  MidJpeg_Release();
}

TEST(MidJpegReconstruct, InverseDctWorkedCases) {
  struct Case {
    int16_t dc;
    uint8_t sample;
  };
  for (const Case& c : {Case{0, 128}, Case{8, 129}, Case{-8, 127}, Case{1020, 255}, Case{-1100, 0}, Case{3, 128},
                        Case{4, 129}, Case{-5, 127}}) {
    int16_t block[64] = {c.dc};
    uint8_t samples[64];
    midjpeg::IdctBlock(block, samples);
    EXPECT_EQ(samples[0], c.sample) << c.dc;
    EXPECT_EQ(samples[63], c.sample) << c.dc;
  }
  // One AC coefficient: samples vary across the block, symmetric about the centre.
  int16_t block[64] = {0, 100};
  uint8_t samples[64];
  midjpeg::IdctBlock(block, samples);
  EXPECT_GT(samples[0], samples[7]);
  EXPECT_EQ(samples[0] - 128, 128 - samples[7]);
}

// The transform as the decoder runs it (SSE2 on x86-64) and the portable
// 32-bit one against the 64-bit one: equal for valid blocks and for damaged
// ones alike (those fall back where 16 or 32 bits would overflow).
TEST(MidJpegReconstruct, ThirtyTwoBitTransformsEqualTheWideOne) {
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    // Small, large and extreme coefficients, few or many of them.
    const int32_t spread = round % 4 == 0 ? 32767 : (round % 4 == 1 ? 4000 : (round % 4 == 2 ? 300 : 40));
    std::uniform_int_distribution<int32_t> value(-spread, spread);
    int16_t block[64] = {};
    const int used = 1 + round % 64;
    for (int k = 0; k < used; ++k) block[k] = static_cast<int16_t>(value(random));
    if (round % 97 == 0) std::fill(block, block + 64, static_cast<int16_t>(round % 2 == 0 ? 32767 : -32768));
    uint8_t fast[64];
    uint8_t portable[64];
    uint8_t wide[64];
    midjpeg::IdctBlock(block, fast);
    midjpeg::IdctBlockPortable(block, portable);
    midjpeg::IdctBlockWide(block, wide);
    ASSERT_TRUE(std::equal(fast, fast + 64, wide)) << "round " << round;
    ASSERT_TRUE(std::equal(portable, portable + 64, wide)) << "round " << round;
  }
}

// The shortcut for blocks with only a DC coefficient gives what the whole
// inverse DCT gives, for every DC value.
TEST(MidJpegReconstruct, DcOnlyBlocksAsTheWholeTransform) {
  for (int32_t dc = -32768; dc <= 32767; ++dc) {
    int16_t block[64] = {static_cast<int16_t>(dc)};
    uint8_t whole[64];
    uint8_t shortcut[64];
    midjpeg::IdctBlock(block, whole);
    midjpeg::IdctDcBlock(static_cast<int16_t>(dc), shortcut);
    ASSERT_TRUE(std::equal(whole, whole + 64, shortcut)) << dc;
  }
}

// The conversion of one pixel, and the one packing RGB565 (SSE2 on x86-64),
// against the formulas themselves for every chroma pair at three luma values.
TEST(MidJpegReconstruct, ColourConversionEqualsTheFormulas) {
  midjpeg::State state;
  state.componentCount = 3;
  state.width = 256 * 256;
  state.height = 3;
  for (auto& shape : state.shapes) shape.width = state.width;
  for (auto& plane : state.planes) plane.clear();
  for (int y : {0, 97, 255}) {
    for (int cb = 0; cb < 256; ++cb) {
      for (int cr = 0; cr < 256; ++cr) {
        state.planes[0].push_back(static_cast<uint8_t>(y));
        state.planes[1].push_back(static_cast<uint8_t>(cb));
        state.planes[2].push_back(static_cast<uint8_t>(cr));
      }
    }
  }
  const auto y = state.planes[0], cb = state.planes[1], cr = state.planes[2];
  std::vector<uint16_t> packed(y.size());
  midjpeg::PackRgb565(state, packed.data());
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  for (size_t i = 0; i < y.size(); ++i) {
    const int Y = y[i], Cb = cb[i] - 128, Cr = cr[i] - 128;
    const int red = clamp((65536 * Y + 91881 * Cr) >> 16);
    const int green = clamp((65536 * Y - 22553 * Cb - 46801 * Cr) >> 16);
    const int blue = clamp((65536 * Y + 116129 * Cb) >> 16);
    const midjpeg::Rgb mine = midjpeg::YccPixel(y[i], cb[i], cr[i]);
    ASSERT_EQ(mine.red, red) << i;
    ASSERT_EQ(mine.green, green) << i;
    ASSERT_EQ(mine.blue, blue) << i;
    ASSERT_EQ(packed[i], Rgb565(red, green, blue)) << i;
  }
}

TEST(MidJpegReconstruct, ColourConversionClamps) {
  struct Case {
    uint8_t y, cb, cr, r, g, b;
  };
  for (const Case& c : {Case{0, 128, 128, 0, 0, 0}, Case{255, 128, 128, 255, 255, 255}, Case{128, 128, 255, 255, 37, 128},
                        Case{128, 0, 128, 128, 172, 0}, Case{100, 128, 130, 102, 98, 100}}) {
    const midjpeg::Rgb rgb = midjpeg::YccPixel(c.y, c.cb, c.cr);
    EXPECT_EQ(rgb.red, c.r);
    EXPECT_EQ(rgb.green, c.g);
    EXPECT_EQ(rgb.blue, c.b);
  }
}

// A subsampled component's blocks go to its own plane, at its resolution.
TEST(MidJpegReconstruct, SubsampledBlocksKeepTheirResolution) {
  midjpeg::State state;
  state.maxH = state.maxV = 2;
  state.mcusPerRow = 2;
  state.mcuRows = 1;
  state.shapes[1] = midjpeg::PlaneShape{16, 2, 2};
  state.planes[1].assign(16 * 8, 0);
  const midjpeg::Component chroma{1, 1, 0, 1};
  uint8_t samples[64];
  for (int i = 0; i < 64; ++i) samples[i] = static_cast<uint8_t>(i + 1);
  midjpeg::StoreBlock(state, chroma, 1, samples);  // the second MCU
  EXPECT_EQ(state.planes[1][7], 0);
  EXPECT_EQ(state.planes[1][8], 1);
  EXPECT_EQ(state.planes[1][9], 2);
  EXPECT_EQ(state.planes[1][16 + 8], 9);
  EXPECT_EQ(state.planes[1][7 * 16 + 15], 64);
  const std::vector<uint8_t> before = state.planes[1];
  midjpeg::StoreBlock(state, chroma, 2, samples);  // past the last MCU row
  EXPECT_EQ(state.planes[1], before);
}

}  // namespace
