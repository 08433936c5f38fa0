// The test double answers like a started module.
#include "modules.h"

int LATER_Answer() { return 42; }
