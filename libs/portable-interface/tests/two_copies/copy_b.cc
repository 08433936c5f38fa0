// The other library's copy of the runtime: uses what the first one made.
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
