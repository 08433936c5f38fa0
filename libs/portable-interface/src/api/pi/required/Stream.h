// Byte streams: sized, seekable sources and sinks of bytes with an offset,
// typed reads and writes of 8- to 64-bit integers in either byte order and
// of IEEE floats (always little-endian), and the file stream.
//
// Stream seek origins are 1 begin, 2 current, 3 end; any other origin gives
// -1 with the error number 22. Origin 3 differs between kinds: a file stream
// goes to the file's size + offset, every other stream to size - 1 - offset
// (the last byte for 0). Stream offsets are not range-checked.
//
// Typed reads cannot report failure: a short read yields 0 and the bytes it
// consumed are lost. Typed writes return what Write returned.
//
// The memory stream is a fixed window over a memory block; the region is a
// window over another stream; the group presents its member streams, one
// after another, as one stream. None of them is synchronised.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include <limits.h>
#include <string.h>

#include "pi/required/File.h"
#include "pi/required/Memory.h"
#include "pi/required/RefObject.h"

namespace nspi {

enum {
  eStreamSeek_Begin = 1,
  eStreamSeek_Current = 2,
  eStreamSeek_End = 3,
};

class PI_PUBLIC iStream : public iRefObject {
 public:
  virtual long long GetContinousSize(long long lldOffset) const = 0;
  virtual long long GetSize() const = 0;
  virtual long long Seek(long long lldOffset, int origin) = 0;
  virtual long long GetOffset() const = 0;
  virtual bool End() const = 0;
  virtual int Read(void* pBuffer, unsigned size) = 0;
  virtual int Write(const void* pData, unsigned size) = 0;
  virtual signed char ReadI8() = 0;
  virtual int WriteI8(signed char value) = 0;
  virtual unsigned char ReadU8() = 0;
  virtual int WriteU8(unsigned char value) = 0;
  virtual short ReadI16LE() = 0;
  virtual int WriteI16LE(short value) = 0;
  virtual short ReadI16BE() = 0;
  virtual int WriteI16BE(short value) = 0;
  virtual unsigned short ReadU16LE() = 0;
  virtual int WriteU16LE(unsigned short value) = 0;
  virtual unsigned short ReadU16BE() = 0;
  virtual int WriteU16BE(unsigned short value) = 0;
  virtual int ReadI32LE() = 0;
  virtual int WriteI32LE(int value) = 0;
  virtual int ReadI32BE() = 0;
  virtual int WriteI32BE(int value) = 0;
  virtual unsigned ReadU32LE() = 0;
  virtual int WriteU32LE(unsigned value) = 0;
  virtual unsigned ReadU32BE() = 0;
  virtual int WriteU32BE(unsigned value) = 0;
  virtual long long ReadI64LE() = 0;
  virtual int WriteI64LE(long long value) = 0;
  virtual long long ReadI64BE() = 0;
  virtual int WriteI64BE(long long value) = 0;
  virtual unsigned long long ReadU64LE() = 0;
  virtual int WriteU64LE(unsigned long long value) = 0;
  virtual unsigned long long ReadU64BE() = 0;
  virtual int WriteU64BE(unsigned long long value) = 0;
  virtual float ReadF32() = 0;
  virtual int WriteF32(float value) = 0;
  virtual double ReadF64() = 0;
  virtual int WriteF64(double value) = 0;
  virtual bool Flush() = 0;
};

class PI_PUBLIC iStreamGroup : public iStream {
 public:
  virtual void Push(iStream* pStream) = 0;
  virtual void Unshift(iStream* pStream) = 0;
  virtual void Remove(iStream* pStream) = 0;
  virtual void Clear() = 0;
};

// The byte codec of the typed operations (width 1, 2, 4 or 8 bytes).
PI_PUBLIC unsigned long long piDecodeStreamValue(const unsigned char* bytes, unsigned width, bool bigEndian);
PI_PUBLIC void piEncodeStreamValue(unsigned long long value, unsigned width, bool bigEndian, unsigned char* bytes);
// Sets the error number to 22 and gives -1: the answer to an unknown origin.
PI_PUBLIC long long piRefuseStreamOrigin();

// The offset, Seek, End and the typed operations over an implementation's
// Read, Write and GetSize.
template <class I, class P1 = iPlaceHolder1, class P2 = iPlaceHolder2, class P3 = iPlaceHolder3>
class cStreamImpl : public cIRefObjectImpl<I, P1, P2, P3> {
 public:
  long long GetOffset() const override { return mlldOffset; }
  bool End() const override { return mlldOffset == this->GetSize(); }

  // An offset whose sum leaves the range of long long is refused like an
  // unknown origin (-1, error number 22, offset kept) instead of wrapping.
  long long Seek(long long lldOffset, int origin) override {
    long long target = 0;
    bool wraps = false;
    switch (origin) {
      case eStreamSeek_Begin: target = lldOffset; break;
      case eStreamSeek_Current: wraps = __builtin_add_overflow(mlldOffset, lldOffset, &target); break;
      case eStreamSeek_End: wraps = __builtin_sub_overflow(this->GetSize() - 1, lldOffset, &target); break;
      default: return piRefuseStreamOrigin();
    }
    if (wraps) return piRefuseStreamOrigin();
    mlldOffset = target;
    return mlldOffset;
  }

