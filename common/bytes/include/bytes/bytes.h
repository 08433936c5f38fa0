// Bounded byte reader and writer for every stored and wire format.
//
// Fixed-length numbers are little-endian unless the routine says "be".
// A Reader only looks at bytes in [data, data + size): a read that would run
// past the end fails, returns false and leaves the cursor and output as they
// were. A Writer appends to a growing buffer and can patch what it wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bytes {

class Reader {
 public:
  Reader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* cursor() const { return data_ + pos_; }

  bool seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool skip(size_t n) { return n <= remaining() ? (pos_ += n, true) : false; }

  bool u8(uint8_t* out) { return take(1, [&](const uint8_t* p) { *out = p[0]; }); }
  bool u16le(uint16_t* out) {
    return take(2, [&](const uint8_t* p) { *out = static_cast<uint16_t>(p[0] | p[1] << 8); });
  }
  bool u16be(uint16_t* out) {
    return take(2, [&](const uint8_t* p) { *out = static_cast<uint16_t>(p[0] << 8 | p[1]); });
  }
  bool u32le(uint32_t* out) {
    return take(4, [&](const uint8_t* p) {
      *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    });
  }
  bool u32be(uint32_t* out) {
    return take(4, [&](const uint8_t* p) {
      *out = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    });
  }
  bool i32le(int32_t* out) {
    uint32_t v;
    if (!u32le(&v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
  }
  bool i16le(int16_t* out) {
    uint16_t v;
    if (!u16le(&v)) return false;
    *out = static_cast<int16_t>(v);
    return true;
  }
  bool f32le(float* out) {
    uint32_t v;
    if (!u32le(&v)) return false;
    std::memcpy(out, &v, sizeof v);
    return true;
  }
  // Points *out at the next n bytes (inside the caller's buffer) and moves past them.
  bool bytes(size_t n, const uint8_t** out) {
    return take(n, [&](const uint8_t* p) { *out = p; });
  }
  bool copy(void* dst, size_t n) {
    return take(n, [&](const uint8_t* p) { if (n) std::memcpy(dst, p, n); });
  }
  // A reader over the next n bytes; this reader moves past them.
  bool sub(size_t n, Reader* out) {
    return take(n, [&](const uint8_t* p) { *out = Reader(p, n); });
  }

 private:
  template <typename F>
  bool take(size_t n, F&& use) {
    if (n > remaining()) return false;
    use(data_ + pos_);
    pos_ += n;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class Writer {
 public:
  const std::vector<uint8_t>& data() const { return buf_; }
  std::vector<uint8_t>& data() { return buf_; }
  size_t size() const { return buf_.size(); }

  void u8(uint8_t v) { buf_.push_back(v); }
  void u16le(uint16_t v) { put({uint8_t(v), uint8_t(v >> 8)}); }
  void u16be(uint16_t v) { put({uint8_t(v >> 8), uint8_t(v)}); }
  void u32le(uint32_t v) { put({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  void u32be(uint32_t v) { put({uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
  void i32le(int32_t v) { u32le(static_cast<uint32_t>(v)); }
  void i16le(int16_t v) { u16le(static_cast<uint16_t>(v)); }
  void f32le(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    u32le(u);
  }
  void bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
  }
  void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }

  // Overwrites bytes already written; false when [pos, pos + 4) is not inside the buffer.
  bool patch_u32le(size_t pos, uint32_t v) { return patch(pos, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  bool patch_u16be(size_t pos, uint16_t v) { return patch(pos, {uint8_t(v >> 8), uint8_t(v)}); }
  bool patch_u16le(size_t pos, uint16_t v) { return patch(pos, {uint8_t(v), uint8_t(v >> 8)}); }

 private:
  // Byte by byte: gcc 12 misreads an inlined insert of a few bytes as writing
  // past the new storage (-Wstringop-overflow).
  void put(std::initializer_list<uint8_t> b) {
    for (uint8_t v : b) buf_.push_back(v);
  }
  bool patch(size_t pos, std::initializer_list<uint8_t> b) {
    if (pos > buf_.size() || b.size() > buf_.size() - pos) return false;
    std::copy(b.begin(), b.end(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
  }

  std::vector<uint8_t> buf_;
};

}  // namespace bytes
