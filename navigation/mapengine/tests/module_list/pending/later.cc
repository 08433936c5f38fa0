// A module that never started.
#include "modules.h"

int LATER_Answer() { return 0; }
