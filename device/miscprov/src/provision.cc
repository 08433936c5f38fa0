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

// Prints a property as Printable shows it, without allocating: it runs after
// the read-only properties are set.
void PrintProperty(const char* format, const char* key) noexcept {
  char value[PROPERTY_VALUE_MAX] = {};
  property_get(key, value, "");
  for (char* c = value; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x7E) *c = '?';
  printf(format, value);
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

// Everything the run sets and writes, made before the first read-only
// property is set: memory running short ends the run while it has set
// nothing that cannot be set again. From the first set on, the run itself
// allocates nothing, and a property call short of memory answers failure
// (-1, or the default) instead of throwing, so a run that sets ro.un
// finishes; a key left unset then is set by the next run.
struct Plan {
  std::string usernameField;  // shown
  std::optional<std::string> magicName;
  char enableLog[kLogEnableTextSize + 1] = {};  // the kernel takes it with its zero
  std::string enableLogShown;
  ownedpath::Fd hdfOut{-1};
  ownedpath::Fd hdfIn{-1};
  std::string zipInfo;
  std::string zipInfoShown;
  bool debugFile = false;
  MiscBlock debugBlock;  // the block with the debug text, written back
  std::string zellogShown;
};

Plan MakePlan(const MiscBlock& block) {
  Plan plan;
  plan.usernameField = Printable(FieldText(block, kUsernameOffset, kUsernameSize));
  plan.magicName = MagicUsername(block);
  memcpy(plan.enableLog, block.data() + kEnableLogOffset, kLogEnableTextSize);
  plan.enableLogShown = Printable(FieldText(block, kEnableLogOffset, kLogEnableTextSize));
  // Opened ahead (the second for reading back once the first has written).
  plan.hdfOut = OpenSystemFile(kHdfProc, O_WRONLY | O_CREAT, kHdfMode);
  plan.hdfIn = OpenSystemFile(kHdfProc, O_RDWR);
  plan.zipInfo = FieldText(block, kZipInfoOffset, kZipInfoSize);
  plan.zipInfoShown = Printable(plan.zipInfo);
  const std::optional<std::vector<uint8_t>> text = ReadDebugFile(platform::RootPath(kDebugFile));
  if (text) {
    plan.debugFile = true;
    plan.debugBlock = block;
    ReplaceEnableLog(plan.debugBlock, text->data(), text->size());
    plan.zellogShown = Printable(FieldText(plan.debugBlock, kEnableLogOffset, kEnableLogSize));
  }
  return plan;
}

void CopyUsername(const Plan& plan) noexcept {
  printf("[SECURITY] read misc username(boot_ptr->username)          : %s\n", plan.usernameField.c_str());
  if (plan.magicName) {
    printf("[SECURITY] Check username magic pass                       : %s\n", plan.magicName->c_str());
    property_set(kUsernameProperty, plan.magicName->c_str());
  } else {
    printf("[SECURITY] Check username magic fail                       : %s\n", plan.usernameField.c_str());
    property_set(kUsernameProperty, kUnknownUser);
  }
  PrintProperty("[SECURITY] read property username                          : %s\n", kUsernameProperty);
}

void CopyEnableLog(const Plan& plan) noexcept {
  printf("[SECURITY] read misc enable_log(boot_ptr->enable_log)      : %s\n", plan.enableLogShown.c_str());
  if (!plan.hdfOut.ok()) {
    puts("[SECURITY] open /proc/driver/hdf failed");
  } else {
    const ssize_t written = write(plan.hdfOut.get(), plan.enableLog, sizeof(plan.enableLog));
    if (written != ssize_t(sizeof(plan.enableLog)))
      printf("[SECURITY] Write to /proc/driver/hdf failed, return: %d\n", int(written));
    else
      printf("[SECURITY] write to /proc/driver/hdf                       : %s\n", plan.enableLogShown.c_str());
  }
  if (!plan.hdfIn.ok()) {
    puts("[SECURITY] /proc/driver/hdf open failed");
    return;
  }
  char back[kLogEnableTextSize + 1] = {};
  if (pread(plan.hdfIn.get(), back, kLogEnableTextSize, 0) < 0) {
    printf("[SECURITY] read /proc/driver/hdf failed:%s\n", strerror(errno));
    return;
  }
  for (char* c = back; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x7E) *c = '?';
  printf("[SECURITY] read1 to /proc/driver/hdf                       : %s\n", back);
}

void CopyZipInfo(const Plan& plan) noexcept {
  printf("[SECURITY] read misc zip info(boot_ptr->zip_info)          : %s\n", plan.zipInfoShown.c_str());
  property_set(kZipInfoProperty, plan.zipInfo.c_str());
  PrintProperty("[SECURITY] propert_get zip info(read_zip_info)             : %s\n", kZipInfoProperty);
}

// Writes the debug file's block back; false when that failed.
bool ApplyDebugFile(const Plan& plan, int device) noexcept {
  if (!plan.debugFile) {
    puts("[SECURITY] No Debug File Exists");
    return true;
  }
  if (pwrite(device, plan.debugBlock.data(), plan.debugBlock.size(), 0) != ssize_t(plan.debugBlock.size())) {
    puts("[SECURITY] write misc zellog failed");
    return false;
  }
  printf("[SECURITY] write misc zellog: %s\n", plan.zellogShown.c_str());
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
  printf("[SECURITY] read property username before set               : %s\n",
         GetProperty(kUsernameProperty).c_str());
  const Plan plan = MakePlan(block);
  CopyUsername(plan);
  CopyEnableLog(plan);
  CopyZipInfo(plan);
  if (!ApplyDebugFile(plan, device.get())) return -1;
  fflush(stdout);
  sync();
  return 0;
}

}  // namespace miscprov
