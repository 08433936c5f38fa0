// Reading the index files of the main POI data into the state, and opening
// the files of an area. Layouts are in index_file.h and area_file.h.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "comm/last_error.h"
#include "comm/paths.h"
#include "poi/adarea.h"
#include "poi/poi_state.h"
#include "poi/posting_layout.h"

namespace poi {
namespace {

// Counts bytes of the initials, not characters, and is an upper limit: shorter initials give a
// shorter folder name.
constexpr size_t kInitialsInFolder = 4;

std::string IndexPath(const PoiIndexState& s, const char* name) {
  std::string path;
  COMM_BuildPath(&path, s.root.c_str(), {"dbdata", "idx", name});
  return path;
}

// An empty path, a file that does not open and a failed bounded read all answer false alike, so
// callers cannot tell a missing file from an unreadable one.
bool ReadFileImage(const std::string& path, std::vector<uint8_t>* out) {
  std::unique_ptr<DataFile> f = path.empty() ? nullptr : DataFile::Open(path);
  return f && f->ReadAll(kMaxIndexFileBytes, out);
}

// Needs s.header and s.dict filled first: the category tree is read with the dictionary's count,
// and the admin table takes the dictionary itself. A section word of 0 or less means the table is
// absent, which fails the whole read.
bool ReadTables(PoiIndexState& s, const std::vector<uint8_t>& index) {
  bytes::Reader in(index.data(), index.size());
  const auto& sec = s.header.sections;
  return sec[0] > 0 && in.seek(static_cast<size_t>(sec[0])) &&
         ReadCategoryTree(in, s.dict.counts.categories, &s.categories) && sec[1] > 0 &&
         in.seek(static_cast<size_t>(sec[1])) && ReadAdminTable(in, s.dict, &s.admin);
}

// The dictionary section: in allidx.pdt at section word 3 when that is above
// 0, else in allidx2.pdt at 112 (a missing file stores the file error).
bool ReadDictionarySection(const PoiIndexState& s, const std::vector<uint8_t>* index, Coding coding,
                           Dictionary* out) {
  std::vector<uint8_t> own;
  const std::vector<uint8_t>* source = index;
  // A negative section word is raised to 0 here, so it takes the same way to allidx2.pdt as an
  // absent one instead of becoming a huge offset in the cast.
  size_t start = index ? static_cast<size_t>(std::max(s.header.sections[3], 0)) : 0;
  if (!index || start == 0) {
    if (!ReadFileImage(IndexPath(s, "allidx2.pdt"), &own)) {
      // Only a file that cannot be read stores the error here; a failed seek or parse below just
      // answers false.
      COMM_SetLastError(mekerr::kPoiFile);
      return false;
    }
    // The reader below points into this buffer, so own is declared at function scope to outlive
    // the branch.
    source = &own;
    start = kIndexHeaderBytes;
  }
  bytes::Reader in(source->data(), source->size());
  return in.seek(start) && ReadDictionary(in, coding, out);
}

}  // namespace

// Fills s.areaIndex from the open area index file. The list is cleared before anything can fail,
// so after false it is empty and lookups find nothing.
bool ReadAreaIndexEntries(PoiIndexState& s) {
  s.areaIndex.clear();
  std::vector<uint8_t> raw;
  if (!s.areaIndexFile || !s.areaIndexFile->ReadAt(postinglayout::kEntryCountAt, 4, &raw)) return false;
  // Little-endian: bytes 05 01 00 00 give 5 + 256 = 261. The top byte is widened to unsigned
  // first, because shifting a byte of 128 or more by 24 would overflow a signed int.
  int32_t count = static_cast<int32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 | uint32_t(raw[3]) << 24);
  // A negative count becomes 0 and a huge one is capped before it sizes a read.
  count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(kAreaIndexEntries));
  const uint64_t available = (s.areaIndexFile->size() - postinglayout::kEntriesAt) / postinglayout::kEntryBytes;
  count = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), available));
  // The entries lie in the file (above): this read fails only on an I/O error.
  if (!s.areaIndexFile->ReadAt(postinglayout::kEntriesAt, postinglayout::kEntryBytes * static_cast<size_t>(count),
                               &raw)) {
    return false;
  }
  bytes::Reader in(raw.data(), raw.size());
  for (int32_t i = 0; i < count; ++i) {
    AreaIndexEntry e;
    in.skip(postinglayout::kEntryCityAt);
    in.i16le(&e.cityCode);
    in.i32le(&e.postingOffset);
    // The 4 is the posting offset just read. Nothing is skipped after the pair offset, so it has
    // to be the last field of an entry for the next round to start on the next entry.
    in.skip(postinglayout::kEntryPairTableAt - postinglayout::kEntryCharTableAt - 4);
    in.i32le(&e.pairOffset);
    s.areaIndex.push_back(e);
  }
  return true;
}

