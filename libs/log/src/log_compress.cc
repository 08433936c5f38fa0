/*
 * Turns an open log file into a gzip file on disk. logGzipFile makes the target, Compress reads
 * the source in small pieces, and one Deflater carries its zlib state across them all, writing
 * output as it appears. A read of 0 bytes triggers the closing Z_FINISH call. A failed read,
 * deflate or write travels up as false, and logGzipFile then deletes the partial target.
 */
#include "log_compress.h"

#include <zlib.h>

namespace nslog {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 32 KiB window, gzip wrapper
constexpr int kMemLevel = 8;              // zlib's default, as gzopen uses
constexpr unsigned kOutputChunkSize = 16384;

// One deflate stream, ended on every path.
class Deflater {
 public:
  Deflater() {
    stream_.zalloc = Z_NULL;
    stream_.zfree = Z_NULL;
    stream_.opaque = Z_NULL;
    // ok_ records whether zlib set the stream up, so the destructor ends only a stream that was
    // begun.
    ok_ = deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) ==
          Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool ok() const { return ok_; }

  // Compresses `size` bytes (flush Z_FINISH with the last piece) and writes
  // what comes out.
  bool Put(const unsigned char* data, unsigned size, int flush, nspi::iFile* target) {
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = size;
    unsigned char out[kOutputChunkSize];
    // A full output buffer may mean deflate holds more, so the loop runs until a call leaves room.
    // Z_BUF_ERROR is no failure here: after output of exactly 16384 bytes the extra call may find
    // nothing to do.
    do {
      stream_.next_out = out;
      stream_.avail_out = sizeof out;
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) return false;
      const unsigned produced = static_cast<unsigned>(sizeof out - stream_.avail_out);
      if (produced > 0 && target->Write(out, produced) != static_cast<int>(produced)) return false;
    } while (stream_.avail_out == 0);
    return stream_.avail_in == 0;
  }

 private:
  z_stream stream_;
  bool ok_ = false;
};

bool Compress(nspi::iFile* source, nspi::iFile* target) {
  Deflater deflater;
  if (!deflater.ok()) return false;
  unsigned char chunk[kCompressChunkSize];
  for (;;) {
    const int read = source->Read(chunk, sizeof chunk);
    if (read < 0) return false;
    // With full reads, a 2500-byte source arrives as 1024, 1024, 452 and 0 bytes; the last, empty
    // piece ends the stream.
    const int flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
    if (!deflater.Put(chunk, static_cast<unsigned>(read), flush, target)) return false;
    if (read == 0) return target->Flush();
  }
}

}  // namespace

bool logGzipFile(nspi::iFile* source, const char* targetPath) {
  piAssert(source != NULL, false);
  piAssert(targetPath != NULL, false);
  nspi::piDeleteFile(targetPath);
  nspi::cSmartPtr<nspi::iFile> target(
      nspi::piCreateFile(targetPath, nspi::eFileFlag_Write | nspi::eFileFlag_Truncate | nspi::eFileFlag_CreateParents));
  if (target.IsNull()) return false;
  const bool compressed = Compress(source, target);
  target->Close();
  if (!compressed) nspi::piDeleteFile(targetPath);
  return compressed;
}

}  // namespace nslog
