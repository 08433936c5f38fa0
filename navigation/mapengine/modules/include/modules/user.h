// What the engine core asks of the user data module.
#pragma once

#include <cstdint>

int USER_Init(const char* userFolder);
int USER_Release();
int USER_SetParam(uint32_t id, intptr_t value);
intptr_t USER_GetParam(uint32_t id);
