// The search and user-data services in the middleware's start-up and
// clean-up: what each keeps between calls is set up or let go here, in one
// step each.
#pragma once

extern "C" {
// Reads the bus icons' sizes and clears the bus schemes (with the bus flag).
void MidSearch_Startup(void);
// Frees every search, area, category, dealer, travel guide, user POI and
// bus list, saves the favourite categories changed since start-up.
void MidSearch_Cleanup(void);
}
