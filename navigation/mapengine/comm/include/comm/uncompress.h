// One-call uncompress of the zlib blocks of the map, route, 3D and icon data.
#pragma once

#include <cstdint>

// dstLen holds the capacity of dst and receives the bytes produced. Results are
// zlib's: 0 done, -3 corrupt data, -4 no memory, -5 output too small or input
// ended early. On failure dstLen is left as it was. opaque has no effect.
int COMM_Uncompress(int32_t opaque, uint8_t* dst, uint32_t* dstLen, const uint8_t* src,
                    uint32_t srcLen);
