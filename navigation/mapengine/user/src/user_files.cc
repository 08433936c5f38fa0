/*
 * Loads and replaces whole user files and frames their bytes. A writer calls PutHeader first and
 * AppendSum last, because the sum covers everything written before it; a reader uses SumMatches
 * and HeaderVersion on the loaded bytes.
 */
#include "user/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "comm/file_sum.h"
#include "comm/paths.h"

namespace user {
namespace {

constexpr mode_t kUserFileMode = S_IRUSR | S_IWUSR;

}  // namespace

bool ReadWholeFile(const ownedpath::Place& place, size_t limit, std::vector<uint8_t>* out) {
  std::vector<uint8_t> data;
  // One byte beyond the limit is requested so that an oversized file shows itself: with a limit of
  // 120, a 121-byte file yields 121 bytes and is refused.
  if (!ownedpath::ReadStart(place, limit + 1, &data) || data.size() > limit) return false;
  *out = std::move(data);
  return true;
}

bool SaveFile(const ownedpath::Place& place, const std::vector<uint8_t>& data) {
  return ownedpath::Replace(place, data.data(), data.size(), kUserFileMode, true);
}

bool MakeUserFolder(const std::string& userFolder, const std::string& relative) {
  std::vector<std::string> parts;
  if (!ownedpath::SplitOwned(relative, &parts)) return false;
  return ownedpath::WalkFolders(ownedpath::OpenNamedFolder(userFolder).get(), parts, true).ok();
}

bool FileExists(const ownedpath::Place& place) { return ownedpath::OpenFile(place, O_RDONLY, 0, false).ok(); }

bool JoinPath(const std::string& folder, const std::string& name, std::string* out) {
  out->clear();
  // No separator is inserted, and the longest accepted result is kMekMaxPath - 1 characters. On
  // failure the output is left empty.
  if (folder.size() + name.size() >= kMekMaxPath) return false;
  *out = folder + name;
  return true;
}

void PutHeader(bytes::Writer& out, const char* version, uint32_t word108) {
  out.zeros(kVersionOffset);
  PutTextField(out, version, kVersionBytes);
  out.zeros(userfilelayout::kHeaderWordAt - kVersionOffset - kVersionBytes);
  out.u32le(word108);
}

std::string HeaderVersion(const std::vector<uint8_t>& file) {
  if (file.size() < kVersionOffset + kVersionBytes) return "";
  return TextField(file.data() + kVersionOffset, kVersionBytes);
}

void AppendSum(bytes::Writer& out) {
  uint32_t sum = 0;
  COMM_CalcByteSum(out.data().data(), out.size(), 0, &sum);
  out.u32le(sum);
}

bool SumMatches(const std::vector<uint8_t>& file) {
  // Checked before the subtraction, which would otherwise wrap around for a tiny file.
  if (file.size() < kSumBytes) return false;
  const size_t body = file.size() - kSumBytes;
  uint32_t sum = 0;
  COMM_CalcByteSum(file.data(), body, 0, &sum);
  uint32_t stored = 0;
  bytes::Reader tail(file.data() + body, kSumBytes);
  return tail.u32le(&stored) && stored == sum;
}

std::string TextField(const uint8_t* field, size_t size) {
  size_t length = 0;
  while (length + 1 < size && field[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(field), length);
}

// The text is cut to leave at least one zero: "ABCD" in 4 bytes becomes "ABC" and a zero. The size
// must be at least 1.
void PutTextField(bytes::Writer& out, const std::string& text, size_t size) {
  const size_t length = text.size() < size ? text.size() : size - 1;
  out.bytes(text.data(), length);
  out.zeros(size - length);
}

}  // namespace user
