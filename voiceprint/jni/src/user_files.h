// The natives' files under <root>/vox20log: the speaker count, the user
// list, one record per user and the speaker models.
//
//   usernum.cfg        "%d \n" speaker count ("0" when created)
//   userlist.cfg       "%s %s\n" model path, user name; appended per enrolment
//   user/<name>        "%s %s %s\n" model path, user name, pass phrase
//   spkmodel/<stamp>.irf  the speaker model's bytes
//
// <root> is the folder Java names (on shared storage, so it may be reached
// through a link); vox20log, its folders and files are the natives' own and
// are never reached through a link planted there. Every name from outside
// becomes a path only as one plain file name inside its folder; files holding
// voice data are created owner-only; a file that is rewritten is replaced
// whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ownedpath/ownedpath.h"

namespace voxfiles {

constexpr size_t kRootCapacity = 256;
constexpr size_t kNameCapacity = 1024;
constexpr size_t kPhraseCapacity = 64;
// A user's record is replaced through a temporary whose name, longer than
// the user's by ownedpath::kTemporaryNameExtra, must fit in a file name.
constexpr size_t kLongestUserName = 255 - ownedpath::kTemporaryNameExtra;
constexpr size_t kModelFileLimit = size_t{64} << 20;
constexpr char kWorkFolder[] = "vox20log";

struct UserRecord {
  std::string modelPath, name, passPhrase;
};

// A user name that can stand as a file name: 1..246 bytes, no '/', blank or
// control byte, not "." or "..".
bool ValidUserName(const std::string& name);
// A pass phrase of at most 63 bytes without control bytes (blanks are kept).
bool ValidPassPhrase(const std::string& phrase);

// usernum.cfg's text: the count, or -1 when it is no number from 0 to
// INT32_MAX - 1; and the text written for a count.
int32_t ParseCount(const std::string& text);
std::string FormatCount(int32_t count);
// A user file's first line: model path, name and pass phrase (the rest of
// the line, blanks kept); false when a field is missing or invalid.
bool ParseUserRecord(std::string text, UserRecord* out);
std::string FormatUserRecord(const UserRecord& record);


// What a model save left: the path of the model written whole, or an empty
// path. `made` tells a file that was made but could not be written whole
// (it is removed) from one that could not be made at all.
struct SavedModel {
  std::string path;
  bool made = false;
};

class WorkFolder {
 public:
  explicit WorkFolder(std::string root) : root_(std::move(root)) {}
  std::string Path() const { return root_ + "/" + kWorkFolder; }
  std::string File(const char* name) const { return Path() + "/" + name; }

  // usernum.cfg holding "0" when it cannot be read; an empty userlist.cfg and
  // use_time.log when missing.
  void Prepare() const;
  // The count in usernum.cfg, or -1 when it cannot be read or is no number
  // from 0 to INT32_MAX - 1.
  int32_t ReadCount() const;
  bool WriteCount(int32_t count) const;
  // Empties the user list.
  bool ResetUsers() const;

  // Writes a model under spkmodel/<stamp>.irf, or <stamp>-<n>.irf when that
  // name is taken; the path written, or empty when nothing could be written.
  SavedModel SaveModel(const std::string& stamp, const uint8_t* data, size_t size) const;
  // Reads a model only from a plain file inside spkmodel/, never through a
  // link, of at most kModelFileLimit bytes.
  bool ReadModel(const std::string& path, std::vector<uint8_t>* out) const;

  bool AppendUser(const UserRecord& record) const;
  bool WriteUser(const UserRecord& record) const;
  bool ReadUser(const std::string& name, UserRecord* out) const;

  bool AppendText(const char* file, const std::string& text) const;

 private:
  // A file below vox20log ("usernum.cfg", "user/<name>").
  ownedpath::Place Owned(const std::string& relative) const;
  // Writes a whole file through a temporary beside it, renamed over the old
  // one only once every byte is on disk.
  bool Replace(const ownedpath::Place& place, const std::string& text) const;

  std::string root_;
};

}  // namespace voxfiles
