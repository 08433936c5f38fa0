// Start-up of the search and user-data services (their clean-up runs step
// by step from the middleware's clean-up).
#include "guidemid/midsearch_lifecycle.h"

#include "guidemid/midbus.h"

void MidSearch_Startup(void) { MidBus_Startup(); }
