// The search and user-data services' step in the middleware's start-up
// (each service's own clean-up is called by the middleware's clean-up).
#pragma once

extern "C" {
// Reads the bus icons' sizes and clears the bus schemes (with the bus flag).
void MidSearch_Startup(void);
}
