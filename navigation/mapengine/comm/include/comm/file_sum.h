// Whole-file byte sums: a protected file's first 4 bytes hold, little-endian,
// the 32-bit sum of every following byte taken unsigned (wrapping).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

int COMM_CheckFileSum(const char* path);
// 1 and the sum of the bytes after the first 4 of an open file; 0 (sum 0) for
// a null file or one of 4 bytes or less.
int COMM_SumFileBytes(FILE* file, uint32_t* sum);
void COMM_CalcByteSum(const uint8_t* buffer, size_t length, uint32_t start, uint32_t* sum);
