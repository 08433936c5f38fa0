// The data folders of an area and of its neighbours, from the area index
// dbdata/idx/areaidx.dat (layout: layout/map/area_index_layout.h) and the
// folders present under the map data root.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "comm/paths.h"
#include "map/area_index_layout.h"
#include "map/map_module.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "modules/icon.h"
#include "modules/m3d.h"

namespace mapdata {
namespace {

// Caps on the links read from the matched area's list and from each neighbour's list.
constexpr int32_t kMaxOwnLinks = 49, kMaxNeighbourLinks = 50;
// Areas in one file: the record table is read whole.
constexpr int32_t kMaxAreaRecords = 100000;
// COMM_GetAdareaDirList replaces the first code by the other two and joins their results.
constexpr int32_t kSplitCode = 500000, kSplitFirst = 500100, kSplitSecond = 500200;

// The word holds both the file position of the area's link list and the kNeverMatched flag bit.
struct AreaRecord {
  uint32_t word = 0;
  std::string folder;  // empty when not a safe folder name
};

// Borrows the open file without closing it, so it must not be used once the owner has closed the
// file.
class AreaIndex {
 public:
  explicit AreaIndex(std::FILE* f) : f_(f) {}

  bool ReadRecords(std::vector<AreaRecord>* out) {
    uint8_t head[8];
    if (!ReadAt(areaindexlayout::kCountAt, head, sizeof head)) return false;
    bytes::Reader in(head, sizeof head);
    int32_t count, table;
    in.i32le(&count);
    in.i32le(&table);
    // The count comes from the file and sizes the allocation below, so it is bounded first.
    if (count <= 0 || count > kMaxAreaRecords || table <= 0) return false;
    std::vector<uint8_t> raw(size_t(count) * areaindexlayout::kRecordBytes);
    if (!ReadAt(table, raw.data(), raw.size())) return false;
    bytes::Reader records(raw.data(), raw.size());
    out->resize(size_t(count));
    for (AreaRecord& r : *out) {
      // The extra zero byte ends a name that fills all its folder bytes.
      char name[areaindexlayout::kFolderBytes + 1] = {};
      records.u32le(&r.word);
      records.copy(name, areaindexlayout::kFolderBytes);
      // A refused name leaves the folder empty but keeps the record in place, because links refer
      // to records by position.
      if (COMM_IsSafeFolderName(name, strnlen(name, areaindexlayout::kFolderBytes))) r.folder = name;
    }
    return true;
  }

  // Record numbers of the link list of a record, at most limit of them, each
  // checked against the record count.
  std::vector<int32_t> Links(const AreaRecord& r, int32_t limit, size_t records) {
    std::vector<int32_t> links;
    uint8_t b[areaindexlayout::kLinkBytes];
    // The flag bit has to be masked off to get the position. The read leaves the file at the first
    // link number, where the loop carries on.
    if (!ReadAt(long(r.word & ~areaindexlayout::kNeverMatched), b, sizeof b)) return links;
    int32_t count;
    bytes::Reader(b, sizeof b).i32le(&count);
    // A zero or negative count gives an empty list, and a file that ends early gives the links
    // read so far. Numbers out of range are dropped but still use up the limit.
    for (int32_t i = 0; i < count && i < limit; ++i) {
      if (std::fread(b, 1, sizeof b, f_) != sizeof b) break;
      int32_t k;
      bytes::Reader(b, sizeof b).i32le(&k);
      if (k >= 0 && size_t(k) < records) links.push_back(k);
    }
    return links;
  }

