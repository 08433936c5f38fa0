// The UI configuration reader on any bytes: it never reads past them, and
// what it accepts the writer writes back into a file it reads the same. The
// rewrite keeps the original's size: bytes after the end mark are not read,
// but the file's size bounds how many item slots it may claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "guidejni/ui_config.h"
#include "mapwriter/ui_config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const guidejni::UiConfigKey& key = guidejni::kDefaultUiConfigKey;
  std::optional<guidejni::UiConfig> config = guidejni::ParseUiConfig(data, size, key);
  if (!config) return 0;
  mapwriter::UiConfigFile file;
  if (config->headerWord != 0) file.headerWord = config->headerWord;
  file.first = config->first;
  file.items = config->items;
  file.itemSlots = config->itemSlots;
  file.endMark = config->itemSlots > 0 && config->items.size() < static_cast<size_t>(config->itemSlots);
  std::vector<uint8_t> rewritten = mapwriter::UiConfigFileBytes(file, key.units, key.countOffset);
  if (rewritten.size() < size) rewritten.resize(size);
  std::optional<guidejni::UiConfig> again = guidejni::ParseUiConfig(rewritten.data(), rewritten.size(), key);
  if (!again || again->headerWord != config->headerWord || again->first != config->first ||
      again->itemSlots != config->itemSlots || again->items != config->items) {
    std::abort();
  }
  return 0;
}