// Provinces are the first provinceCount records of the table, and the answer is an index into
// table.areas, not a province number. The second bound covers a count larger than the records
// present.
int FindProvince(const AdminTable& table, int p) {
  for (int i = 0; i < table.provinceCount && i < static_cast<int>(table.areas.size()); ++i)
    if (table.areas[static_cast<size_t>(i)].number == p) return i;
  return -1;
}

// A parent of -1 is accepted and answers -1, so a failed FindProvince can be passed straight in.
// Children lie side by side from firstChild; the answer is again an index into table.areas.
int FindChild(const AdminTable& table, int parent, int n) {
  if (parent < 0 || parent >= static_cast<int>(table.areas.size())) return -1;
  const AdminArea& a = table.areas[static_cast<size_t>(parent)];
  for (int i = 0; i < a.childCount; ++i) {
    const int k = a.firstChild + i;
    if (k < static_cast<int>(table.areas.size()) && table.areas[static_cast<size_t>(k)].number == n) return k;
  }
  return -1;
}

int FindProvince(const PoiIndexState& s, int p) { return FindProvince(s.admin, p); }
int FindChild(const PoiIndexState& s, int parent, int n) { return FindChild(s.admin, parent, n); }

// Layout 2 names a folder by province, layout 3 by city. With initials ABCDE, lowered, code 310115
// gives abcd31 under layout 2 and abcd3101 under layout 3. An empty answer means no folder.
std::string AreaFolderName(const AdminTable& table, int dataLayout, int32_t code, bool lowerInitials) {
  if (code <= kNationwide) return "china";
  if (dataLayout != 2 && dataLayout != 3) return "";
  const int province = FindProvince(table, code / 10000);
  // For 310115 the city number is 3101 % 100 = 1, looked up below province 31.
  const int record = dataLayout == 2 ? province : FindChild(table, province, code / 100 % 100);
  if (record < 0) return "";
  std::string initials = table.areas[static_cast<size_t>(record)].initials.substr(0, kInitialsInFolder);
  // Initials can carry zero bytes inside the first four; they are cut at the first one so that
  // none ends up within the folder name.
  initials.erase(std::find(initials.begin(), initials.end(), '\0'), initials.end());
  if (lowerInitials)
    for (char& c : initials) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string folder = initials + std::to_string(dataLayout == 2 ? code / 10000 : code / 100);
  // The initials come from a data file, so the finished name is checked before it becomes part of
  // a path.
  return COMM_IsSafeFolderName(folder.c_str(), folder.size()) ? folder : "";
}

std::string BuildAreaPath(const PoiIndexState& s, int32_t code) {
  const std::string folder = AreaFolderName(s.admin, s.header.dataLayout, code, true);
  std::string path;
  if (!folder.empty()) COMM_BuildPath(&path, s.root.c_str(), {"dbdata", folder.c_str(), ""});
  return path;
}

