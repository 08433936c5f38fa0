// What the engine core asks of the user POI module.
#pragma once

int UGC_Init(const char* userFolder);
void UGC_Release();
