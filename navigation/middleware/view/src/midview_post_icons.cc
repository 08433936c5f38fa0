// The guide-post kind pictures of the view in the language of the texts.
#include "guidemid/midview_post_icons.h"

#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"

namespace {

constexpr int32_t kNoLanguage = -1;
constexpr uint32_t kBaseLanguage1 = 0xa020004;
constexpr uint32_t kBaseLanguage2 = 0xa020007;
constexpr uint32_t kBaseOther = 0xa020001;

int32_t g_loadedLanguage = kNoLanguage;

// Releases the picture and loads icon id into it; false when it does not load.
bool Reload(int32_t index, uint32_t id) {
  MidImage* image = MidView_GetImage(index);
  if (image == nullptr) return false;
  MidImg_Destroy(image);
  return MidImg_LoadIconImage(image, id) == 1;
}

void Store(uint32_t* to, uint32_t id) {
  if (to != nullptr) *to = id;
}

}  // namespace

extern "C" {

int32_t MidView_LoadPostKindIcons(int32_t language, uint32_t* kind6, uint32_t* kind7, uint32_t* kind9) {
  if (MidView_Current() == nullptr) return 0;
  const uint32_t base = language == 1 ? kBaseLanguage1 : language == 2 ? kBaseLanguage2 : kBaseOther;
  if (language != g_loadedLanguage) {
    if (!Reload(kMidViewPostKind6Image, base) || !Reload(kMidViewPostKind7Image, base + 1) ||
        !Reload(kMidViewPostKind9Image, base + 2)) {
      g_loadedLanguage = kNoLanguage;
      return 0;
    }
    g_loadedLanguage = language;
  }
  // Also for pictures loaded before: a caller keys its textures on the ids.
  Store(kind6, base);
  Store(kind7, base + 1);
  Store(kind9, base + 2);
  return 1;
}

void MidView_ForgetPostKindLanguage(void) { g_loadedLanguage = kNoLanguage; }

}  // extern "C"
