// What the other engine modules ask of the tour data module.
#pragma once

#include <cstdint>

int TUR_Init(const char* mapDataRoot, int32_t resourceSet);
void TUR_Release();
