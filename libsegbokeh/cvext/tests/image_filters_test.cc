// The format registry: signature and extension matching, and which factory
// answers for a buffer or an extension.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvext/GrFmt.h"
#include "jpeg_fixture.h"

namespace {

// What counts is the text from the last dot on, and it must match an extension as a whole:
// "a.b.jpe" matches, ".jpg2" does not, and "jpg" fails for lack of a dot.
TEST(ImageFilters, ExtensionsMatchTheDescriptionIgnoringCase) {
  const GrFmtJpeg jpeg;
  const GrFmtBmp bmp;
  struct Case {
    const char* name;
    bool jpegMatches, bmpMatches;
  };
  const Case cases[] = {
      {".jpg", true, false},    {".JPG", true, false},      {"x.jpeg", true, false}, {"a.b.jpe", true, false},
      {"dir.d/x.Jpeg", true, false}, {".jpg2", false, false}, {"jpg", false, false},   {".bmp", false, true},
      {".DIB", false, true},    {".png", false, false},     {"", false, false},      {nullptr, false, false},
      {".", false, false},
  };
  for (const Case& c : cases) {
    // One of the names is null, so the trace needs a text of its own for it.
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(jpeg.CheckExtension(c.name), c.jpegMatches);
    EXPECT_EQ(bmp.CheckExtension(c.name), c.bmpMatches);
  }
}

TEST(ImageFilters, SignaturesMatchOnlyWholeAtTheStart) {
  const GrFmtJpeg jpeg;
  // The signature is the first three bytes. The fourth varies between JPEGs and must not matter,
  // which the calls with lengths 4 and 3 show.
  const unsigned char soi[] = {0xFF, 0xD8, 0xFF, 0xE0};
  EXPECT_TRUE(jpeg.CheckMem(soi, 4));
  EXPECT_TRUE(jpeg.CheckMem(soi, 3));
  EXPECT_FALSE(jpeg.CheckMem(soi, 2));  // shorter than the signature
  // Long enough, but it begins at D8: the signature is not searched for further into the buffer.
  EXPECT_FALSE(jpeg.CheckMem(soi + 1, 3));
  EXPECT_FALSE(jpeg.CheckMem(nullptr, 3));
  const GrFmtBmp bmp;
  const unsigned char bm[] = {'B', 'M', 0};
  EXPECT_TRUE(bmp.CheckMem(bm, 2));
  EXPECT_FALSE(bmp.CheckMem(bm, 1));
}

// Reading and writing are looked up differently. The reader follows from the buffer's first bytes,
// while the writer follows from the extension.
TEST(ImageFilters, RegistryFindsReadersBySignatureAndWritersByExtension) {
  unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xDB, 0, 0};
  unsigned char bmp[] = {'B', 'M', 0, 0, 0, 0};
  unsigned char other[] = {'G', 'I', 'F', '8', '9', 'a'};
  const CvImageFilters& filters = ImageFilters();

  // The caller owns what the finders return, hence the unique_ptr.
  std::unique_ptr<GrFmtReader> reader(filters.FindReader(jpeg, sizeof jpeg));
  EXPECT_NE(dynamic_cast<GrFmtJpegReader*>(reader.get()), nullptr);
  // The bitmap signature is known to the registry, yet the answer is null because that format has
  // no memory reader.
  EXPECT_EQ(filters.FindReader(bmp, sizeof bmp), nullptr);
  EXPECT_EQ(filters.FindReader(other, sizeof other), nullptr);
  EXPECT_EQ(filters.FindReader(nullptr, 6), nullptr);

  // The target buffer holds GIF bytes, which must not matter: it is output space and just has to
  // be non-null with a positive size.
  std::unique_ptr<GrFmtWriter> writer(filters.FindWriter(other, sizeof other, ".jpeg"));
  EXPECT_NE(dynamic_cast<GrFmtJpegWriter*>(writer.get()), nullptr);
  EXPECT_EQ(filters.FindWriter(other, sizeof other, ".bmp"), nullptr);
  EXPECT_EQ(filters.FindWriter(other, 0, ".jpg"), nullptr);
  EXPECT_EQ(filters.FindWriter(nullptr, 6, ".jpg"), nullptr);
}

// A factory list tries its factories in order and stops at the first match,
// even when that factory has no reader.
TEST(ImageFilters, FirstMatchingFactoryAnswers) {
  // The bitmap factory comes first and does not match JPEG bytes, so the search has to go on to
  // the second one.
  GrFmtFactoriesList list;
  list.AddFactory(std::make_unique<GrFmtBmp>());
  list.AddFactory(std::make_unique<GrFmtJpeg>());
  EXPECT_EQ(list.FactoriesCount(), 2);
  unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
  std::unique_ptr<GrFmtReader> reader(list.FindReader(jpeg, sizeof jpeg));
  EXPECT_NE(reader, nullptr);
  const GrFmtFactoriesList empty;
  EXPECT_EQ(empty.FindReader(jpeg, sizeof jpeg), nullptr);
}

// Memory readers start with no name, no size and 8-bit grey.
TEST(ImageFilters, JpegReaderHeaderOfAnEmptyOrDamagedBuffer) {
  const unsigned char soiOnly[] = {0xFF, 0xD8, 0xFF};
  // The signature alone is enough to construct a reader, but there is no frame header to take a
  // size from, so the getters keep their starting values.
  GrFmtJpegReader reader(soiOnly, sizeof soiOnly);
  EXPECT_EQ(reader.GetWidth(), 0);
  EXPECT_EQ(reader.GetHeight(), 0);
  EXPECT_FALSE(reader.IsColor());
  EXPECT_EQ(reader.GetDepth(), 8);
  EXPECT_FALSE(reader.ReadHeader());
  unsigned char row[16];
  // Asking for pixels after a failed header must fail too.
  EXPECT_FALSE(reader.ReadData(row, 16, false));
}

// A small JPEG whose frame header announces another size.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height) {
  // The bound keeps i + 8, the last byte written, inside the buffer. Without an SOF0 marker the
  // stream comes back unchanged.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length(2) precision(1) height(2) width(2)
      // Sizes are stored high byte first: 8193 becomes 0x20 0x01. Height starts five bytes after
      // the marker's FF, past marker, length and precision.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  return jpeg;
}

// 8192 by 8192 is 67108864 pixels, exactly 64 times 1048576, and is still accepted; one more row
// goes over. Only headers are read, so the small pixel data behind them does not matter and no
// large image is needed.
TEST(ImageFilters, JpegReaderRefusesMoreThan64Megapixels) {
  const std::vector<uint8_t> small = jpegfixture::Encode(jpegfixture::Gradient(16, 16, 3), 90);
  const std::vector<uint8_t> atLimit = WithFrameSize(small, 8192, 8192);
  const std::vector<uint8_t> overLimit = WithFrameSize(small, 8192, 8193);
  GrFmtJpegReader accepted(atLimit.data(), static_cast<int>(atLimit.size()));
  EXPECT_TRUE(accepted.ReadHeader());
  EXPECT_EQ(accepted.GetHeight(), 8192);
  GrFmtJpegReader refused(overLimit.data(), static_cast<int>(overLimit.size()));
  EXPECT_FALSE(refused.ReadHeader());
}

}  // namespace
