// Dense matrices in one heap block: the row pointers first, the rows after
// them. A matrix is passed as its row-pointer table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"

float** CreatMatFlt(VxCommonObject* object, int32_t rows, int32_t columns);
int32_t** CreatMat32(VxCommonObject* object, int32_t rows, int32_t columns);
int16_t** CreatMat16(VxCommonObject* object, int32_t rows, int32_t columns);
// Lays a float matrix over a caller's buffer of `bufferSize` bytes; null when
// it does not fit.
float** CreatMatFltFromBuf(void* buffer, size_t bufferSize, int32_t rows, int32_t columns);
size_t MatFltBytes(int32_t rows, int32_t columns);

int32_t InitMatFlt(float** matrix, int32_t rows, int32_t columns);
int32_t InitMat32(int32_t** matrix, int32_t rows, int32_t columns);
int32_t InitMat16(int16_t** matrix, int32_t rows, int32_t columns);
int32_t DelMatFlt(VxCommonObject* object, float** matrix);
int32_t DelMat32(VxCommonObject* object, int32_t** matrix);
int32_t DelMat16(VxCommonObject* object, int16_t** matrix);

// Single precision; 0, or 5 for a matrix that is not positive definite or a
// pivot too small to divide by.
int32_t CholeskiDecompose(float** A, float** L, int32_t n);
int32_t TriInvert(float** L, float** inverse, int32_t n);  // consumes L
int32_t InvertMat(float** A, float** inverse, int32_t n);  // consumes A
