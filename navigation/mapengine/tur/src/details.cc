// Descriptions and their pieces, pictures and data versions of the tour
// files.
#include <algorithm>
#include <cstring>

#include "comm/paths.h"
#include "comm/versions.h"
#include "modules/tur.h"
#include "tur/tour_state.h"

namespace tur {
namespace {

// Fetches description texts and picture parts from the tour files and reads the data version out
// of a file header. A description is decoded into the state's text buffer and its byte length is
// kept beside it, so a detail call has to come before TUR_GetStrSplitFlg, which answers 0 while
// that length is 0. Pictures go through one open file and its directory, both replaced when the
// area key changes. The answers point into the active state, so they last only until a later call
// of the same kind or a new data path replaces them.
constexpr const char* kPictureFolders[] = {"restr196_180", "restr400_400", "restr800_480"};
constexpr size_t kSeparatorBytes = 6;
constexpr uint8_t kSeparator[kSeparatorBytes] = {0xA3, 0xA3, 0xA3, 0xA6, 0xA3, 0xA3};  // ＃＆＃
// Taken from the answer record, so the split's bound follows the array if its size changes.
constexpr size_t kMaxPieces = sizeof(tagMEKTOURSPLIT::pieces) / sizeof(tagMEKTOURSPLIT::pieces[0]);
constexpr size_t kMaxSplitBytes = 0xFFFF;  // offsets are 16-bit
constexpr int kDetailOfSight = 0, kDetailOfRoute = 1;
constexpr int kSightDetailAnswer = 7, kRouteDetailAnswer = 2;
constexpr size_t kHeaderMarkAt = 100;

// Decodes ids into the state's text, whose length the split then takes.
char* KeepText(TourState* s, const Ids& ids) {
  s->text = DecodeIds(s->index, ids);
  s->textBytes = s->text.size();
  // For an empty text this still points at a terminator, with textBytes at 0.
  return &s->text[0];
}

int CountryOrProvinceDetail(TourState* s, int32_t province, char** text) {
  // An entry whose ids cannot be read is passed over, so a later one for the same province can
  // still answer.
  for (const TourDescription& d : s->index.descriptions) {
    Ids ids;
    if (d.province != province || !ReadDescriptionIds(s->indexBytes.data(), s->indexBytes.size(), d.offset, &ids))
      continue;
    *text = KeepText(s, ids);
    return 1;
  }
  return 0;
}

int CityDetail(TourState* s, int32_t city, char** text) {
  const comm::DataFile* file = nullptr;
  uint64_t at = 0;
  AreaBlock block;
  std::vector<uint8_t> data;
  // The stored length is checked before the read, so a damaged block cannot ask for an oversized
  // buffer.
  if (!FindCityBlock(s, city, &file, &at) || !ReadAreaBlock(*file, at, &block) ||
      block.descriptionBytes > kMaxTextBytes || !file->ReadAt(block.descriptionAt, block.descriptionBytes, &data))
    return 0;
  Ids ids(data.size() / 2);
  // Ids are stored low byte first: bytes 0x34 0x12 give 0x1234. An odd last byte is left out by
  // the halved size.
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
  *text = KeepText(s, ids);
  // The answer is the value stored with the description, not the fixed 1 a province gives.
  return block.descriptionValue;
}

// The picture file of an area's pictures, opened unless it is the last one.
const comm::DataFile* OpenPicFile(TourState* s, int32_t area) {
  const uint8_t mode = s->index.mode();
  // Areas with the same key share a file: 440305 becomes 440000 when files are per province,
  // 440300 when per city, and 0 otherwise.
  const int32_t key = mode == kPerProvince ? area / kProvinceStep * kProvinceStep
                      : mode == kPerCity   ? area / kCityStep * kCityStep
                                           : 0;
  if (s->picFile != nullptr && s->picArea == key) return s->picFile.get();
  // File, key and directory are dropped together before the new open. A failed open then leaves
  // nothing cached, and offsets of one file are never used on another.
  s->picFile.reset();
  s->picArea = -1;
  s->picDirectoryLoaded = false;
  s->picDirectory.clear();
  const std::string path = AreaPath(*s, s->tourFolder, kPictureFolders[s->resolution], key, "tpic.tdt");
  if (path.empty() || (s->picFile = comm::DataFile::Open(path)) == nullptr) return nullptr;
  s->picArea = key;
  return s->picFile.get();
}

bool ReadHeaderAt(const std::string& path, std::array<uint8_t, kHeaderBytes>* header) {
  std::unique_ptr<comm::DataFile> file = path.empty() ? nullptr : comm::DataFile::Open(path);
  std::vector<uint8_t> data;
  if (file == nullptr || !file->ReadAt(0, kHeaderBytes, &data)) return false;
  std::copy(data.begin(), data.end(), header->begin());
  return true;
}

}  // namespace
}  // namespace tur

int TUR_GetAdminDetail(int32_t code, char** text) {
  tur::TourState* s = tur::Active();
  if (s == nullptr || text == nullptr || code < 0) return 0;
  // The middle digits decide: 440000 has city 0 and asks the index for province 44, while 440305
  // is cut to 440300, so a district gets its city's text.
  if (code / tur::kCityStep % tur::kCityStep == 0)
    return tur::CountryOrProvinceDetail(s, code / tur::kProvinceStep, text);
  return tur::CityDetail(s, code / tur::kCityStep * tur::kCityStep, text);
}

