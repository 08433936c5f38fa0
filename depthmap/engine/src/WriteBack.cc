// The write-back of a request: the depth block (see photo/DepthBlock.h) is
// appended to the photo and the maker block's 3D tag word is patched. The
// photo is rewritten into a new file beside it that then replaces it, so a
// failure never leaves a half-written photo, and the folder is synced.
#include <cutilsplus/Alloc.h>
#include <fcntl.h>
#include <lz4hc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FilledDepth.h"
#include "bytes/bytes.h"
#include "engine/LightDualLens.h"
#include "ownedpath/ownedpath.h"
#include "photo/DepthBlock.h"
#include "photo/Scramble.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using namespace depthmap;

// Frees the buffers a filled-depth record hands over.
struct RecordBuffers {
  // The record is held by reference and its pointers are read only at destruction, so buffers
  // stored in it after the guard was made are freed too. The record has to outlive the guard.
  explicit RecordBuffers(tagFilledDepthStr& r) : record(r) {}
  ~RecordBuffers() {
    // Pointers that were never filled in are null in a zero-initialized record, and free does
    // nothing with them, so each early return is covered.
    std::free(record.faces.faces);
    std::free(record.filledDepth);
    std::free(record.mattingMask);
  }
  tagFilledDepthStr& record;
};

// LZ4-HC of `size` bytes into a new buffer sized for the worst case; the
// compressed length (0 on failure) in *length.
MallocPtr<uint8_t> Compress(const void* source, size_t size, const char* label, int* length) {
  *length = 0;
  // LZ4_compressBound answers 0 for an input longer than LZ4 accepts, which the test after the
  // allocation turns into a null result.
  const int capacity = LZ4_compressBound(int(size));
  MallocPtr<uint8_t> out(static_cast<uint8_t*>(M_32bitAlignedMalloc(size_t(capacity), kAllocFlags, label)));
  if (!out || capacity <= 0) return nullptr;
  *length = LZ4_compress_HC(static_cast<const char*>(source), reinterpret_cast<char*>(out.get()), int(size),
                            capacity, LZ4HC_CLEVEL_DEFAULT);
  // The buffer is returned even when compression fails. Callers can so tell a missing buffer
  // (null) from a failed compression (length 0).
  if (*length <= 0) *length = 0;
  return out;
}

// Options other than 0, 1 and 2 add no bit, so the tag word then names no warp option.
uint32_t WarpOptionBit(uint32_t option) {
  switch (option) {
    case 0: return kTag3DWarpOption0;
    case 1: return kTag3DWarpOption1;
    case 2: return kTag3DWarpOption2;
    default: return 0;
  }
}

// Appends the rest of the file to *out. True means the end was reached; after a read error the
// bytes read so far stay in *out, so the result must be checked before they are used. A read
// interrupted by a signal is repeated.
bool ReadAll(int fd, std::vector<uint8_t>* out) {
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    out->insert(out->end(), chunk, chunk + n);
  }
}

}  // namespace

