// The codec's platform layer: memory, files and text output go through the
// qznet_ functions so that a port can redirect them, and the parse steps can
// leave a trace in a text file of the caller's.
#pragma once

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QZNET_API __attribute__((visibility("default")))

// Forward to the C library function of the same role. qznet_fopen takes a
// device path, opened under the configured root.
QZNET_API void* qznet_memset(void* target, int value, size_t size);
QZNET_API void* qznet_memcpy(void* target, const void* source, size_t size);
QZNET_API void* qznet_malloc(size_t size);
QZNET_API void* qznet_calloc(size_t count, size_t size);
QZNET_API void* qznet_realloc(void* block, size_t size);
QZNET_API void qznet_free(void* block);
QZNET_API char* qznet_strdup(const char* text);
QZNET_API FILE* qznet_fopen(const char* path, const char* mode);
QZNET_API int qznet_fclose(FILE* stream);
QZNET_API size_t qznet_fread(void* buffer, size_t size, size_t count, FILE* stream);
QZNET_API size_t qznet_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
QZNET_API int qznet_fseek(FILE* stream, long offset, int origin);
QZNET_API long qznet_ftell(FILE* stream);
QZNET_API int qznet_fflush(FILE* stream);
QZNET_API int qznet_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
QZNET_API int qznet_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stubs a port may fill: each returns 0 (qznet_clearerr does nothing).
QZNET_API int qznet_feof(FILE* stream);
QZNET_API int qznet_mkdir(const char* path);
QZNET_API int qznet_file_exist(const char* path);
QZNET_API int qznet_file_delete(const char* path);
QZNET_API int qznet_getFileUnderDir(const char* folder, void* list);
QZNET_API void qznet_clearerr(FILE* stream);

// The parse trace.
enum QZNetParamSelector {
  QZNET_PARAM_TRACE_ON = 0,   // value: non-null switches the trace on, null off
  QZNET_PARAM_TRACE_PATH = 1, // value: the trace file's device path (text)
};

#define QZNET_PATH_SIZE 260

QZNET_API extern int g_pulogdebugOn;  // 1 while the trace is on
QZNET_API extern int g_pulogPathOn;   // nonzero while a trace file is set

// "V6.1.0000.0079", kept in the version buffer (the trace's first line).
QZNET_API const char* QZNetParseGetVersion(void);

// Switches the trace or sets its file. The file must open for appending (it
// is made owner-only when missing; never through a link); otherwise no file
// is set and 0 is returned. Other selectors do nothing. 1 otherwise.
QZNET_API int QZNetParseSetParam(int selector, const void* value);

// Appends one entry, "[yyyy-mm-dd hh:mm:ss:ccc]     " and the message, to
// the trace file when the trace is on and a file is set; the file is opened
// and closed per entry. The first entry of the process is preceded by the
// version line. Returns the result of closing the file, or 0.
QZNET_API int PlatFormLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
