// What the other engine modules ask of the safety alert module.
#pragma once

#include <cstdint>

int WRN_Init(const char* mapDataRoot, const char* userFolder);
void WRN_Release();
int WRN_SetSystemParam(int32_t id, intptr_t value);
