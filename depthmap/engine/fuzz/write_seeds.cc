// Writes the committed seeds of dm_image_parser_fuzz: dm_image_parser_fuzz_seeds <corpus dir>.
#include <hybridjpeg/HybridJpeg.h>

#include <fstream>
#include <string>

namespace {

using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::MakerRecord;

// The directory must exist already, as the stream creates files only. The temporary stream closes
// at the end of the statement, which completes the file.
void Write(const std::string& dir, const std::string& name, const hybridjpeg::Bytes& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  // The base case: each later seed starts as a copy of this builder and changes only what it is
  // meant to exercise, so an edit here carries over to the others.
  HybridJpegBuilder plain;
  plain.width = 32;
  plain.height = 16;
  plain.secondaryWidth = 16;
  plain.secondaryHeight = 16;
  plain.records = {MakerRecord::Condition(0), MakerRecord::Vcm({300}), MakerRecord::FocusArea(1, 2, 3, 4),
                   MakerRecord::TimeStamp(10, 20), MakerRecord::Tag3D(0), MakerRecord::Orientation(90, 0)};
  Write(dir, "plain.jpg", plain.Build());

  HybridJpegBuilder thumbnail = plain;
  thumbnail.exifThumbnail = hybridjpeg::PlainJpeg(8, 8, 30);
  Write(dir, "thumbnail.jpg", thumbnail.Build());

  HybridJpegBuilder scrambled = plain;
  // Assigning the list replaces all six base records, so this seed carries just these two.
  scrambled.records = {MakerRecord::Calibration(hybridjpeg::Bytes(40, 17)), MakerRecord::Tag3D(0x00020000)};
  Write(dir, "scrambled.jpg", scrambled.Build());

  HybridJpegBuilder encrypted = plain;
  encrypted.records = {MakerRecord::Tag3D(0x10000000)};
  Write(dir, "encrypted.jpg", encrypted.Build());

  // Both files hold the same depth parts and differ only in the trailer flag and the file name.
  for (bool trailer : {true, false}) {
    HybridJpegBuilder depth = plain;
    hybridjpeg::DepthParts parts;
    parts.disparity = hybridjpeg::Bytes(24, 3);
    parts.filled = hybridjpeg::Bytes(12, 4);
    parts.trailer = trailer;
    depth.depth = parts;
    Write(dir, trailer ? "depth_trailer.jpg" : "depth_head.jpg", depth.Build());
  }
  return 0;
}
