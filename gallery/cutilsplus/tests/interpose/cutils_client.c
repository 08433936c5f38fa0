/* A library linked against libcutilsplus for its fmemopen, as libsegbokeh is. */
#define _GNU_SOURCE
#include <stdio.h>

FILE* CutilsClientFmemopen(void* buffer, size_t size, const char* mode) { return fmemopen(buffer, size, mode); }