// Reads the whole photo, ORs tagBits into its tag word, appends the block and replaces the file.
// sizes[0] is set once the photo is open and sizes[1] only after the replacement, so the caller
// must preset both to log them after a failure.
bool LightDualLens::replacePhoto(const std::vector<uint8_t>& block, uint32_t tagBits, int64_t sizes[2]) {
  // The photo is read and replaced in the folder its caller names; a link
  // standing in its place is never followed.
  std::string name;
  const ownedpath::Fd folder = ownedpath::OpenParent(ownedpath::CallerFilePlace(photoPath()), false, &name);
  const ownedpath::Fd in = ownedpath::OpenFileAt(folder.get(), name, O_RDONLY, 0);
  struct stat st;
  if (!in.ok() || fstat(in.get(), &st) != 0) {
    ZLOGE(ServiceLog(), "write back failed [%d]", -1);
    return false;
  }
  sizes[0] = st.st_size;
  // The photo is replaced whole, but only where its caller could have written it.
  if (!ownedpath::MayOverwriteAt(folder.get(), name)) {
    ZLOGE(ServiceLog(), "write back refused: the photo is read-only");
    return false;
  }
  std::vector<uint8_t> photo;
  if (!ReadAll(in.get(), &photo) || photo.empty()) {
    ZLOGE(ServiceLog(), "write back failed [%d]", int(photo.size()));
    return false;
  }
  // An offset of 0 stands for a photo without a tag word. The offset was stored before this read,
  // so it is checked against the maker segment of the bytes just read. If it does not fit, the
  // block is still appended and only the tag stays as it was.
  if (mTag3DOffset != 0) {
    ByteRange segment;
    bytes::Reader in(photo.data(), photo.size());
    uint32_t word = 0;
    if (FindMakerSegment(photo.data(), photo.size(), &segment) && segment.Holds(size_t(mTag3DOffset), 4) &&
        in.seek(size_t(mTag3DOffset)) && in.u32le(&word)) {
      // OR keeps the bits already set in the word. It goes back lowest byte first, as it was read:
      // 0x10020000 becomes 00 00 02 10.
      word |= tagBits;
      ZLOGI(ServiceLog(), "3D tag infor %x %x", word, tagBits & (kTag3DBlock | kTag3DPartA | kTag3DPartB));
      for (int i = 0; i < 4; ++i) photo[size_t(mTag3DOffset) + i] = uint8_t(word >> (8 * i));
    } else {
      ZLOGE(ServiceLog(), "3D tag offset %d lies outside the maker block, not patched", mTag3DOffset);
    }
  }
  // Appended after the patch, so the segment search above saw the photo's own bytes only.
  photo.insert(photo.end(), block.begin(), block.end());

  // A temporary a killed earlier write-back left beside the photo goes first.
  if (!ownedpath::ReplaceAt(folder.get(), name, photo.data(), photo.size(), st.st_mode & 07777)) {
    ZLOGE(ServiceLog(), "write back failed [%d] != [%d]", int(photo.size()), int(sizes[0] + int64_t(block.size())));
    return false;
  }
  // A failed stat only costs the size in the log; the photo has been replaced by then, so the
  // result stays true.
  sizes[1] = fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_size : 0;
  return true;
}

