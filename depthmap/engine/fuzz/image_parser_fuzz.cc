// Any file as a dual-camera photo: the attached-depth test and the split must
// end in a result, never read outside the photo. The photo lives in a
// temporary root; the maker block's flags route cases through the scramble and
// the cipher (which finds no key file and refuses).
#include <platform/root_testing.h>
#include <zellog/zellog.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/LightDualLens.h"

namespace {

constexpr size_t kMaxPhoto = 1 << 20;
constexpr const char* kPhoto = "/sdcard/fuzz.jpg";

const platform::ScopedRoot& Root() {
  static platform::ScopedRoot* root = [] {
    auto* r = new platform::ScopedRoot();
    std::filesystem::create_directories(r->path() + "/sdcard");
    zellog_set_mask("LightDualLens", 0);
    zellog_set_mask("ImgUtils", 0);
    return r;
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxPhoto) return 0;
  const std::string path = Root().path() + kPhoto;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  engine->mImagePath = kPhoto;
  engine->checkIfdepthMapAttached(size % 2 == 1);
  engine->mHybrid.reset(new android::tagHybridImageStr{});
  const int result = engine->imageParser(engine->mImagePath, *engine->mHybrid);
  if (result == 0 && (engine->mHybrid->subData < engine->mFileBuffer.get() ||
                      engine->mHybrid->subData + engine->mHybrid->subSize >
                          engine->mFileBuffer.get() + engine->mFileSize))
    __builtin_trap();
  return 0;
}
