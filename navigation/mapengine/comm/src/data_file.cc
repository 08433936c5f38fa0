/*
 * Gives positioned and whole reads over one data source, either an open regular file or a byte
 * vector held in memory. Both factories fix size_ when the object is made, and a null file_ is
 * what sends the readers to memory_. File reads go through a local buffer that is moved out only
 * on success, so a failed read leaves the caller's vector as it was.
 */
#include "comm/data_file.h"

#include <sys/stat.h>

#include <utility>

namespace comm {

std::unique_ptr<DataFile> DataFile::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st {};
  // fopen with "rb" can succeed on a directory, so the type is tested before st_size is taken as
  // the length.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  std::unique_ptr<DataFile> file(new DataFile);
  file->file_ = f;
  file->size_ = static_cast<uint64_t>(st.st_size);
  return file;
}

std::unique_ptr<DataFile> DataFile::FromBytes(std::vector<uint8_t> data) {
  std::unique_ptr<DataFile> file(new DataFile);
  file->size_ = data.size();
  file->memory_ = std::move(data);
  return file;
}

DataFile::~DataFile() {
  if (file_) std::fclose(file_);
}

bool DataFile::ReadAt(uint64_t offset, size_t n, std::vector<uint8_t>* out) const {
  // The order of the tests keeps the subtraction from wrapping: with size_ 100 and offset 90, n
  // may be at most 10.
  if (offset > size_ || n > size_ - offset || n > kMaxRead) return false;
  if (!file_) {
    out->assign(memory_.begin() + static_cast<std::ptrdiff_t>(offset),
                memory_.begin() + static_cast<std::ptrdiff_t>(offset + n));
    return true;
  }
  std::vector<uint8_t> buf(n);
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 || std::fread(buf.data(), 1, n, file_) != n)
    return false;
  *out = std::move(buf);
  return true;
}

bool DataFile::ReadAll(size_t limit, std::vector<uint8_t>* out) const {
  if (size_ > limit) return false;
  if (!file_) {
    *out = memory_;
    return true;
  }
  std::vector<uint8_t> buf(size_);
  if (fseeko(file_, 0, SEEK_SET) != 0 || std::fread(buf.data(), 1, buf.size(), file_) != buf.size()) return false;
  *out = std::move(buf);
  return true;
}

}  // namespace comm
