// The other library's copy of the runtime: uses what the first one made.
#include <stdio.h>

#include "pi/Runtime.h"

// Reads from an object made by the other copy after a checked down-cast;
// -2 when the cast fails.
extern "C" PI_PUBLIC int pi_copy_read_random(nspi::iRefObject* object, void* buffer, unsigned size) {
  nspi::iRandomDevice* device = dynamic_cast<nspi::iRandomDevice*>(object);
  if (!device) return -2;
  return device->Read(buffer, size);
}

// Appends to a string the other copy built, in the other copy's memory.
extern "C" PI_PUBLIC void pi_copy_append(nspi::cStringUTF8* text) { *text += nspi::cStringUTF8(", grown in copy b"); }

// Merges a table the other copy made into one of this copy's (walking its
// iterator and taking its values as Var, built by the other copy's code in
// this copy's memory) and describes the result; -2 when the cast fails.
extern "C" PI_PUBLIC int pi_copy_describe_table(nspi::iRefObject* object, char* out, unsigned size) {
  nspi::iTable* other = dynamic_cast<nspi::iTable*>(object);
  if (!other) return -2;
  nspi::cSmartPtr<nspi::iTable> mine(nspi::piCreateTable());
  mine->SetI32("port", 1);
  mine->Merge(other);
  nspi::iArray* list = mine->GetArray("list", nullptr);
  if (!list) return -1;
  const nspi::cStringUTF8 text = nspi::piFormatUTF8(
      "%d %s %s %lld %u", mine->GetI32("port", 0), mine->GetString("user", "").c_str(),
      list->GetString(0, "").c_str(), list->GetI64(1, 0), mine->Size());
  return snprintf(out, size, "%s", text.c_str());
}
