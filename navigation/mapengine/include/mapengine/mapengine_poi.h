// The POI module's part of the flat engine interface (see mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"

// Text of a list of dictionary numbers, GBK (or English in the single-byte
// coding), into out of len bytes; the bytes written, 0 for an invalid list.
MEK_API int MEK_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len);
// Selects the current search area; 1 when it was selected (or has no city part).
MEK_API int MEK_SetCurAdarea(int32_t code);
// 1 when <folder>allidx.pdt (which 0) or <folder>allpoi.pdt (else) opens for reading.
MEK_API int MEK_GetAdareaDataFlagEx(const char* folder, int which);
