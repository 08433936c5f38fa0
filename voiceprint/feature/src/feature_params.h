// The ftr_* parameter keys.
#pragma once

#include "voxprint/feature.h"

void FtrDefaultParams(FtrParams* params);
// 3 for an unknown, fixed or refused key or value; the parameters then stay
// as they were.
int32_t FtrApplyKey(FtrParams* params, const char* key, const char* value);
// key=value items separated by ","; all or nothing.
int32_t FtrApplyOptions(FtrParams* params, const char* options);
// 8000 Hz takes band 0 or 1, 16000 Hz band 2 or 3.
bool FtrConsistent(const FtrParams* params);
