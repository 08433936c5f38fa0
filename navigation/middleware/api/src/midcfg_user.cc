// QconfigUser.dat, the user's saved settings (little-endian):
//   0       u32  checksum of the Qconfig.dat it belongs to
//   4       for each descriptor of table 2 in order: its size bytes of the
//           live block at its offset
//   end - 4 u32  MidSys_Checksum of every byte before it
// A file of another size, another Qconfig.dat or a wrong checksum is ignored
// (and replaced by the next save); a file that is there but could not be
// opened or read is left as it is by every save until a load reads it.
//
// The save replaces the file whole (temporary, fsync, rename), so a save cut
// short leaves the last settings as they were. Below the base path the host
// names (or the folder a configured path names) nothing is followed: a link
// at "Config/" or at the file is refused, not written through.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bytes/bytes.h"
#include "guidemid/midsys.h"
#include "midcfg_record.h"
#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"

namespace midcfg {
namespace {

constexpr size_t kChecksumSize = 4;
constexpr mode_t kUserFileMode = 0600;

// Where the user file is owned from: the base path when the file lies below
// it, else the folder its path names.
ownedpath::Place UserFilePlace(const char* path, const char* basePath) {
  const size_t baseLength = std::strlen(basePath);
  if (baseLength > 0 && basePath[baseLength - 1] == '/' && std::strncmp(path, basePath, baseLength) == 0) {
    return ownedpath::Place{platform::RootPath(basePath), path + baseLength};
  }
  return ownedpath::CallerFilePlace(platform::RootPath(path));
}

size_t FieldBytes(const std::vector<Descriptor>& table) {
  size_t total = 0;
  for (const Descriptor& descriptor : table) total += descriptor.size;
  return total;
}

}  // namespace

void ApplyUserFile(Record& record, const char* basePath) {
  const std::vector<Descriptor>& fields = record.tables[kUserFields];
  if (fields.empty()) return;
  char path[kMidPathSize];
  if (!UserFilePath(record, basePath, path)) return;
  const size_t expected = FieldBytes(fields) + 2 * kChecksumSize;  // at most kMidValueBlockSize
  std::vector<uint8_t> data(expected);
  errno = 0;
  const MidSysStream file(MidSys_Fopen(path, "rb"));
  if (file == nullptr) {
    // Missing (no such file, or a folder on its path that is not one): the
    // save makes it. Any other failure leaves the user's settings to keep.
    record.userFileUnread = errno != ENOENT && errno != ENOTDIR;
    return;
  }
  const long size = MidSys_FileSize(file.get());
  const bool whole = size == static_cast<long>(expected) &&
                     MidSys_Fread(data.data(), static_cast<int32_t>(expected), file.get()) == 1;
  if (!whole) {
    // A file of another size is not a user file of this Qconfig.dat and is
    // replaced; one that could not be measured or read is kept.
    record.userFileUnread = size < 0 || size == static_cast<long>(expected);
    return;
  }

  bytes::Reader reader(data.data(), data.size());
  uint32_t datChecksum = 0;
  uint32_t stored = 0;
  bytes::Reader tail(data.data() + expected - kChecksumSize, kChecksumSize);
  if (!reader.u32le(&datChecksum) || !tail.u32le(&stored)) return;
  if (datChecksum != record.fileChecksum ||
      stored != MidSys_Checksum(data.data(), static_cast<int32_t>(expected - kChecksumSize))) {
    return;
  }
  for (const Descriptor& descriptor : fields) reader.copy(record.live.data() + descriptor.offset, descriptor.size);
}

bool WriteUserFile(const Record& record, const char* basePath) {
  const std::vector<Descriptor>& fields = record.tables[kUserFields];
  if (fields.empty() || record.userFileUnread) return false;
  bytes::Writer writer;
  writer.u32le(record.fileChecksum);
  for (const Descriptor& descriptor : fields) writer.bytes(record.live.data() + descriptor.offset, descriptor.size);
  writer.u32le(MidSys_Checksum(writer.data().data(), static_cast<int32_t>(writer.size())));

  char path[kMidPathSize];
  if (!UserFilePath(record, basePath, path)) return false;
  const ownedpath::Place place = UserFilePlace(path, basePath);
  if (place.folder.empty()) return false;
  return ownedpath::Replace(place, writer.data().data(), writer.size(), kUserFileMode, false);
}

}  // namespace midcfg
