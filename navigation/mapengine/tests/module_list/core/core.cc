/*
 * Adds the two modules' answers: 7 + 42 = 49 with the test double.
 */
#include "modules.h"

int CORE_Sum() { return DEMO_Answer() + LATER_Answer(); }