int TUR_GetTourDetail(int32_t area, int32_t offset, char** text, int32_t kind) {
  tur::TourState* s = tur::Active();
  if (s == nullptr || text == nullptr || (kind != tur::kDetailOfSight && kind != tur::kDetailOfRoute)) return 0;
  // The national layout has a single POI file under key 0, whatever area the caller names.
  const comm::DataFile* file = tur::OpenPoiFile(s, s->index.mode() == tur::kNational ? 0 : area);
  tur::Ids ids;
  // A text that cannot be read answers 0 rather than an empty success.
  if (file == nullptr || offset <= 0 || !tur::ReadTextIds(*file, uint64_t(offset), &ids)) return 0;
  *text = tur::KeepText(s, ids);
  return kind == tur::kDetailOfSight ? tur::kSightDetailAnswer : tur::kRouteDetailAnswer;
}

// Gives start and end byte offsets, the end exclusive. With four bytes, a separator and two more
// bytes, the match at 4 yields 0 to 4, the next piece starts at 10 and ends at 12, and the answer
// is 2. The length of the last decoded description caps the scan, so the text passed in should be
// that one.
int TUR_GetStrSplitFlg(const char* text, tagMEKTOURSPLIT** split) {
  tur::TourState* s = tur::Active();
  if (s == nullptr || text == nullptr || split == nullptr || s->textBytes == 0) return 0;
  // The caller's text is scanned no further than its terminator.
  const size_t length = strnlen(text, std::min(s->textBytes, tur::kMaxSplitBytes));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  s->split = tagMEKTOURSPLIT{};
  size_t pieces = 0, start = 0;
  // Moving by two-byte characters keeps a separator from matching in the middle of one. The loop
  // stops one slot early to leave room for the last piece.
  for (size_t i = 0; i + tur::kSeparatorBytes <= length && pieces + 1 < tur::kMaxPieces; i += 2) {
    if (std::memcmp(bytes + i, tur::kSeparator, tur::kSeparatorBytes) != 0) continue;
    s->split.pieces[pieces][0] = uint16_t(start);
    s->split.pieces[pieces][1] = uint16_t(std::max(i, start));
    ++pieces;
    start = i + tur::kSeparatorBytes;
    // One step back, so that the loop's own step lands on the new start.
    i = start - 2;
  }
  // The last piece runs to the end (with ten pieces it holds the rest).
  s->split.pieces[pieces][0] = uint16_t(start);
  s->split.pieces[pieces][1] = uint16_t(std::max(length, start));
  *split = &s->split;
  return int(pieces + 1);
}

int TUR_GetPicData(int32_t picture, int32_t area, tagMEKTOURPICPART** parts) {
  tur::TourState* s = tur::Active();
  if (s == nullptr || parts == nullptr || picture < 1) return 0;
  const comm::DataFile* file = tur::OpenPicFile(s, area);
  if (file == nullptr) return 0;
  // Read once per open file; OpenPicFile resets the flag when it switches. A failed read leaves it
  // unset, so the next call tries again.
  if (!s->picDirectoryLoaded) {
    if (!tur::ReadPictureDirectory(*file, &s->picDirectory)) return 0;
    s->picDirectoryLoaded = true;
  }
  // Pictures count from 1, so picture 1 uses entry 0. A zero offset means there is no picture
  // under that number.
  if (size_t(picture) > s->picDirectory.size() || s->picDirectory[size_t(picture) - 1] == 0) return 0;
  std::vector<std::vector<uint8_t>> read;
  if (!tur::ReadPictureParts(*file, s->picDirectory[size_t(picture) - 1], &read) || read.empty()) return 0;
  // The records point into picParts, so the two must change together. Reading into a local first
  // keeps the previous answer intact when a read fails.
  s->picParts = std::move(read);
  s->picPartRecords.clear();
  for (const auto& part : s->picParts) s->picPartRecords.push_back({int32_t(part.size()), part.data()});
  *parts = s->picPartRecords.data();
  return int(s->picPartRecords.size());
}

int TUR_GetTDataVer(const char* root, int32_t area, tagMEKVERSION* version) {
  using namespace tur;
  if (version == nullptr) return 0;
  TourState* s = Active();
  std::array<uint8_t, kHeaderBytes> header{};
  if (root != nullptr) {
    std::string folder, areaFolder, path;
    if (!COMM_BuildPath(&folder, root, {"tourdata", ""})) return 0;
    // The loaded state is needed only to find an area's folder. Area 0, no active state or an area
    // without a folder falls back to the index file under the given root.
    if (area != 0 && s != nullptr && AreaFolder(*s, area, &areaFolder) && !areaFolder.empty())
      path = AreaPath(*s, folder, "dbdata", area, "tpoi.tdt");
    else
      COMM_BuildPath(&path, folder.c_str(), {"dbdata", "touridx.tdt"});
    if (!ReadHeaderAt(path, &header)) return 0;
  } else {
    if (s == nullptr) return 0;
    header = s->index.header;
  }
  // The header field is copied by its fixed length, so the extra byte supplies the terminator the
  // scan relies on.
  char text[kVersionBytes + 1] = {};
  std::memcpy(text, header.data() + kVersionOffset, kVersionBytes);
  const bool marked = header[kHeaderMarkAt] | header[kHeaderMarkAt + 1] | header[kHeaderMarkAt + 2] |
                      header[kHeaderMarkAt + 3];
  // With an empty version text and four zero mark bytes the caller's record stays as it was, and
  // the answer is still 1.
  if (text[0] != '\0' || marked) COMM_ScanVersionNumbers(version, text);
  return 1;
}
