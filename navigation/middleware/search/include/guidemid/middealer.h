// The car dealer search over the dealer file of the resource folder
// ("DealerInfo.dat", "DealerInfoEng.dat" in English), loaded when nothing is
// loaded or the language changed. Results: 0, 1 bad argument or no resource
// path, 2 no memory, 3 no file (or a damaged one) or nothing found.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/dealer_records.h"

// Dealers of the condition's brand: by name with a keyword; else within the
// radius (0: the configured one, written back) when the admin code is 0;
// else in the area. A point not given (x or y below 1) becomes the car's,
// written back. At most 500, nearest first (later first among equals).
GUIDEMID_API int QZMID_Search4SDealer(tagQDEALERCONDITION* condition, tagQDEALERLIST** list);

extern "C" {
// As QZMID_Search4SDealer with a keyword, matched in the dealers' addresses.
int MidDealer_SearchByAddress(tagQDEALERCONDITION* condition, tagQDEALERLIST** list);
// Forgets the loaded dealers and the result.
void MidDealer_Cleanup(void);
}
