// User map layers: per mesh a compressed list of named points shown as labels
// at close scales (map parameter 87 = 1), read mesh by mesh into a cache of
// eight entries. Layout: layout/map/user_map_layout.h.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "bytes/bytes.h"
#include "comm/owned_file.h"
#include "comm/paths.h"
#include "map/map_module.h"
#include "map/mesh_block.h"
#include "map/user_map_layout.h"
#include "map/view_objects.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// Area folder names are short; a longer record length is damage.
constexpr int32_t kMaxAreaNameBytes = 64;
constexpr int kUserMapMinScale = 9;
// Added on each side of the view's box at levels other than 0, so meshes just outside the view are
// listed as well.
constexpr int32_t kMeshBoxMargin = 10000;
constexpr int32_t kUserMapOn = 1;

std::string IndexPath(const MapModule& m, int level) {
  std::string path;
  const std::string name = "usermapidx" + std::to_string(level) + ".dat";
  COMM_BuildPath(&path, m.files.dataPrefix.c_str(), {"idx", name.c_str()});
  return path;
}

// A short read counts as failure, so callers never parse a partly filled buffer.
bool ReadAt(std::FILE* f, long position, uint8_t* out, size_t n) {
  return position >= 0 && std::fseek(f, position, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// The area folder of a mesh and its block position; false when the mesh has
// no data or the index is damaged.
bool FindMeshBlock(const MapModule& m, int level, int32_t mesh, std::string* folder, int32_t* position) {
  comm::OwnedFile index(std::fopen(IndexPath(m, level).c_str(), "rb"));
  uint8_t words[usermaplayout::kIndexWordsBytes];
  // Mesh numbers start at 1; zero or less has no entry in the index.
  if (!index || mesh <= 0 || !ReadAt(index.get(), usermaplayout::kIndexWordsAt, words, sizeof words)) return false;
  bytes::Reader in(words, sizeof words);
  int32_t a, b, nameLength, nameTable, meshIndex;
  in.skip(usermaplayout::kIndexUnusedBytes);
  in.i32le(&a);
  in.i32le(&b);
  in.i32le(&nameLength);
  in.i32le(&nameTable);
  in.i32le(&meshIndex);
  // The length limit also protects the name buffer below, which holds kMaxAreaNameBytes and a
  // terminator. The words a and b only have to be positive; nothing else uses them.
  if (a <= 0 || b <= 0 || nameTable <= 0 || meshIndex <= 0 || nameLength <= 0 || nameLength > kMaxAreaNameBytes) {
    return false;
  }
  uint8_t entry[usermaplayout::kMeshEntryBytes];
  // Worked out in 64 bits and checked before the cast, because long has only 32 bits on some
  // platforms.
  const int64_t entryAt = usermaplayout::MeshEntryAt(meshIndex, mesh);
  if (entryAt > INT32_MAX || !ReadAt(index.get(), static_cast<long>(entryAt), entry, sizeof entry)) return false;
  bytes::Reader e(entry, sizeof entry);
  int32_t k;
  e.i32le(position);
  e.i32le(&k);
  // Names have a fixed width: with the table at 1000, a length of 16 and k = 3, the name starts at
  // 1048.
  const int64_t nameAt = int64_t(nameTable) + int64_t(nameLength) * k;
  if (*position <= 0 || k < 0 || nameAt > INT32_MAX) return false;
  char name[kMaxAreaNameBytes + 1] = {};
  if (!ReadAt(index.get(), static_cast<long>(nameAt), reinterpret_cast<uint8_t*>(name), size_t(nameLength))) return false;
  folder->assign(name, strnlen(name, size_t(nameLength)));
  // The name comes out of a file and becomes part of a path, so it has to pass this check before
  // the caller may use it.
  return COMM_IsSafeFolderName(folder->c_str(), folder->size());
}

// Returns the number of records, 0 for a failure as well as for an empty mesh. The entry is
// changed only after the whole block has been parsed; its mesh number is the caller's to set.
int LoadUserMapMesh(int32_t mesh, int level, UserMapEntry* entry) {
  const MapModule* m = MapState();
  std::string folder;
  int32_t position = 0;
  if (m == nullptr || !FindMeshBlock(*m, level, mesh, &folder, &position)) return 0;
  std::string path;
  const std::string name = "usermap" + std::to_string(level) + ".dat";
  if (!COMM_BuildPath(&path, m->files.dataPrefix.c_str(), {folder.c_str(), name.c_str()})) return 0;
  comm::OwnedFile file(std::fopen(path.c_str(), "rb"));
  std::vector<uint8_t> unpacked;
  if (!file || ReadBlockFrame(file.get(), position, &unpacked) != BlockStatus::kOk) return 0;
  std::vector<tagMEKLABELOBJECT> records;
  if (!ParseUserMapRecords(unpacked.data(), unpacked.size(), &records)) return 0;
  entry->records = std::move(records);
  return static_cast<int>(entry->records.size());
}

// The meshes of the map object's world rectangle (widened) at the level.
std::vector<int32_t> ViewMeshes(const MapModule& m, const tagMEKMAPOBJECT* o, int level) {
  // Widened within 32 bits: a view's box may reach the ends of the range.
  auto widen = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // An edge already at the end of the range stays there: -2147483648 less 10000 is clamped back to
  // -2147483648 instead of wrapping to the far side.
  const int32_t left = widen(int64_t(o->worldLeft) - kMeshBoxMargin);
  const int32_t right = widen(int64_t(o->worldRight) + kMeshBoxMargin);
  const int32_t top = widen(int64_t(o->worldTop) + kMeshBoxMargin);
  const int32_t bottom = widen(int64_t(o->worldBottom) - kMeshBoxMargin);
  std::vector<int32_t> meshes;
  // Level 0 lists the meshes of the view's own box, without the margin.
  if (level == 0) {
    MeshRequest entries[4];
    const int n = MAP_ListMeshesInBox(entries, o->worldLeft, o->worldTop, o->worldRight, o->worldBottom);
    for (int i = 0; i < n; ++i) meshes.push_back(entries[i].mesh);
    return meshes;
  }
  // Both steps must be above zero, or the loops below would not end.
  const double w = MeshWidthUnits(m, level), h = MeshHeightUnits(m, level);
  std::set<int32_t> seen;
  // The loops run up to one mesh past the far edges and clamp the sample to them, so the last
  // column and row are not stepped over. With left 0, right 25 and width 10, x is sampled at 0,
  // 10, 20 and 25. The set drops meshes met twice, and the order is from the top left, row by row.
  for (double y = top; y >= bottom - h; y -= h) {
    for (double x = left; x <= right + w; x += w) {
      const int32_t mesh = MeshNumberAt(m, level, static_cast<int32_t>(std::min<double>(x, right)),
                                        static_cast<int32_t>(std::max<double>(y, bottom)));
      if (mesh > 0 && seen.insert(mesh).second) meshes.push_back(mesh);
    }
  }
  return meshes;
}

int AddUserMapLabels(const std::vector<tagMEKLABELOBJECT>& records, const tagMEKMAPOBJECT* o) {
  ViewObjects* v = ViewObjectState();
  int added = 0;
  for (const tagMEKLABELOBJECT& r : records) {
    const int32_t x = r.anchorX, y = r.anchorY;
    // Tested in world coordinates first, which spares the projection of points outside the view's
    // box.
    if (x < o->worldLeft || x > o->worldRight || y < o->worldBottom || y > o->worldTop) continue;
    int32_t screen[2], second[2];
    if (!VIEW_WorldToScreen(x, y, screen, o, 0)) continue;
    VIEW_WorldToScreen(r.textX, r.textY, second, o, 0);
    if (v->labelCount >= kLabelCapacity) break;
    Label l;
    // The label takes a copy, so the cached record keeps its world coordinates for the next draw.
    l.object = r;
    l.anchorX = static_cast<float>(screen[0]);
    l.anchorY = static_cast<float>(screen[1]);
    l.object.textX = second[0];
    l.object.textY = second[1];
    l.nameLength = static_cast<int32_t>(strnlen(r.text, sizeof r.text));
    l.style = kStyleTop;
    // The box is a single point at the anchor; the text's extent is not worked out here.
    l.box[0] = l.box[2] = l.anchorX;
    l.box[1] = l.box[3] = l.anchorY;
    AppendLabel(l);
    ++added;
  }
  return added;
}

}  // namespace

// All or nothing: the output list is replaced only when each record was read in full.
bool ParseUserMapRecords(const uint8_t* data, size_t size, std::vector<tagMEKLABELOBJECT>* records) {
  bytes::Reader in(data, size);
  int32_t n;
  // Checking the count against the bytes left keeps a damaged count from causing a huge
  // allocation.
  if (!in.i32le(&n) || n < 0 || static_cast<size_t>(n) > in.remaining() / usermaplayout::kRecordHeadBytes) return false;
  std::vector<tagMEKLABELOBJECT> out(static_cast<size_t>(n));
  for (tagMEKLABELOBJECT& r : out) {
    uint8_t kind, nameLength;
    int32_t x, y;
    const uint8_t* name;
    if (!in.skip(usermaplayout::kRecordKindAt) || !in.u8(&kind) || !in.u8(&nameLength) ||
        !in.skip(usermaplayout::kRecordXAt - usermaplayout::kRecordNameLengthAt - 1) || !in.i32le(&x) ||
        !in.i32le(&y) || !in.bytes(nameLength, &name)) {
      return false;
    }
    r = tagMEKLABELOBJECT{};
    r.type = kUserMapType;
    r.picture = static_cast<int8_t>(kind);
    // The text starts at the anchor, so both project to the same screen point later.
    r.anchorX = r.textX = x;
    r.anchorY = r.textY = y;
    // Up to 255 name bytes go into a 200-byte text that stays terminated.
    std::memcpy(r.text, name, std::min<size_t>(nameLength, sizeof r.text - 1));
  }
  *records = std::move(out);
  return true;
}

// Entries go back to their initial state, so the next draw reads its meshes from the files again.
void FreeUserMapLayers() {
  ViewObjects* v = ViewObjectState();
  if (v == nullptr) return;
  for (UserMapEntry& e : v->userMaps) e = UserMapEntry{};
}

// Works in three passes: find or load an entry for each mesh in view, add the labels of those
// entries, then drop the rest. The used flag means "needed by this draw" and is 0 between calls,
// so every path after the first pass must reach the last one. Returns the number of labels added.
int MAP_DrawUserMapLabels(const tagMEKMAPOBJECT* o, int level) {
  MapModule* m = MapState();
  ViewObjects* v = ViewObjectState();
  if (m == nullptr || v == nullptr || o == nullptr || m->params.userMapOption != kUserMapOn ||
      o->mode == kMekView3D || VIEW_GetScaleLevel(o) < kUserMapMinScale || level < 0 || level >= kLevelCount) {
    return 0;
  }
  int handled = 0;
  for (int32_t mesh : ViewMeshes(*m, o, level)) {
    if (handled == kUserMapCacheEntries) break;
    UserMapEntry* found = nullptr;
    for (UserMapEntry& e : v->userMaps) {
      if (e.mesh == mesh && mesh != 0) found = &e;
    }
    if (found == nullptr) {
      for (UserMapEntry& e : v->userMaps) {
        // Only entries this draw has not claimed may be overwritten, which protects meshes handled
        // earlier in the loop.
        if (!e.used) {
          found = &e;
          break;
        }
      }
      if (found == nullptr) break;
      // The mesh number is kept even when loading fails, so a mesh without data is not read again
      // on each draw while it stays in view.
      found->mesh = mesh;
      // Cleared first, because a failed load leaves the entry's records alone and the previous
      // mesh's names would be shown.
      found->records.clear();
      LoadUserMapMesh(mesh, level, found);
    }
    found->used = 1;
    ++handled;
  }
  int added = 0;
  for (UserMapEntry& e : v->userMaps) {
    if (e.used && !e.records.empty()) added += AddUserMapLabels(e.records, o);
  }
  for (UserMapEntry& e : v->userMaps) {
    // Entries of meshes that left the view give up their records here; the others stay cached for
    // the next draw.
    if (!e.used) e = UserMapEntry{};
    e.used = 0;
  }
  return added;
}

}  // namespace mapdata
