// A read-only data file read at offsets, or the same over bytes in memory (the
// fuzz targets and tests feed bytes without a file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace comm {

class DataFile {
 public:
  // Null when the path is missing or not a regular file.
  static std::unique_ptr<DataFile> Open(const std::string& path);
  static std::unique_ptr<DataFile> FromBytes(std::vector<uint8_t> data);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  uint64_t size() const { return size_; }
  // The n bytes at offset; false (out untouched) when they are not all there
  // or n is above kMaxRead.
  bool ReadAt(uint64_t offset, size_t n, std::vector<uint8_t>* out) const;
  // The whole file, when it is at most limit bytes.
  bool ReadAll(size_t limit, std::vector<uint8_t>* out) const;

  // Largest single read: a whole POI area's descriptors or records at the
  // format's own limits (6000 blocks, 800,000 POIs, 7 MiB of names).
  static constexpr size_t kMaxRead = 16u << 20;

 private:
  DataFile() = default;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> memory_;
  uint64_t size_ = 0;
};

}  // namespace comm
