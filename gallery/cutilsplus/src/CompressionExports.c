/* LZ4-HC and XXH32 under the names libcutilsplus's clients link against.
 * Debian's liblz4 and libxxhash do the work; these are forwarders only.
 * Each forwards to an entry of another name: a call by the exported name
 * itself would bind back to this library and never return. */
/* The state lives on the stack: its layout comes from the installed header,
 * which matches the installed library. */
#define XXH_STATIC_LINKING_ONLY
#include <lz4.h>
#include <lz4hc.h>
#include <xxhash.h>

/* The old one-call form: the whole input, room for the worst case, the
 * default level. */
int LZ4_compressHC(const char* source, char* dest, int inputSize) {
  return LZ4_compress_HC(source, dest, inputSize, LZ4_compressBound(inputSize), 0);
}

XXH32_hash_t XXH32(const void* input, size_t length, XXH32_hash_t seed) {
  XXH32_state_t state;
  XXH32_reset(&state, seed);
  XXH32_update(&state, input, length);
  return XXH32_digest(&state);
}
