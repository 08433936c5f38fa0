#include "packetsdk/packet.h"

int getByteRet(int value) { return value & 0xFF; }
