/* A plain C LZARI decoder, written the straightforward way (one bit at a
 * time, binary searches, no tables), as the reference our decoder is timed
 * against. Same stream and output contract as packetsdk::DecodeLzari. */
#ifndef PACKETSDK_BENCH_LZARI_PLAIN_DECODER_H
#define PACKETSDK_BENCH_LZARI_PLAIN_DECODER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void PlainLzariDecode(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out);

#ifdef __cplusplus
}
#endif

#endif
