#include "comm/uncompress.h"

#include <zlib.h>

#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"

// One inflate call straight into the caller's buffer; zlib's counts are wider
// than the 32-bit sizes of the engine's interface, so they are converted here.
int COMM_Uncompress(int32_t opaque, uint8_t* dst, uint32_t* dstLen, const uint8_t* src,
                    uint32_t srcLen) {
  if (dst == nullptr || dstLen == nullptr || src == nullptr) return Z_STREAM_ERROR;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(src);
  stream.avail_in = srcLen;
  stream.next_out = dst;
  stream.avail_out = *dstLen;
  int rc = inflateInit(&stream);
  if (rc != Z_OK) return rc;
  rc = inflate(&stream, Z_FINISH);
  if (rc == Z_STREAM_END) {
    *dstLen = static_cast<uint32_t>(stream.total_out);
    inflateEnd(&stream);
    return Z_OK;
  }
  inflateEnd(&stream);
  // Z_OK here means the output filled before the stream ended; a stream that
  // asks for a preset dictionary is not one of the engine's blocks.
  if (rc == Z_OK) return Z_BUF_ERROR;
  if (rc == Z_NEED_DICT) return Z_DATA_ERROR;
  return rc;
}

int MEK_Uncompress(uint8_t* dst, uint32_t* dstLen, const uint8_t* src, uint32_t srcLen) try {
  return COMM_Uncompress(0, dst, dstLen, src, srcLen);
} EXPORT_GUARD(Z_MEM_ERROR)
