// The view's picture records and its icon pack.
#include <cstring>

#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"
#include "guidemid/midversion_services.h"
#include "guidemid/midview_startup.h"
#include "navi/mek_version_records.h"

namespace {

// Keeps the view's picture records in one fixed table and opens the icon pack that fills them. The
// view initialisation allocates the records first, then opens the pack, then loads pictures
// through MidView_GetImage, which lends a pointer the table still owns.
constexpr const char* kPackFile = "QResource.dat";
constexpr size_t kPackPathSize = 260;

MidImage* g_images[kMidViewImageCount] = {};

}  // namespace

extern "C" {

void MidImg_Free(MidImage* image) {
  if (image == nullptr) return;
  MidImg_Destroy(image);
  MidSys_Free(image);
}

void MidImg_Release(MidImage* image, int32_t freeRecord) {
  if (freeRecord == 1) {
    MidImg_Free(image);
  } else {
    MidImg_Destroy(image);
  }
}

int32_t MidView_AllocImages(void) {
  for (MidImage*& image : g_images) {
    // Frees the record of an earlier start, so a repeated call does not leak. If the allocation
    // fails, this slot is left null and the slots before it stay filled until MidView_FreeImages.
    MidImg_Free(image);
    image = static_cast<MidImage*>(MidSys_Calloc(1, static_cast<int32_t>(sizeof(MidImage))));
    if (image == nullptr) return 0;
  }
  return 1;
}

void MidView_FreeImages(void) {
  for (MidImage*& image : g_images) {
    MidImg_Free(image);
    image = nullptr;
  }
}

MidImage* MidView_GetImage(int32_t index) {
  return index >= 0 && index < kMidViewImageCount ? g_images[index] : nullptr;
}

int32_t MidView_OpenPack(const char* folder) {
  if (folder == nullptr) return 0;
  const size_t folderLength = strnlen(folder, kPackPathSize);
  char path[kPackPathSize];
  // The pack name has 13 characters: a folder of 246 just fits with the terminator (259 + 1 =
  // 260), one of 247 is refused. No separator is added, so the folder must end in one.
  if (folderLength + std::strlen(kPackFile) >= sizeof path) return 0;
  std::memcpy(path, folder, folderLength);
  std::strcpy(path + folderLength, kPackFile);
  tagMEKVERSION version{};
  QZMID_GetResourceVersion(path, &version);
  MidImg_SetPackMajorVersion(version.first);
  return MidImg_OpenPack(path) == 1 ? 1 : 0;
}

void MidView_ClosePack(void) { MidImg_ClosePack(); }

}  // extern "C"
