// Writes the committed fuzz seeds: hybrid JPEGs from the writer and mask
// pattern streams from the encoder. Run: make_fuzz_seeds <fuzz/corpus dir>.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cutilsplus/MaskPattern.h"
#include "hybridjpeg/HybridJpeg.h"

using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::MakerRecord;

// Replaces an existing file. The folder must already be there, since ofstream creates files but no
// folders.
static void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];

  HybridJpegBuilder all;
  all.width = all.height = 8;
  all.secondaryImage = false;
  all.records = {MakerRecord::Condition(1),          MakerRecord::Vcm({300, 1}),
                 MakerRecord::FocusArea(1, 2, 3, 4), MakerRecord::TimeStamp(5, 6),
                 MakerRecord::FocusDistance(7),      MakerRecord::Calibration({1, 2, 3, 4}),
                 MakerRecord::Tag3D(0x10000000u),    MakerRecord::Orientation(90, 0),
                 MakerRecord::OtpCalibration({9, 9})};
  Save(dir + "/jpeg_sections/every_record.jpg", all.Build());
  // The variants are copies of the first builder, so they keep its 8 x 8 size and the absent
  // secondary image.
  HybridJpegBuilder app0 = all;
  app0.app0 = true;
  // Keeps the first three records: Condition, Vcm and FocusArea.
  app0.records.resize(3);
  Save(dir + "/jpeg_sections/app0_app1.jpg", app0.Build());
  HybridJpegBuilder unknown = all;
  unknown.records = {MakerRecord::Tag3D(2), MakerRecord::Raw(12, 0, {})};
  Save(dir + "/jpeg_sections/unknown_type.jpg", unknown.Build());

  struct Mask {
    const char* name;
    int width, height;
  };
  for (const Mask& m : {Mask{"soft_40x30", 40, 30}, Mask{"binary_64x16", 64, 16}}) {
    Bytes mask(size_t(m.width) * m.height);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        const int d = (x - m.width / 2) * (x - m.width / 2) + (y - m.height / 2) * (y - m.height / 2);
        // Distances stay squared, which avoids a root: d < r is a disc with a third of the height
        // as radius. For height 30, r is 100, so the radius is 10.
        const int r = m.height * m.height / 9;
        // The soft mask fades between r and 2r: with r = 100, d = 150 gives 255 - 127 = 128. The
        // binary mask, told apart by the first letter of its name, drops straight to 0.
        mask[size_t(y) * m.width + x] = d < r ? 255 : d < 2 * r ? (m.name[0] == 's' ? uint8_t(255 - 255 * (d - r) / r) : 0) : 0;
      }
    // The encoded stream replaces the pixels in the same buffer, and length says how many bytes of
    // it count.
    const int length = encMaskPattern(mask.data(), short(m.width), short(m.height));
    if (length <= 0) return 1;
    // Each side is stored less one, so that 1 to 256 fit in a byte: 40 x 30 becomes 39, 29.
    Bytes seed = {uint8_t(m.width - 1), uint8_t(m.height - 1)};
    seed.insert(seed.end(), mask.begin(), mask.begin() + length);
    Save(dir + "/mask_pattern/" + m.name, seed);
  }
  return 0;
}
