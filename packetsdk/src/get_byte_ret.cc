/*
 * Undoes a byte's sign extension by masking: -1 comes back as 255.
 */
#include "exportguard/export_guard.h"
#include "packetsdk/packet.h"

int getByteRet(int value) try { return value & 0xFF; } EXPORT_GUARD(0)
