/* Reports whose fmemopen each caller in this process gets. The program links
 * libcutilsplus first, so the library precedes the C library in the lookup
 * order. The C library's fmemopen opens a stream without a buffer (it makes
 * its own); libcutilsplus refuses one. */
#define _GNU_SOURCE
#include <stdio.h>

FILE* GlibcClientFmemopen(void* buffer, size_t size, const char* mode);
FILE* CutilsClientFmemopen(void* buffer, size_t size, const char* mode);

static const char* Whose(FILE* f) {
  if (f == NULL) return "cutilsplus";
  fclose(f);
  return "libc";
}

int main(void) {
  printf("program=%s ", Whose(fmemopen(NULL, 16, "w+")));
  printf("glibc_client=%s ", Whose(GlibcClientFmemopen(NULL, 16, "w+")));
  printf("cutils_client=%s\n", Whose(CutilsClientFmemopen(NULL, 16, "w+")));
  return 0;
}
