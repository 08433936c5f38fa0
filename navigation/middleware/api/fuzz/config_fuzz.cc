// Feeds bytes to the configuration load. The first byte chooses:
// 0 the rest is "TarvoRes/Qconfig.dat"; 1 a writer-made Qconfig.dat with
// "Qconfig.ini" the rest; 2 the writer-made Qconfig.dat with a
// "QconfigUser.dat" whose fields carry the rest and whose checksums match;
// 3 the writer-made Qconfig.dat with the rest as "QconfigUser.dat".
// Whatever the files hold, the load completes and every resolved path stays
// terminated inside its field. The root lies in /dev/shm where there is one,
// so the save of each clean-up costs no disk flush.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midsys.h"
#include "mapwriter/qconfig_files.h"
#include "platform/root_path.h"

namespace {

constexpr const char* kBase = "/n/";
constexpr const char* kDatFile = "/n/TarvoRes/Qconfig.dat";
constexpr const char* kIniFile = "/n/Qconfig.ini";
constexpr const char* kUserFile = "/n/Config/QconfigUser.dat";
constexpr size_t kPathSize = 260;

enum Mode : uint8_t { kRawDat, kIni, kUserFields, kRawUser, kModeCount };

// A Qconfig.dat with keys of every type in table 1 and fields of every type
// in table 2, texts among them.
mapwriter::QconfigDat MadeDat() {
  mapwriter::QconfigDat dat;
  dat.iniKeys = {{8000, 4, "Language", 0},  {7656, 8, "Origin", 2}, {7672, 16, "MainRect", 3},
                 {7902, 2, "Elevation", 0}, {4, 260, "MapPath", 1}, {7544, 8, "Port", 1},
                 {9500, 4, "DayMode", 5},   {7552, 4, "Baud", 5},   {264, 260, "PoiPath", 1}};
  dat.userFields = {{8000, 4, "Language", 0}, {7656, 12, "Origin", 2},  {7904, 4, "Scale", 0},
                    {7902, 2, "Elevation", 0}, {10132, 260, "Text", 1}, {10964, 8, "CarWords", 2},
                    {8128, 4, "DayNight", 0},  {4, 260, "MapPath", 1}};
  dat.hostItems = {{7552, 4, "Baud", 0}};
  dat.values.SetI32(8000, 1);
  return dat;
}

struct Root {
  std::string path;
  std::vector<uint8_t> datBytes;
  std::vector<mapwriter::QconfigField> userFields;
  uint32_t datChecksum = 0;
  bool madeDatInPlace = false;  // the writer-made Qconfig.dat is on disk
  bool iniInPlace = false;      // a case left a Qconfig.ini
};

// Removes the root with all it holds when the program ends.
struct RootRemover {
  std::string path;
  ~RootRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

Root& TheRoot() {
  static Root root = [] {
    Root made;
    char pattern[] = "/dev/shm/guidemid_config_fuzz.XXXXXX";
    char fallback[] = "/tmp/guidemid_config_fuzz.XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) folder = mkdtemp(fallback);
    if (folder == nullptr) std::abort();
    made.path = folder;
    static const RootRemover remover{made.path};
    setenv(platform::kRootEnv, folder, 1);
    for (const char* sub : {"/n", "/n/TarvoRes", "/n/Config"}) mkdir((made.path + sub).c_str(), 0700);
    mapwriter::QconfigDat dat = MadeDat();
    made.datBytes = mapwriter::QconfigDatBytes(dat);
    made.userFields = dat.userFields;
    made.datChecksum = MidSys_Checksum(made.datBytes.data(), static_cast<int32_t>(made.datBytes.size()));
    return made;
  }();
  return root;
}

void Put(const char* relative, const uint8_t* data, size_t size) {
  const std::string path = TheRoot().path + relative;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void Drop(const char* relative) { unlink((TheRoot().path + relative).c_str()); }

void CheckTerminated(const char* path) {
  if (path == nullptr || strnlen(path, kPathSize) >= kPathSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const uint8_t mode = data[0] % kModeCount;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  Root& root = TheRoot();
  // Each case starts from the files it writes alone: a Qconfig.ini a case
  // left goes unless this one rewrites it, and the QconfigUser.dat the last
  // clean-up saved unless this one writes its own.
  if (root.iniInPlace && mode != kIni) Drop(kIniFile);
  root.iniInPlace = mode == kIni;
  if (mode != kUserFields && mode != kRawUser) Drop(kUserFile);
  if (mode == kRawDat) {
    Put(kDatFile, rest, restSize);
    root.madeDatInPlace = false;
  } else if (!root.madeDatInPlace) {
    Put(kDatFile, root.datBytes.data(), root.datBytes.size());
    root.madeDatInPlace = true;
  }
  if (mode == kIni) Put(kIniFile, rest, restSize);
  if (mode == kUserFields) {
    mapwriter::QconfigBlock block;
    std::memcpy(block.bytes().data(), rest, restSize < block.bytes().size() ? restSize : block.bytes().size());
    const std::vector<uint8_t> user = mapwriter::QconfigUserBytes(root.datChecksum, root.userFields, block);
    Put(kUserFile, user.data(), user.size());
  }
  if (mode == kRawUser) Put(kUserFile, rest, restSize);

  if (MidCfg_Load(kBase) != 0 || MidCfg_IsLoaded() != 1) std::abort();
  for (char* path : {MidCfg_GetDataPath(), MidCfg_GetPoiPath(), MidCfg_GetUserPath(), MidCfg_GetResPath()}) {
    CheckTerminated(path);
  }
  MidCfg_Cleanup();
  return 0;
}