  signed char ReadI8() override { return static_cast<signed char>(ReadValue(1, false)); }
  int WriteI8(signed char v) override { return WriteValue(static_cast<unsigned char>(v), 1, false); }
  unsigned char ReadU8() override { return static_cast<unsigned char>(ReadValue(1, false)); }
  int WriteU8(unsigned char v) override { return WriteValue(v, 1, false); }
  short ReadI16LE() override { return static_cast<short>(ReadValue(2, false)); }
  int WriteI16LE(short v) override { return WriteValue(static_cast<unsigned short>(v), 2, false); }
  short ReadI16BE() override { return static_cast<short>(ReadValue(2, true)); }
  int WriteI16BE(short v) override { return WriteValue(static_cast<unsigned short>(v), 2, true); }
  unsigned short ReadU16LE() override { return static_cast<unsigned short>(ReadValue(2, false)); }
  int WriteU16LE(unsigned short v) override { return WriteValue(v, 2, false); }
  unsigned short ReadU16BE() override { return static_cast<unsigned short>(ReadValue(2, true)); }
  int WriteU16BE(unsigned short v) override { return WriteValue(v, 2, true); }
  int ReadI32LE() override { return static_cast<int>(ReadValue(4, false)); }
  int WriteI32LE(int v) override { return WriteValue(static_cast<unsigned>(v), 4, false); }
  int ReadI32BE() override { return static_cast<int>(ReadValue(4, true)); }
  int WriteI32BE(int v) override { return WriteValue(static_cast<unsigned>(v), 4, true); }
  unsigned ReadU32LE() override { return static_cast<unsigned>(ReadValue(4, false)); }
  int WriteU32LE(unsigned v) override { return WriteValue(v, 4, false); }
  unsigned ReadU32BE() override { return static_cast<unsigned>(ReadValue(4, true)); }
  int WriteU32BE(unsigned v) override { return WriteValue(v, 4, true); }
  long long ReadI64LE() override { return static_cast<long long>(ReadValue(8, false)); }
  int WriteI64LE(long long v) override { return WriteValue(static_cast<unsigned long long>(v), 8, false); }
  long long ReadI64BE() override { return static_cast<long long>(ReadValue(8, true)); }
  int WriteI64BE(long long v) override { return WriteValue(static_cast<unsigned long long>(v), 8, true); }
  unsigned long long ReadU64LE() override { return ReadValue(8, false); }
  int WriteU64LE(unsigned long long v) override { return WriteValue(v, 8, false); }
  unsigned long long ReadU64BE() override { return ReadValue(8, true); }
  int WriteU64BE(unsigned long long v) override { return WriteValue(v, 8, true); }

  float ReadF32() override {
    const unsigned bits = ReadU32LE();
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
  }
  int WriteF32(float value) override {
    unsigned bits;
    memcpy(&bits, &value, sizeof bits);
    return WriteU32LE(bits);
  }
  double ReadF64() override {
    const unsigned long long bits = ReadU64LE();
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
  }
  int WriteF64(double value) override {
    unsigned long long bits;
    memcpy(&bits, &value, sizeof bits);
    return WriteU64LE(bits);
  }

 protected:
  // size - offset for an offset a caller may have set anywhere: held at the
  // greatest value rather than wrapping when the offset is far below 0.
  static long long Left(long long size, long long offset) {
    long long left = 0;
    return __builtin_sub_overflow(size, offset, &left) ? LLONG_MAX : left;
  }

  long long mlldOffset = 0;

 private:
  unsigned long long ReadValue(unsigned width, bool bigEndian) {
    unsigned char bytes[8] = {0};
    if (this->Read(bytes, width) != static_cast<int>(width)) return 0;
    return piDecodeStreamValue(bytes, width, bigEndian);
  }
  int WriteValue(unsigned long long value, unsigned width, bool bigEndian) {
    unsigned char bytes[8];
    piEncodeStreamValue(value, width, bigEndian, bytes);
    return this->Write(bytes, width);
  }
};

// A stream over a file: reads and writes at the file's own offset.
PI_PUBLIC iStream* piCreateFileStream(const char* pszPath, unsigned flags);
PI_PUBLIC iStream* piCreateFileStreamEx(iFile* pFile);

// A window over a new block of luSize bytes (contents not cleared).
PI_PUBLIC iStream* piCreateMemoryStream(unsigned luSize);
// A window over [luStart, luEnd) of the caller's block; null for a null block
// or a window not inside it. Reads and writes reach only the part of the
// window inside the block as it is then (a block resized smaller since).
PI_PUBLIC iStream* piCreateMemoryStreamEx(iMemory* pMemory, unsigned luStart, unsigned luEnd);
PI_PUBLIC iStream* piCreateMemoryStreamCopy(const char* pszData, unsigned luSize);
// A window over [lldStart, lldStart + lldSize) of the stream; null for a
// negative start or a window not inside the stream.
PI_PUBLIC iStream* piCreateStreamRegion(iStream* pStream, long long lldStart, long long lldSize);
PI_PUBLIC iStreamGroup* piCreateStreamGroup();

}  // namespace nspi
