// The bus travel planning codec (NET_ByBus): the query of a public-transport
// route search and the travel schemes of its XML answer, read through the
// module's own accessor. The answer's tree lives from the import to the
// release (or the free of the schemes). Texts of the schemes are GBK through
// the module's conversion hook. Process-wide state; the caller serialises.
#pragma once

#include <stdint.h>

#include "navi/bus_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BUS_API __attribute__((visibility("default")))

// UTF-8 to GBK: writes at most outputSize bytes of input's conversion.
typedef int (*BusCodeTransFunc)(char* output, int outputSize, const char* input);

BUS_API int NET_ByBusInit(void);
// The query text ("city=...&slon=..."); its length, or 0 when it does not fit
// outputSize or the request is unusable.
BUS_API int NET_ByBusReqCombStr(const BusPlanRequest* request, char* output, int outputSize);
BUS_API int NET_ByBusImportData(const char* answer, int length);
// The schemes of the imported answer (owned; NET_ByBusFreeTravelScheme frees
// them); 1, or 0 when the answer is not usable.
BUS_API int NET_ByBusGetTravelScheme(BusTravelScheme** schemes, int* count);
BUS_API void NET_ByBusFreeTravelScheme(BusTravelScheme* schemes);
BUS_API void NET_ByBusRelease(void);
// Stores the hook (null clears); the value is kept and not used.
BUS_API void Inet_SetCodeTransFunc(BusCodeTransFunc convert, void* value);
BUS_API int32_t NET_ByBusGetLastError(void);
BUS_API void NET_ByBusClearError(void);

#ifdef __cplusplus
}
#endif
