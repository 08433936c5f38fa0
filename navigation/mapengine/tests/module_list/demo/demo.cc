/*
 * Gives the fixed answer 7, which CORE_Sum adds to LATER_Answer's.
 */
#include "modules.h"

int DEMO_Answer() { return 7; }
