// The rounding and square root that every mask transform, similarity and
// body extent computation uses, so that their results agree to the bit.
#pragma once

#include "base/Export.h"

HP_API_BEGIN

// Half-up rounding for positive values, truncation toward zero for negative ones.
int Roundf(float v) noexcept;
// Square root through the inverse square-root bit trick and three Newton steps.
float fastSqrt(float v) noexcept;

HP_API_END
