// The middleware's only way into the C library: allocation, text, number and
// file wrappers. They differ from the plain calls only where noted, mostly in
// tolerating null pointers; file paths are device paths, resolved under the
// HANDSET_ROOT folder (a relative path opens nothing).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <cstdarg>
#include <memory>

// The local date and time as the middleware keeps it (8 bytes, packed as
// stored): year in four digits, month 1-12, day, hour, minute, second, and a
// last byte that is always kMidDateTimeTail.
struct MidDateTime {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t tail;
};
static_assert(sizeof(MidDateTime) == 8, "the date-time record is 8 bytes");
inline constexpr uint8_t kMidDateTimeTail = 0x30;

// Results of the sort.
inline constexpr int32_t kMidSortDone = 0;
inline constexpr int32_t kMidSortRefused = 3;

typedef int32_t (*MidSysCompare)(const void* a, const void* b);

extern "C" {

// Allocation: a size that is not positive gives null; MidSys_Free ignores null.
void* MidSys_Malloc(int32_t size);
void* MidSys_Calloc(int32_t count, int32_t size);
void* MidSys_Realloc(void* block, int32_t size);
void MidSys_Free(void* block);
void* MidSys_Memcpy(void* destination, const void* source, size_t count);
void* MidSys_Memset(void* destination, int value, size_t count);
int MidSys_Memcmp(const void* a, const void* b, size_t count);

// Text. StrcpySafe does nothing and returns null when either pointer is null;
// StrcpyRet does the same but returns the destination; Strcat does nothing
// on null. Strlen and TextLen are 0 for null.
char* MidSys_Strcpy(char* destination, const char* source);
char* MidSys_StrcpyDst(char* destination, const char* source);
char* MidSys_StrcpySafe(char* destination, const char* source);
char* MidSys_StrcpyRet(char* destination, const char* source);
char* MidSys_Strcat(char* destination, const char* source);
int32_t MidSys_Strlen(const char* text);
int32_t MidSys_TextLen(const char* text);
int MidSys_Strcmp(const char* a, const char* b);
const char* MidSys_Strstr(const char* text, const char* part);
const char* MidSys_StrstrText(const char* text, const char* part);
// "A"-"Z" to lower case in place; other bytes stay.
void MidSys_ToLower(char* text);
// The value of key in a "key=value" line: a line end ("\n" or "\r") in either
// of the last two characters is cut off the line (in place), then out (of
// outSize bytes, at least 1) receives the text after the first occurrence of
// key, cut to fit. Out is empty when the key is missing.
void MidSys_ValueAfter(char* line, const char* key, char* out, size_t outSize);

// Formatting into the caller's buffer of size bytes, cut to fit and always
// terminated; the length of the text stored.
int32_t MidSys_Sprintf(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t MidSys_Format(char* out, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// Numbers. MidSys_Atof reads an optional sign, then digits with an optional
// "." and digits, or "." and digits, and stops at the first other character;
// any other start gives 0 (-0 after "-"). Null gives 0.
int32_t MidSys_Atoi(const char* text);
int32_t MidSys_AtoiText(const char* text);
double MidSys_Atof(const char* text);

// Files. Fread and Fwrite move one block of size bytes: 1 when it moved
// whole, else 0. Fgets clears the buffer's first byte before reading.
// FileSize seeks to the end and back to where the stream was.
FILE* MidSys_Fopen(const char* path, const char* mode);
int MidSys_Fclose(FILE* stream);
int MidSys_Fseek(FILE* stream, long offset, int origin);
long MidSys_Ftell(FILE* stream);
int MidSys_Fflush(FILE* stream);
int32_t MidSys_Fread(void* buffer, int32_t size, FILE* stream);
int32_t MidSys_Fwrite(const void* buffer, int32_t size, FILE* stream);
char* MidSys_Fgets(char* buffer, int size, FILE* stream);
char* MidSys_FgetsRaw(char* buffer, int size, FILE* stream);
int MidSys_Feof(FILE* stream);
long MidSys_FileSize(FILE* stream);

// Time: seconds since the epoch, the processor clock, and the local date and
// time into the 8-byte record.
long MidSys_Time(void);
long MidSys_Clock(void);
void MidSys_GetLocalDateTime(MidDateTime* out);

// UTF-8 text (1-, 2- and 3-byte sequences, counting stops at the first
// sequence that is none of these) to UCS-2: with a null out or a length of 0
// the number of characters; else min(length, that number) characters are
// converted and their number returned. No terminator is written.
int32_t MidSys_Utf8ToUcs2(uint16_t* out, int32_t length, const char* text);

// The XOR checksum of the configuration files: the first ceil((size / 4) / 4)
// little-endian words XORed; 0 below 4 bytes or for null.
uint32_t MidSys_Checksum(const void* data, int32_t size);

// Selection sort, ascending, in place: for each position the rest is scanned
// forward and a later entry becomes the choice whenever
// compare(choice, entry) >= 0, so among equal entries the last one comes
// first. kMidSortDone, or kMidSortRefused for a count of 0, a null array or
// a null function (nothing sorted).
int32_t MidSys_SortPointers(void** entries, uint32_t count, MidSysCompare compare);

}  // extern "C"

// A stream of MidSys_Fopen's, closed however its reader ends (memory running
// out included).
struct MidSysStreamCloser {
  void operator()(FILE* stream) const { MidSys_Fclose(stream); }
};
using MidSysStream = std::unique_ptr<FILE, MidSysStreamCloser>;