// Builds the depth block and hands it to replacePhoto; 1 on success, -1 on failure. Part A, the
// compressed depth map, is required. Parts B (filled depth and matting mask) and C (bokeh JPEG)
// are left out when their step yields nothing, and the write goes on.
int LightDualLens::writeBackKeyInformation(bool warped) {
  const size_t depthBytes = size_t(mWidth) * mHeight * sizeof(uint16_t);
  if (!mDepth || depthBytes == 0) {
    ZLOGE(ServiceLog(), "No buffer for compressed depth map");
    return -1;
  }
  int depthLength = 0;
  MallocPtr<uint8_t> depth = Compress(mDepth.get(), depthBytes, "lz4 data", &depthLength);
  if (!depth) {
    ZLOGE(ServiceLog(), "No buffer for compressed depth map");
    return -1;
  }
  if (depthLength == 0) {
    ZLOGE(ServiceLog(), "Depth map compression failed, nothing written");
    return -1;
  }
  // The calibration bytes are the scrambling key, shortened by a different drop for each part. At
  // least one byte must remain after part B's drop.
  if (!mCaliData || mCaliSize - kPartBKeyDrop < 1) {
    ZLOGE(ServiceLog(), "No calibration data to scramble the depth parts with");
    return -1;
  }

  const auto started = std::chrono::steady_clock::now();
  tagFilledDepthStr record{};
  RecordBuffers owned(record);
  int filledLength = 0;
  MallocPtr<uint8_t> filled(getFilledDepthMap(&filledLength, &record));
  int32_t entries = 0;
  // The mask buffer starts with a 32-bit entry count, followed by x, y and value of 16 bits for
  // each entry. A missing mask or a negative count is handled as no entries.
  if (record.mattingMask) std::memcpy(&entries, record.mattingMask, sizeof(entries));  // little-endian host
  entries = std::max(entries, 0);
  int maskLength = 0;
  MallocPtr<uint8_t> mask;
  if (filled && filledLength > 0) {
    if (entries > 0) {
      mask = Compress(record.mattingMask, size_t(entries) * kMaskEntryBytes + 4, "Compressed raw matting mask",
                      &maskLength);
    }
    // The bokeh rendering sees the matted map; part B keeps the unmatted one.
    bytes::Reader in(record.mattingMask + 4, size_t(entries) * kMaskEntryBytes);
    for (int32_t i = 0; i < entries; ++i) {
      uint16_t x, y, value;
      if (!in.u16le(&x) || !in.u16le(&y) || !in.u16le(&value)) break;
      // Entries outside the filled map are skipped, since y * kFilledWidth + x would otherwise
      // index a wrong pixel or leave the buffer.
      if (x < kFilledWidth && y < kFilledHeight) record.filledDepth[size_t(y) * kFilledWidth + x] = value;
    }
  } else {
    filledLength = 0;
  }
  ZLOGE(ServiceLog(), "Performance Filled DepthMap[%d] = %.3f ms\n", entries,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());

  // Cleared so that the stored type comes from getBokehImg alone.
  record.bokehType = 0;
  int jpegLength = 0;
  MallocPtr<uint8_t> jpeg(getBokehImg(&jpegLength, &record));
  if (!jpeg) jpegLength = 0;
  const int32_t bokehType = StoredBokehType(record.bokehType);

  // swapData changes the buffer in place and keeps its length, so it has to run after compression
  // and before the bytes are copied into the block.
  swapData(mCaliData.get(), mCaliSize - kPartAKeyDrop, depth.get(), depthLength);
  bytes::Writer block;
  block.bytes(kPartAHead, kPartHeadSize);
  block.u32le(uint32_t(depthLength));
  block.bytes(depth.get(), size_t(depthLength));
  // Offsets are taken before each optional part is written. A part left out therefore has the same
  // start as whatever follows it.
  const size_t partB = block.size();
  if (filledLength > 0) {
    swapData(mCaliData.get(), mCaliSize - kPartBKeyDrop, filled.get(), filledLength);
    block.bytes(kPartBHead, kPartHeadSize);
    block.u32le(uint32_t(filledLength));
    block.bytes(filled.get(), size_t(filledLength));
    // Written even when it is 0, so that a length always follows the filled map in part B.
    block.i32le(maskLength);
    if (maskLength > 0) block.bytes(mask.get(), size_t(maskLength));
  }
  const size_t partC = block.size();
  if (jpegLength > 0) {
    block.bytes(kPartCHead, kPartHeadSize);
    block.u32le(uint32_t(jpegLength));
    block.bytes(jpeg.get(), size_t(jpegLength));
    block.bytes(kPartCMarker, sizeof(kPartCMarker));
    block.i32le(bokehType);
  }
  // The trailer stores the length before itself and the distances from there back to parts B and
  // C. With part A ending at 1000, B taking 500 bytes and C 300, it holds 1800, 800 and 300;
  // without part C the last would be 0.
  const size_t end = block.size();
  block.bytes(kTrailerMagic, sizeof(kTrailerMagic));
  block.u32le(uint32_t(end));
  block.u32le(uint32_t(end - partB));
  block.u32le(uint32_t(end - partC));
  block.bytes(kTrailerMagic, sizeof(kTrailerMagic));

  // Part B's bit is set only if the part was written, so the tag agrees with the block. Part C
  // gets no bit here and shows only in the trailer's distance.
  uint32_t bits = kTag3DDepthWritten | kTag3DBlock | kTag3DPartA | WarpOptionBit(mWarpOption);
  if (warped) bits |= kTag3DWarped;
  if (mFacesFound) bits |= kTag3DFaces;
  if (filledLength > 0) bits |= kTag3DPartB;
  int64_t sizes[2] = {0, 0};
  const bool replaced = replacePhoto(block.data(), bits, sizes);
  ZLOGE(ServiceLog(),
        "Original depth map %d Filled Depth Map %d/%d, BokehImg(%d) infoLen(%d), preSize(%d/%d) newSize(%d)",
        depthLength, filledLength, maskLength, jpegLength, int(block.size()), mFileSize, int(sizes[0]),
        int(sizes[1]));
  return replaced ? 1 : -1;
}

}  // namespace android
