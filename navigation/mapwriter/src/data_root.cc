/*
 * Owns a temporary folder that lives as long as the object, and writes, reads and changes files
 * below it. The writing calls create parent folders as needed, while Read and Patch want a file
 * that is already there. Failures are thrown as exceptions, so a caller has no result to check.
 */
#include "mapwriter/data_root.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace mapwriter {

DataRoot::DataRoot() {
  std::string pattern = (fs::temp_directory_path() / "mapdata.XXXXXX").string();
  // mkdtemp replaces the X letters in the string itself, so pattern holds the real name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  // The other methods join path_ and the relative name directly and need this slash.
  path_ = pattern + "/";
}

DataRoot::~DataRoot() {
  // With an error code remove_all reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void DataRoot::MakeFolder(const std::string& relative) const {
  fs::create_directories(path_ + relative);
}

void DataRoot::Write(const std::string& relative, const std::vector<uint8_t>& data) const {
  fs::path file = path_ + relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void DataRoot::WriteSparse(const std::string& relative, size_t size,
                           const std::vector<std::pair<size_t, std::vector<uint8_t>>>& pieces) const {
  fs::path file = path_ + relative;
  fs::create_directories(file.parent_path());
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + file.string());
  // Setting the full length first makes the gaps between pieces read as zeros.
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const auto& [offset, data] : pieces) {
    // After the first failure no further piece is written, but the file is still closed before the
    // throw.
    ok = ok && offset + data.size() <= size &&
         pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) ==
             static_cast<ssize_t>(data.size());
  }
  close(fd);
  if (!ok) throw std::runtime_error("cannot write " + file.string());
}

size_t DataRoot::Append(const std::string& relative, const std::vector<uint8_t>& data) const {
  fs::path file = path_ + relative;
  fs::create_directories(file.parent_path());
  // The old length is where the new data starts: adding 10 bytes and then 5 to a new file returns
  // 0 and then 10.
  size_t offset = fs::exists(file) ? fs::file_size(file) : 0;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot append to " + file.string());
  return offset;
}

std::vector<uint8_t> DataRoot::Read(const std::string& relative, size_t offset, size_t size) const {
  fs::path file = path_ + relative;
  std::vector<uint8_t> data(size);
  int fd = open(file.c_str(), O_RDONLY);
  // Fewer bytes than asked for, as at the end of the file, count as a failure.
  bool ok = fd >= 0 && pread(fd, data.data(), size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  if (fd >= 0) close(fd);
  if (!ok) throw std::runtime_error("cannot read " + file.string());
  return data;
}

void DataRoot::Patch(const std::string& relative, size_t offset, const std::vector<uint8_t>& data) const {
  fs::path file = path_ + relative;
  int fd = open(file.c_str(), O_WRONLY);
  // A patch may not make the file longer: in a file of 10 bytes, 4 bytes fit at offset 6 but not
  // at 7.
  bool ok = fd >= 0 && offset + data.size() <= fs::file_size(file) &&
            pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) ==
                static_cast<ssize_t>(data.size());
  if (fd >= 0) close(fd);
  if (!ok) throw std::runtime_error("cannot patch " + file.string());
}

}  // namespace mapwriter
