// A temporary map data root for one test: a fresh folder that is removed with
// the object. Files are written by relative path ("dbdata/china/map.dat").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mapwriter {

class DataRoot {
 public:
  DataRoot();  // a new folder under the system's temporary folder
  ~DataRoot();
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

  // The folder, ending with '/', as the engine expects its roots.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + relative; }

  // Writes the bytes to the relative path, creating its folders.
  void Write(const std::string& relative, const std::vector<uint8_t>& data) const;
  // Writes a file of the given size that holds only the given pieces; the
  // gaps read as zeros and take no disk space.
  void WriteSparse(const std::string& relative, size_t size,
                   const std::vector<std::pair<size_t, std::vector<uint8_t>>>& pieces) const;
  // Appends bytes to a file (created when missing); the offset they start at.
  size_t Append(const std::string& relative, const std::vector<uint8_t>& data) const;
  // Reads size bytes of a file from offset.
  std::vector<uint8_t> Read(const std::string& relative, size_t offset, size_t size) const;
  // Overwrites bytes inside an existing file.
  void Patch(const std::string& relative, size_t offset, const std::vector<uint8_t>& data) const;
  // Creates a folder (and its parents) below the root.
  void MakeFolder(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace mapwriter
