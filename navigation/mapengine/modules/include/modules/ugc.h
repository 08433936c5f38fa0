// What the other engine modules ask of the user POI module.
#pragma once

int UGC_Init(const char* userFolder);
void UGC_Release();
