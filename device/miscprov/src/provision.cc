#include "provision.h"

#include <cutils/properties.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "debug_file.h"
#include "emmc_partitions.h"
#include "misc_block.h"
#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"

namespace miscprov {
namespace {

constexpr char kBranch[] = "refs/heads/common/lboot3-master";
constexpr char kPartitionList[] = "/proc/emmc";
constexpr char kBlockDir[] = "/dev/block/";
constexpr char kHdfProc[] = "/proc/driver/hdf";
constexpr char kDebugFile[] = "/data/security/hdf_debug";
constexpr char kUsernameProperty[] = "ro.un";
constexpr char kZipInfoProperty[] = "ro.di";
constexpr char kUnknownUser[] = "unknown";
constexpr uid_t kMiscOwner = 0;
constexpr gid_t kMiscGroup = 1000;  // system
constexpr mode_t kMiscMode = 0660;
constexpr mode_t kHdfMode = 0660;

// Opens a device or kernel file by its system path, walking every folder
// below the root without following a link (a linked /dev/block or
// /proc/driver is refused); the file itself may be a device node.
ownedpath::Fd OpenSystemFile(const std::string& system_path, int flags, mode_t mode = 0) {
  std::string name;
  const ownedpath::Fd folder = ownedpath::OpenParent(ownedpath::SystemPlace(system_path), false, &name);
  if (!folder.ok()) return ownedpath::Fd(-1);
  return ownedpath::Fd(openat(folder.get(), name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode));
}

void PrintFieldMap() {
  printf("[SECURITY] This Module is for %s\n", kBranch);
  puts("[SECURITY] enable_log[68]      :: 0x274 (enable log in release ROM )");
  puts("[SECURITY] username[68]        :: 0x2B8 (for watermark)");
  puts("[SECURITY] reset_enable_log[8] :: 0x2FC (for reset enable log in release ROM)");
  puts("[SECURITY] wipe_data_done[8]   :: 0x314 (factory reset done, for calibration tool in ASP)");
  puts("[SECURITY] rom_info_pre[8]     :: 0x31C (save previous rom information)");
  puts("[SECURITY] rom_info_cur[8]     :: 0x324 (save current rom information)");
  puts("[SECURITY] zip_info[32]        :: 0X32C (Add hidden information to EXE/Zip files)\n");
}

std::string GetProperty(const char* key) {
  char value[PROPERTY_VALUE_MAX] = {};
  property_get(key, value, "");
  return Printable(value);
}

std::optional<std::string> FindMiscPartition() {
  std::ifstream list(platform::RootPath(kPartitionList), std::ios::binary);
  if (!list) {
    puts("[SECURITY] can't open /proc/emmc");
    return std::nullopt;
  }
  std::string text(kMaxPartitionListSize, '\0');
  list.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(list.gcount()));
  std::optional<std::string> device = FindMiscDevice(text);
  if (device) printf("[SECURITY] misc on %s\n", device->c_str());
  return device;
}

void CopyUsername(const MiscBlock& block) {
  printf("[SECURITY] read property username before set               : %s\n",
         GetProperty(kUsernameProperty).c_str());
  const std::string field = Printable(FieldText(block, kUsernameOffset, kUsernameSize));
  printf("[SECURITY] read misc username(boot_ptr->username)          : %s\n", field.c_str());
  if (std::optional<std::string> name = MagicUsername(block)) {
    printf("[SECURITY] Check username magic pass                       : %s\n", name->c_str());
    property_set(kUsernameProperty, name->c_str());
  } else {
    printf("[SECURITY] Check username magic fail                       : %s\n", field.c_str());
    property_set(kUsernameProperty, kUnknownUser);
  }
  printf("[SECURITY] read property username                          : %s\n",
         GetProperty(kUsernameProperty).c_str());
}

void CopyEnableLog(const MiscBlock& block) {
  // The kernel takes the 66-byte text with its terminating zero.
  char text[kLogEnableTextSize + 1] = {};
  memcpy(text, block.data() + kEnableLogOffset, kLogEnableTextSize);
  const std::string shown = Printable(FieldText(block, kEnableLogOffset, kLogEnableTextSize));
  printf("[SECURITY] read misc enable_log(boot_ptr->enable_log)      : %s\n", shown.c_str());
  {
    ownedpath::Fd out = OpenSystemFile(kHdfProc, O_WRONLY | O_CREAT, kHdfMode);
    if (!out.ok()) {
      puts("[SECURITY] open /proc/driver/hdf failed");
    } else {
      const ssize_t written = write(out.get(), text, sizeof(text));
      if (written != ssize_t(sizeof(text)))
        printf("[SECURITY] Write to /proc/driver/hdf failed, return: %d\n", int(written));
      else
        printf("[SECURITY] write to /proc/driver/hdf                       : %s\n", shown.c_str());
    }
  }
  ownedpath::Fd in = OpenSystemFile(kHdfProc, O_RDWR);
  if (!in.ok()) {
    puts("[SECURITY] /proc/driver/hdf open failed");
    return;
  }
  char back[kLogEnableTextSize + 1] = {};
  if (pread(in.get(), back, kLogEnableTextSize, 0) < 0)
    printf("[SECURITY] read /proc/driver/hdf failed:%s\n", strerror(errno));
  else
    printf("[SECURITY] read1 to /proc/driver/hdf                       : %s\n", Printable(back).c_str());
}

void CopyZipInfo(const MiscBlock& block) {
  const std::string zip_info = FieldText(block, kZipInfoOffset, kZipInfoSize);
  printf("[SECURITY] read misc zip info(boot_ptr->zip_info)          : %s\n", Printable(zip_info).c_str());
  property_set(kZipInfoProperty, zip_info.c_str());
  printf("[SECURITY] propert_get zip info(read_zip_info)             : %s\n",
         GetProperty(kZipInfoProperty).c_str());
}

// Applies the debug file to the block and the partition; false when the
// block could not be written back.
bool ApplyDebugFile(MiscBlock& block, int device) {
  const std::optional<std::vector<uint8_t>> text = ReadDebugFile(platform::RootPath(kDebugFile));
  if (!text) {
    puts("[SECURITY] No Debug File Exists");
    return true;
  }
  ReplaceEnableLog(block, text->data(), text->size());
  if (pwrite(device, block.data(), block.size(), 0) != ssize_t(block.size())) {
    puts("[SECURITY] write misc zellog failed");
    return false;
  }
  printf("[SECURITY] write misc zellog: %s\n",
         Printable(FieldText(block, kEnableLogOffset, kEnableLogSize)).c_str());
  return true;
}

}  // namespace

int Provision() {
  PrintFieldMap();
  const std::optional<std::string> device_name = FindMiscPartition();
  if (!device_name) {
    puts("[SECURITY] can't find misc partition");
    return -1;
  }
  puts("[SECURITY] Change owner & group & mode of misc partition");
  ownedpath::Fd device = OpenSystemFile(kBlockDir + *device_name, O_RDWR);
  if (!device.ok()) {
    puts("[SECURITY] misc_dev open failed");
    return -1;
  }
  // Best effort, as on the device: the system group's access is a convenience.
  if (fchown(device.get(), kMiscOwner, kMiscGroup) != 0 || fchmod(device.get(), kMiscMode) != 0)
    printf("[SECURITY] can't change owner or mode of misc partition: %s\n", strerror(errno));

  MiscBlock block(kMiscBlockSize, 0);
  if (pread(device.get(), block.data(), block.size(), 0) != ssize_t(block.size())) {
    puts("[SECURITY] read whole misc failed");
    return -1;
  }
  CopyUsername(block);
  CopyEnableLog(block);
  CopyZipInfo(block);
  if (!ApplyDebugFile(block, device.get())) return -1;
  fflush(stdout);
  sync();
  return 0;
}

}  // namespace miscprov
