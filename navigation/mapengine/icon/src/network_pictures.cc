// ICON_GetBMPBufForNetWork: a picture in the packed form that a peer unpacks
// itself: a 16-byte head (i32 kind, i32 the packed length again, as the flat
// records' third word holds it, u32 packed length, u32 unpacked size) and
// the zlib stream.
//
// Flat-table kinds (3-8) hand on the stored stream as it is. Kinds 0-2 carry
// palette numbers that only this engine can resolve, so they are unpacked,
// put through the palette step (the BMP gets the day or night colours and
// loses its picture head, exactly as ICON_GetBMPBuf hands it out) and packed
// again.
#include <zlib.h>

#include "bytes/bytes.h"
#include "comm/guarded.h"
#include "icon/icon_state.h"
#include "modules/icon.h"

namespace icon {
namespace {

constexpr int32_t kLastFlatNetworkKind = kWarn64;
constexpr uint32_t kNetworkHeadBytes = 16;

int HandOutNetwork(IconState& s, int32_t kind, const uint8_t* stream, uint32_t packed, uint32_t unpacked,
                   uint32_t* size, const uint8_t** data) {
  bytes::Writer out;
  out.i32le(kind);
  out.u32le(packed);
  out.u32le(packed);
  out.u32le(unpacked);
  out.bytes(stream, packed);
  s.networkPicture = std::move(out.data());
  // The bytes handed out; the unpacked size is in the head.
  *size = kNetworkHeadBytes + packed;
  *data = s.networkPicture.data();
  return 1;
}

int StoredStream(IconState& s, int32_t kind, int32_t index, uint32_t* size, const uint8_t** data) {
  std::unique_ptr<DataFile> file = DataFile::Open(SharedPath(s, FlatFile(kind)));
  FlatRecord record;
  std::vector<uint8_t> stream;
  if (!file || !ReadFlatRecord(*file, FlatRecordNumber(kind, index), &record) ||
      uint32_t(record.unpacked) > kMaxPictureBytes ||
      !file->ReadAt(uint64_t(record.offset), size_t(record.packed), &stream))
    return 0;
  return HandOutNetwork(s, kind, stream.data(), uint32_t(record.packed), uint32_t(record.unpacked), size, data);
}

int RepackedPicture(IconState& s, int32_t kind, int32_t index, int32_t subNumber, uint32_t* size,
                    const uint8_t** data) {
  uint32_t shownSize = 0;
  const uint8_t* shown = nullptr;
  if (PictureOfKind(s, kind, index, subNumber, &shownSize, &shown) != 1) return 0;
  uLongf packed = compressBound(shownSize);
  std::vector<uint8_t> stream(packed);
  if (compress2(stream.data(), &packed, shown, shownSize, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
  return HandOutNetwork(s, kind, stream.data(), uint32_t(packed), shownSize, size, data);
}

// The module's resource set, replaced for one call.
class SetForCall {
 public:
  SetForCall(IconState& s, int32_t set) : s_(s), saved_(s.resourceSet) { s.resourceSet = set; }
  ~SetForCall() { s_.resourceSet = saved_; }
  SetForCall(const SetForCall&) = delete;
  SetForCall& operator=(const SetForCall&) = delete;

 private:
  IconState& s_;
  int32_t saved_;
};

int NetworkPicture(IconState& s, int32_t kind, int32_t index, int32_t subNumber, int32_t resourceSet,
                   uint32_t* size, const uint8_t** data) {
  if (kind == kJunction) {
    SetForCall set(s, resourceSet);
    return RepackedPicture(s, kind, index, subNumber, size, data);
  }
  if (kind == kSignpost || kind == kPoiPicture) return RepackedPicture(s, kind, index, subNumber, size, data);
  if (kind > kPoiPicture && kind <= kLastFlatNetworkKind) return StoredStream(s, kind, index, size, data);
  return 0;
}

}  // namespace
}  // namespace icon

int ICON_GetBMPBufForNetWork(int32_t kind, int32_t index, int32_t subNumber, int32_t resourceSet, uint32_t* size,
                             const uint8_t** data) {
  if (size == nullptr || data == nullptr) return 0;
  *size = 0;
  *data = nullptr;
  icon::IconState* s = icon::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0,
                      [&] { return icon::NetworkPicture(*s, kind, index, subNumber, resourceSet, size, data); });
}
