// Whole-file loading and saving of resources.
#include <cstring>

#include "voxprint/resource.h"
#include "voxprint/text.h"

namespace {

constexpr int32_t kNameUnits = 255;      // longest 16-bit name narrowed for loading
constexpr int32_t kSaveNameUnits = 32;   // saving narrows at most this many units
// Failure codes for reads and checks after a successful open: damaged for open flag 1, cannot open
// for other flags.
constexpr int32_t kFailedFlagOne = kVxDamaged;
constexpr int32_t kFailedOtherFlag = kVxCannotOpen;

// Low byte of each unit, at most `units` of them, always terminated.
void Narrow(const uint16_t* wide, int32_t units, char* out) {
  // A null name becomes an empty string. Only the low byte survives, so the unit 0x0161 becomes
  // 0x61.
  int32_t i = 0;
  for (; wide && i < units && wide[i]; ++i) out[i] = static_cast<char>(wide[i] & 0xFF);
  out[i] = '\0';
}

// Owns an open host handle and closes it on whichever path leaves the scope. Copying is deleted
// because two copies would close the same handle twice.
class HostFile {
 public:
  HostFile(VxCommonObject* object, void* handle) : object_(object), handle_(handle) {}
  ~HostFile() {
    if (handle_) object_->init.close(object_->init.hostContext, handle_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  bool read(void* buffer, uint32_t offset, uint32_t count) {
    return object_->init.read(object_->init.hostContext, handle_, buffer, static_cast<int32_t>(offset),
                              static_cast<int32_t>(count)) != 0;
  }
  bool write(const void* buffer, uint32_t offset, uint32_t count) {
    return object_->init.write(object_->init.hostContext, handle_, buffer, static_cast<int32_t>(offset),
                               static_cast<int32_t>(count)) != 0;
  }
  // Clears handle_ first, so that the destructor does not close it again, and unlike the
  // destructor reports the host's result.
  bool close() {
    void* handle = handle_;
    handle_ = nullptr;
    return object_->init.close(object_->init.hostContext, handle) != 0;
  }

 private:
  VxCommonObject* object_;
  void* handle_;
};

}  // namespace

// Reads the header, then the payload into a new heap block, and verifies the checksum before
// handing the block over. On failure after the argument check *dataOut is null, and a block
// already allocated is freed here.
int32_t vxLoadResource(VxCommonObject* object, const char* name, int32_t openFlag, int32_t* sizeOut, void** dataOut) {
  if (!object || !name || !dataOut) return kVxBadArgument;
  *dataOut = nullptr;
  const int32_t failed = openFlag == 1 ? kFailedFlagOne : kFailedOtherFlag;
  void* handle = object->init.open(object->init.hostContext, name, kVxStreamRead, openFlag);
  if (!handle) {
    vxLogPrintf(object, "Error! Read file failed: %s", name);
    return kVxCannotOpen;
  }
  HostFile file(object, handle);
  uint8_t raw[kVxResourceHeaderSize];
  if (!file.read(raw, 0, sizeof raw)) {
    vxLogPrintf(object, "Error! Read file failed: %s", name);
    return failed;
  }
  VxResourceHeader header;
  // Files in the other byte order are refused here, as allowSwapped is false; the code below only
  // chooses which message to log.
  if (vxParseResourceHeader(raw, sizeof raw, false, &header) != kVxOk) {
    // The right magic with another marker: a file in the other byte order.
    const bool magicFits = std::memcmp(raw, kVxResourceMagic, kVxResourceMagicSize) == 0;
    // Bytes AA 55 FE FF give the expected 0xFFFE55AA; the reverse order gives 0xAA55FEFF.
    const uint32_t marker = uint32_t{raw[16]} | uint32_t{raw[17]} << 8 | uint32_t{raw[18]} << 16 | uint32_t{raw[19]} << 24;
    vxLogPrintf(object, magicFits && marker != kVxResourceMarker ? "Error! File Endian NOT Correct: %s"
                                                                 : "Error! File is NOT Correct VocRest File: %s",
                name);
    return failed;
  }
  // An empty payload counts as a failure, so a success hands back a non-empty block.
  if (header.payloadSize == 0) return failed;
  void* payload = vxAlloc(object, nullptr, static_cast<int32_t>(header.payloadSize));
  if (!payload) {
    vxLogPrintf(object, "Error: Load data is out of memory");
    return kVxNoMemory;
  }
  if (!file.read(payload, kVxResourceHeaderSize, header.payloadSize)) {
    vxLogPrintf(object, "Error! Read file failed: %s", name);
    vxFree(object, payload);
    return failed;
  }
  uint32_t sum = 0, counter = 0;
  vxCalcResChecksum(static_cast<const uint8_t*>(payload), header.payloadSize, &sum, &counter);
  if (sum != header.checksum) {
    vxLogPrintf(object, "Error: File CRC check NOT correct, It may be Damaged: %s", name);
    vxFree(object, payload);
    return failed;
  }
  if (sizeOut) *sizeOut = static_cast<int32_t>(header.payloadSize);
  *dataOut = payload;
  return kVxOk;
}

// vxLoadResource takes no lock itself; this variant holds the object's lock for the whole load,
// host calls included.
int32_t vxLoadResourceA(VxCommonObject* object, const char* name, int32_t openFlag, int32_t* sizeOut, void** dataOut) {
  if (!object) return kVxBadArgument;
  VxLockScope lock(object);
  const int32_t code = vxLoadResource(object, name, openFlag, sizeOut, dataOut);
  return dataOut && *dataOut ? kVxOk : code;
}

int32_t vxLoadResourceW(VxCommonObject* object, const uint16_t* name, int32_t openFlag, int32_t* sizeOut,
                        void** dataOut) {
  // Narrow would turn a null name into an empty one, so null is refused first.
  if (!name) return kVxBadArgument;
  char narrow[kNameUnits + 1];
  Narrow(name, kNameUnits, narrow);
  return vxLoadResourceA(object, narrow, openFlag, sizeOut, dataOut);
}

// Writes the header and then the payload, and answers -1 only when both writes and the close
// succeed. Null data is accepted with size 0.
int32_t vxSaveResource(VxCommonObject* object, const char* name, int32_t openFlag, const void* data, int32_t size) {
  constexpr int32_t kSaved = -1, kFailed = 0;
  if (!object || !name || (!data && size) || size < 0 || !object->init.write) return kFailed;
  if (static_cast<uint32_t>(size) > uint32_t{INT32_MAX} - kVxResourceHeaderSize) return kFailed;
  void* handle = object->init.open(object->init.hostContext, name, kVxStreamWrite, openFlag);
  if (!handle) return kFailed;
  HostFile file(object, handle);
  uint32_t sum = 0, counter = 0;
  // The checksum goes into the header, so it is computed before anything is written.
  vxCalcResChecksum(static_cast<const uint8_t*>(data), static_cast<uint32_t>(size), &sum, &counter);
  uint8_t header[kVxResourceHeaderSize];
  vxWriteResourceHeader(header, static_cast<uint32_t>(size), sum);
  if (!file.write(header, 0, sizeof header)) return kFailed;
  const bool written = size == 0 || file.write(data, kVxResourceHeaderSize, static_cast<uint32_t>(size));
  // Closing explicitly lets a failed close count as a failed save. It runs even after a failed
  // payload write and leaves the destructor nothing to do.
  const bool closed = file.close();
  return written && closed ? kSaved : kFailed;
}

int32_t vxSaveResourceW(VxCommonObject* object, const uint16_t* name, int32_t openFlag, const void* data,
                        int32_t size) {
  if (!name) return 0;
  char narrow[kSaveNameUnits + 1];
  Narrow(name, kSaveNameUnits, narrow);
  return vxSaveResource(object, narrow, openFlag, data, size);
}
