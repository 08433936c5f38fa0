// cvLoadImageFromMem on outside bytes, with every load flag (picked by the
// last byte). Images announcing more than a megapixel are skipped before the
// load, so each case stays fast; the reader's own limit is tested elsewhere.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cvext/GrFmt.h"
#include "cvext/MemImage.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr long long kMaxPixels = 1 << 20;

bool AnnouncesLargeImage(const uint8_t* data, int size) {
  std::unique_ptr<GrFmtReader> reader(ImageFilters().FindReader(data, size));
  return reader && reader->ReadHeader() && static_cast<long long>(reader->GetWidth()) * reader->GetHeight() > kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const int length = static_cast<int>(size);
  if (AnnouncesLargeImage(data, length)) return 0;
  static const int kFlags[] = {-1, 0, 1, 2, 4, 6};
  const int flags = size ? kFlags[data[size - 1] % 6] : 1;
  IplImage* image = cvLoadImageFromMem(data, length, flags);
  if (image) cvReleaseImage(&image);
  return 0;
}
