// One library's copy of the runtime: makes objects for the other copy.
#include "pi/Runtime.h"

extern "C" PI_PUBLIC nspi::iRefObject* pi_copy_make_random_device() {
  nspi::iRandomDevice* device = nspi::piCreateRandowmDevice();
  return device;
}

extern "C" PI_PUBLIC nspi::cStringUTF8* pi_copy_make_string() { return new nspi::cStringUTF8("made in copy a"); }

extern "C" PI_PUBLIC void pi_copy_delete_string(nspi::cStringUTF8* text) { delete text; }

// A table holding a number, a text and an array, as the Java side builds it.
extern "C" PI_PUBLIC nspi::iRefObject* pi_copy_make_table() {
  nspi::iTable* table = nspi::piCreateTable();
  table->SetI32("port", 8080);
  table->SetString("user", "made in copy a");
  nspi::cSmartPtr<nspi::iArray> list(nspi::piCreateArray());
  list->PushString("first");
  list->PushI64(1LL << 40);
  table->SetArray("list", list);
  return table;
}
