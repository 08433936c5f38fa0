// Writes the fuzz target's seed files from the map writer:
// guidejni_uiconfig_seeds <corpus dir>.
#include <fstream>
#include <string>

#include "guidejni/ui_config.h"
#include "mapwriter/ui_config_file.h"

namespace {

// Scrambles with the default key, the one the fuzz target parses with, so that the seed's counts
// decode.
void Write(const std::string& path, const mapwriter::UiConfigFile& file) {
  const guidejni::UiConfigKey& key = guidejni::kDefaultUiConfigKey;
  std::vector<uint8_t> bytes = mapwriter::UiConfigFileBytes(file, key.units, key.countOffset);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string dir = argv[1];
  mapwriter::UiConfigFile file;
  file.headerWord = 7;
  file.first = {1, 2, 3, 4, 5, 6, 250};
  file.items = {{'a', 'b'}, {}, {0xC4, 0xE3}};
  Write(dir + "/tagged", file);
  // The same record is altered from seed to seed, so order matters: this one keeps the first block
  // and three items but loses the header word.
  file.headerWord.reset();
  // Six slots for three items: the end mark stops the reader after the third.
  file.itemSlots = 6;
  file.endMark = true;
  Write(dir + "/end_mark", file);
  // Zero slots mean no second block, so the end mark goes too.
  file.items.clear();
  file.itemSlots = 0;
  file.endMark = false;
  Write(dir + "/no_items", file);
  return 0;
}
