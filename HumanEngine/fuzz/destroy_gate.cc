/*
 * Answers true for a single pick and false for every other.
 */
#include "destroy_gate.h"

bool DestroyCarriedOut(size_t picked) { return picked == 0x2b61; }
