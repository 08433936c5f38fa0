// A device root holding the UI configuration file made from a writer's
// description with the bridge's default key, for as long as the object lives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "guidejni/ui_config.h"
#include "mapwriter/ui_config_file.h"
#include "platform/root_testing.h"

namespace guidejnitest {

class UiConfigRoot {
 public:
  // Where the file lies under the root, as Java names it.
  static constexpr const char* kPath = "/data/ui.cfg";

  explicit UiConfigRoot(const mapwriter::UiConfigFile& file) {
    std::filesystem::create_directories(root_.path() + "/data");
    const guidejni::UiConfigKey& key = guidejni::kDefaultUiConfigKey;
    const std::vector<uint8_t> data = mapwriter::UiConfigFileBytes(file, key.units, key.countOffset);
    std::ofstream(root_.path() + kPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

 private:
  platform::ScopedRoot root_;
};

}  // namespace guidejnitest