// Answers 0 on failure, 1 when allidx.pdt could not be read and only the dictionary was loaded,
// and 2 when the tables were read too. The header goes first because it holds the section offsets,
// then the dictionary, which the tables need.
int ReadIndexFile(PoiIndexState& s) {
  std::vector<uint8_t> index, dictionaryFile;
  const bool haveIndex = ReadFileImage(IndexPath(s, "allidx.pdt"), &index);
  bytes::Reader indexIn(index.data(), index.size());
  if (haveIndex && !ReadIndexHeader(indexIn, &s.header)) {
    // Cut inside its header or section table: the index cannot be read.
    COMM_SetLastError(mekerr::kPoiFile);
    return 0;
  }
  if (!ReadDictionarySection(s, haveIndex ? &index : nullptr, s.coding, &s.dict)) return 0;
  if (!haveIndex) return 1;
  if (!ReadTables(s, index)) return 0;
  if (s.header.sections[2] > 0) {
    s.cellTable = static_cast<size_t>(s.header.sections[2]);
    // The cell table lies inside the image already in memory, so the bytes are handed over instead
    // of read again. This has to stay behind every read from index, which is empty afterwards.
    s.cellFile = DataFile::FromBytes(std::move(index));
  } else {
    s.cellTable = kIndexHeaderBytes;
    const std::string cells = IndexPath(s, "allidx1.pdt");
    s.cellFile = cells.empty() ? nullptr : DataFile::Open(cells);
  }
  std::string third = IndexPath(s, "allidx3.pdt");
  // Optional, like allidx1.pdt above: when it does not open the pointer stays null and the answer
  // is still 2.
  s.thirdIndex = third.empty() ? nullptr : DataFile::Open(third);
  return 2;
}

// Reads into a local dictionary and moves it over s.dict only on success, so a failure keeps the
// old words. It does not touch s.coding; the caller sets that after a nonzero answer.
int ReloadWordTables(PoiIndexState& s, Coding coding) {
  std::vector<uint8_t> index;
  const bool inIndex = s.header.sections[3] > 0;
  if (inIndex && !ReadFileImage(IndexPath(s, "allidx.pdt"), &index)) return 0;
  Dictionary dict;
  if (!ReadDictionarySection(s, inIndex ? &index : nullptr, coding, &dict)) return 0;
  s.dict = std::move(dict);
  return 1;
}

// The previous area's files are closed first, so a failure leaves no area open rather than the old
// one. Only allpoi.pdt is required.
bool OpenAreaFiles(PoiIndexState& s, int32_t code) {
  s.areaData.reset();
  s.externFile.reset();
  s.areaIndexFile.reset();
  s.areaIndex.clear();
  const std::string folder = BuildAreaPath(s, code);
  std::string path;
  if (folder.empty() || !COMM_BuildPath(&path, folder.c_str(), {"allpoi.pdt"}) ||
      !(s.areaData = DataFile::Open(path))) {
    COMM_SetLastError(mekerr::kPoiFile);
    return false;
  }
  if (COMM_BuildPath(&path, folder.c_str(), {"allextern.pdt"})) s.externFile = DataFile::Open(path);
  if (COMM_BuildPath(&path, folder.c_str(), {"allpoi.idx"})) s.areaIndexFile = DataFile::Open(path);
  // The result is ignored on purpose of the fallback: without entries, FindAreaIndexEntry answers
  // 0.
  ReadAreaIndexEntries(s);
  return true;
}

// Gives two results: the posting offset is returned and the pair offset goes to s.areaIndexValue.
// A miss returns 0 and leaves areaIndexValue as it was, so use it only after a nonzero answer.
// Entries are per city: 310115 looks for 3101.
int32_t FindAreaIndexEntry(PoiIndexState& s, int32_t code) {
  if (!s.areaIndexFile) return 0;
  for (const AreaIndexEntry& e : s.areaIndex)
    if (e.cityCode == code / 100) {
      s.areaIndexValue = e.pairOffset;
      return e.postingOffset;
    }
  return 0;
}

std::vector<std::pair<int32_t, int32_t>> GetCellEntries(const PoiIndexState& s, uint32_t cell) {
  if (!s.cellFile) return {};
  return ReadCellEntries(*s.cellFile, s.cellTable, cell);
}

}  // namespace poi
