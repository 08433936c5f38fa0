// Any bytes as a loaded dual-camera photo: the attached-depth test and the
// split must end in a result, never read outside the photo. The maker block's
// flags route cases through the scramble and the cipher (which finds no key
// file in the empty temporary root and refuses).
#include <platform/root_testing.h>
#include <zellog/zellog.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/LightDualLens.h"

namespace {

constexpr size_t kMaxPhoto = 1 << 20;
constexpr const char* kPhoto = "/sdcard/fuzz.jpg";

void Setup() {
  static const bool done = [] {
    static platform::ScopedRoot root;
    zellog_set_mask("LightDualLens", 0);
    zellog_set_mask("ImgUtils", 0);
    zellog_set_mask("KeyFile", 0);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxPhoto) return 0;
  Setup();
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  engine->mImagePath = kPhoto;
  engine->mFileBuffer.reset(static_cast<uint8_t*>(std::malloc(size)));
  std::memcpy(engine->mFileBuffer.get(), data, size);
  engine->mFileSize = int32_t(size);
  engine->findAttachedDepth(size % 2 == 1);
  engine->mHybrid.reset(new android::tagHybridImageStr{});
  const int result = engine->imageParser(engine->mImagePath, *engine->mHybrid);
  if (result == 0 && (engine->mHybrid->subData < engine->mFileBuffer.get() ||
                      engine->mHybrid->subData + engine->mHybrid->subSize >
                          engine->mFileBuffer.get() + engine->mFileSize))
    __builtin_trap();
  return 0;
}
