// Reading a file of the resource folder.
#include "resource_file.h"

#include <string>

#include "guidemid/midcfg.h"
#include "guidemid/midsys.h"
#include "search_results.h"

namespace midsearch {

// Joins the folder and the name with nothing between them, so the configured folder must end in
// its own separator. The size is checked before bytes is resized, but a failed read leaves it
// resized, so its content counts only after kOk.
int ReadResourceFile(const char* name, long limit, std::vector<uint8_t>* bytes) {
  const char* folder = MidCfg_GetResPath();
  if (folder == nullptr || folder[0] == '\0') return kBadArgument;
  const std::string path = std::string(folder) + name;
  const MidSysStream file(MidSys_Fopen(path.c_str(), "rb"));
  if (file == nullptr) return kNothing;
  const long size = MidSys_FileSize(file.get());
  if (size <= 0 || size > limit) return kNothing;
  bytes->resize(static_cast<size_t>(size));
  return MidSys_Fread(bytes->data(), static_cast<int32_t>(size), file.get()) == 1 ? kOk : kNothing;
}

}  // namespace midsearch
