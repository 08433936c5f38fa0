// Sees the image layer's cache clears that the parameter registry makes: the
// tests link with --wrap for these names, so calls reach the functions here,
// which record them and hand them on to the real image layer.
#include "calls.h"

extern "C" {

void __real_MidImg_ClearSlots(void);
void __real_MidImg_ClearIconCache(void);

void __wrap_MidImg_ClearSlots(void) {
  midtest::RecordCall("MidImg_ClearSlots");
  __real_MidImg_ClearSlots();
}

void __wrap_MidImg_ClearIconCache(void) {
  midtest::RecordCall("MidImg_ClearIconCache");
  __real_MidImg_ClearIconCache();
}

}  // extern "C"
