// Gzip copies of log files for the upload.
#pragma once

#include "pi/Runtime.h"

namespace nslog {

// Log files are read and compressed in pieces of this size.
constexpr unsigned kCompressChunkSize = 1024;

// Writes a gzip stream (deflate at level 9, the gzip wrapper zlib's gzopen
// writes with mode "wb9") of `source`'s bytes from its current offset to its
// end into a new file at `targetPath`, replacing any file there. The file is
// made through the runtime's file layer, so it lands under the device root,
// owner-only. False (and no file left) when a read, the compression or a
// write fails.
bool logGzipFile(nspi::iFile* source, const char* targetPath);

}  // namespace nslog
