// For tests of writers that own files below a named folder: a folder outside
// the root holding files of its own, whose every file and content can be
// compared before and after, so a test shows that nothing outside changed
// when links to it were planted where the writer owns its files.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace ownedpath {

class OutsideFolder {
 public:
  // `path` is made, holding a file "keep" and a file for each given name.
  explicit OutsideFolder(std::string path, std::initializer_list<const char*> names = {}) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    std::ofstream(path_ + "/keep") << "outside";
    for (const char* name : names) std::ofstream(path_ + "/" + name) << "outside";
    before_ = Snapshot();
  }
  ~OutsideFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  OutsideFolder(const OutsideFolder&) = delete;
  OutsideFolder& operator=(const OutsideFolder&) = delete;

  const std::string& path() const { return path_; }

  // Every entry below the folder with its content (folders with none).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "";
    }
    return files;
  }
  bool Unchanged() const { return Snapshot() == before_; }

 private:
  std::string path_;
  std::map<std::string, std::string> before_;
};

// Replaces whatever is at `at` (folders with all they hold) by a link to `target`.
inline void PlantLink(const std::string& target, const std::string& at) {
  std::filesystem::remove_all(at);
  std::filesystem::create_directories(std::filesystem::path(at).parent_path());
  std::filesystem::create_symlink(target, at);
}

}  // namespace ownedpath
