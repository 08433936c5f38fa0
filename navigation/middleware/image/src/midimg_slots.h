// The 100 slots of decoded pictures behind MidImg_StoreSlot and
// MidImg_FindSlot.
#pragma once

namespace midimg {

// Frees any earlier slots with their pictures and makes 100 empty ones.
// False when out of memory (the slots made so far stay).
bool MakeSlots();
// Frees every slot with its picture.
void FreeSlots();

}  // namespace midimg
