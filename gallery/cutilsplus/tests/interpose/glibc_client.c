/* A library built against the C library alone: its fmemopen must stay the C
 * library's even in a process that loaded libcutilsplus before it. */
#define _GNU_SOURCE
#include <stdio.h>

FILE* GlibcClientFmemopen(void* buffer, size_t size, const char* mode) { return fmemopen(buffer, size, mode); }
