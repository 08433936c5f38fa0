// Byte and text helpers of the engine, and the resource checksum.
// 8-bit texts end with a zero byte, 16-bit texts with a zero unit.
#pragma once

#include <cstdint>

void vxMemZero(void* p, int32_t n);
void vxMemCopy(void* d, const void* s, int32_t n);  // forwards, byte by byte
void vxMemMove(void* d, const void* s, int32_t n);  // safe for overlapping ranges
int32_t vxMemCompare(const void* a, const void* b, int32_t n);  // 1, 0 or -1 on unsigned bytes
int32_t vxMemCmpLen(const void* a, int32_t na, const void* b, int32_t nb);
const void* vxMemChr(const void* p, int32_t n, int32_t c);
const void* vxMemSearch(const void* text, int32_t n, const void* pattern, int32_t m);

int32_t vxStrCmp(const char* a, const char* b);  // signed bytes; 1, 0, -1
char* vxStrCpy(char* d, const char* s);          // null when either is null
int32_t vxStrLen(const char* s);
int32_t vxWcsLen(const uint16_t* s);
// Skips bytes below 33, an optional '-' (and bytes below 33 after it), then
// reads decimal digits up to the first non-digit or `length` bytes.
int32_t vxStrToInt(const char* text, int32_t length);

uint32_t vxSwap32(uint32_t x);

// Running checksum over a payload; *sum and *counter start at 0 and carry over
// between calls. For each byte b: sum += ((c + 1) * b << (c % 16)) + b; c += 1.
void vxCalcResChecksum(const uint8_t* data, uint32_t n, uint32_t* sum, uint32_t* counter);