 private:
  bool ReadAt(long offset, void* out, size_t n) {
    return std::fseek(f_, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f_) == n;
  }
  std::FILE* f_;
};

bool Exists(const std::string& root, std::initializer_list<const char*> names) {
  std::string path;
  if (!COMM_BuildPath(&path, root.c_str(), names)) return false;
  File f(std::fopen(path.c_str(), "rb"));
  return f != nullptr;
}

struct AreaEntry {
  int32_t kind, flag;
  const AreaRecord* area;
};

// The key is the admin code without its last two digits, 500100 giving "5001". A folder longer
// than four characters matches by its last four, a shorter one only as a whole.
bool NameMatches(const std::string& folder, const std::string& key) {
  constexpr size_t kKeyCharacters = 4;
  if (folder.size() <= kKeyCharacters) return folder == key;
  return folder.compare(folder.size() - kKeyCharacters, kKeyCharacters, key) == 0;
}

// The relative folder, or false when the joined text would not fit.
bool Put(tagMEKAREADIR* list, int capacity, int* written, const AreaEntry& e, const std::string& folder) {
  // The length must stay below the size of path, since the memset supplies the closing zero. A
  // refused entry leaves the list and the count as they were.
  if (*written >= capacity || folder.size() >= sizeof list->path) return false;
  tagMEKAREADIR& out = list[(*written)++];
  std::memset(&out, 0, sizeof out);
  out.kind = e.kind;
  out.flag = e.flag;
  std::memcpy(out.path, folder.c_str(), folder.size());
  return true;
}

}  // namespace

// Finds the area's record by its code, collects its linked neighbours, then writes up to four
// folders for each area. Returns the number of entries written, 0 when the index cannot be read or
// no area matches.
int COMM_ListAreaDirs(const char* rootText, int32_t adcode, tagMEKAREADIR* list, int capacity) {
  if (rootText == nullptr || list == nullptr || capacity <= 0) return 0;
  const std::string root = rootText;
  const std::string key = std::to_string(adcode / 100);
  std::string indexPath;
  if (!COMM_BuildPath(&indexPath, rootText, {"dbdata", "idx", "areaidx.dat"})) return 0;
  File f(std::fopen(indexPath.c_str(), "rb"));
  if (!f) return 0;
  AreaIndex index(f.get());
  std::vector<AreaRecord> records;
  if (!index.ReadRecords(&records)) return 0;
  // The record count stands for "not found"; the first match ends the search.
  size_t own = records.size();
  for (size_t i = 0; i < records.size() && own == records.size(); ++i) {
    if (!(records[i].word & areaindexlayout::kNeverMatched) && !records[i].folder.empty() &&
        NameMatches(records[i].folder, key)) {
      own = i;
    }
  }
  if (own == records.size()) return 0;

  // Entries point into records, which must not be resized from here on. The area itself has kind
  // 0, its neighbours kind 1.
  std::vector<AreaEntry> set{{0, 1, &records[own]}};
  for (int32_t k : index.Links(records[own], kMaxOwnLinks, records.size())) {
    AreaEntry e{1, 1, &records[size_t(k)]};
    for (int32_t q : index.Links(records[size_t(k)], kMaxNeighbourLinks, records.size())) {
      // The area itself is passed over, as its own map data must not clear a neighbour's flag. The
      // flag drops to 0 as soon as another area linked to the neighbour has a map.dat.
      if (size_t(q) == own || records[size_t(q)].folder.empty()) continue;
      if (Exists(root, {"dbdata", records[size_t(q)].folder.c_str(), "map.dat"})) {
        e.flag = 0;
        break;
      }
    }
    set.push_back(e);
  }
  // The link lists are all read by now; index must not be used below this.
  f.reset();

  const std::string resources = ICON_GetResDirName(), detail = M3D_GetDetailDirName();
  int written = 0;
  for (const AreaEntry& e : set) {
    const std::string& name = e.area->folder;
    if (name.empty()) continue;
    // The map folder is listed without a look at the disk, whereas the folders below need a known
    // file in them.
    Put(list, capacity, &written, e, "dbdata/" + name + "/");
    const std::string res = resources + name;
    for (const char* file : {"cross.dat", "realcross.dat", "rfsp.dat", "poi.dat"}) {
      if (Exists(root, {"res", res.c_str(), file})) {
        Put(list, capacity, &written, e, "res/" + res + "/");
        // One of the four files is enough; stopping here keeps the folder from being listed twice.
        break;
      }
    }
    const std::string detailFolder = detail + name;
    if (Exists(root, {"3ddata", detailFolder.c_str(), "3dmap0.dat"})) {
      Put(list, capacity, &written, e, "3ddata/" + detailFolder + "/");
    }
    if (Exists(root, {"res", "res3d", name.c_str(), "3dobject.dat"})) {
      Put(list, capacity, &written, e, "res/res3d/" + name + "/");
    }
  }
  return written;
}

}  // namespace mapdata

int COMM_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int capacity) {
  if (adcode != mapdata::kSplitCode) return mapdata::COMM_ListAreaDirs(root, adcode, list, capacity);
  const int first = mapdata::COMM_ListAreaDirs(root, mapdata::kSplitFirst, list, capacity);
  // The second half continues behind the first: with capacity 10 and 7 entries written, it starts
  // at entry 7 with room for 3. A full list leaves capacity 0, which adds nothing.
  return first + mapdata::COMM_ListAreaDirs(root, mapdata::kSplitSecond, list + first, capacity - first);
}
