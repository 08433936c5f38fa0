// Which tour files hold an area, and the walk over the area blocks of an
// area code in each layout mode.
#include <cctype>

#include "comm/paths.h"
#include "tur/tour_state.h"

namespace tur {
namespace {

constexpr size_t kMaxFolderLetters = 4;
constexpr size_t kMaxDirectoryEntries = 255;

// The lower-case letters of an admin record's initials, at most four.
std::string FolderLetters(const TourAdmin& admin) {
  std::string letters;
  for (char c : admin.initials)
    if (std::isupper(static_cast<unsigned char>(c)) && letters.size() < kMaxFolderLetters)
      letters.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  return letters;
}

// Visits the blocks of a city directory: every city when city is 0, else
// the one whose city part matches (and then stops the walk).
bool VisitCities(const comm::DataFile& file, uint64_t directory, int32_t city, const BlockVisitor& visit) {
  std::vector<AreaEntry> cities;
  if (!ReadAreaDirectory(file, directory, kMaxDirectoryEntries, &cities)) return true;
  for (const AreaEntry& c : cities) {
    if (city != 0 && c.code / kCityStep % kCityStep != city) continue;
    if (!visit(file, c.offset, c.code)) return false;
    if (city != 0) return false;
  }
  return true;
}

// The mode-1 city directory of a province, from the national file.
bool NationalProvince(TourState* s, int32_t province, const comm::DataFile** file, uint64_t* directory) {
  *file = OpenPoiFile(s, 0);
  if (*file == nullptr) return false;
  for (const AreaEntry& p : s->provinceDirectory) {
    if (p.code / kProvinceStep != province) continue;
    *directory = p.offset;
    return true;
  }
  return false;
}

}  // namespace

bool AreaFolder(const TourState& s, int32_t area, std::string* folder) {
  folder->clear();
  const uint8_t mode = s.index.mode();
  if (mode == kNational || area <= kProvinceStep) return true;
  const int32_t province = FindProvince(s.index, area / kProvinceStep);
  if (province < 0) return false;
  if (mode == kPerProvince) {
    *folder = FolderLetters(s.index.admins[size_t(province)]) + std::to_string(area / kProvinceStep);
    return true;
  }
  const int32_t city = FindChild(s.index, province, area / kCityStep % kCityStep);
  if (city < 0) return false;
  *folder = FolderLetters(s.index.admins[size_t(city)]) + std::to_string(area / kCityStep);
  return true;
}

std::string AreaPath(const TourState& s, const std::string& tourFolder, const char* folder, int32_t area,
                     const char* name) {
  std::string areaFolder, path;
  if (!AreaFolder(s, area, &areaFolder)) return std::string();
  const bool built = areaFolder.empty() ? COMM_BuildPath(&path, tourFolder.c_str(), {folder, name})
                                        : COMM_BuildPath(&path, tourFolder.c_str(), {folder, areaFolder.c_str(), name});
  return built ? path : std::string();
}

const comm::DataFile* OpenPoiFile(TourState* s, int32_t area) {
  const std::string path = AreaPath(*s, s->tourFolder, "dbdata", area, "tpoi.tdt");
  if (path.empty()) return nullptr;
  if (s->poiFile != nullptr && path == s->poiPath) return s->poiFile.get();
  s->poiFile.reset();
  s->poiPath.clear();
  s->provinceDirectory.clear();
  std::unique_ptr<comm::DataFile> file = comm::DataFile::Open(path);
  std::vector<uint8_t> header;
  // Every file of the data carries the index's header: a POI file of another
  // layout is damaged, and taking its header would send every later request
  // to the folders of that layout.
  if (file == nullptr || !file->ReadAt(0, kHeaderBytes, &header) || header[0] != s->index.mode()) return nullptr;
  std::copy(header.begin(), header.end(), s->index.header.begin());
  if (s->index.mode() == kNational)
    ReadAreaDirectory(*file, kAreaDirectoryOffset, kMaxProvinceEntries, &s->provinceDirectory);
  s->poiFile = std::move(file);
  s->poiPath = path;
  return s->poiFile.get();
}

void WalkAreas(TourState* s, int32_t area, const BlockVisitor& visit) {
  const int32_t province = area / kProvinceStep;
  const int32_t city = area / kCityStep % kCityStep;
  if (province < 0) return;
  const TourIndex& index = s->index;
  switch (index.mode()) {
    case kNational: {
      const comm::DataFile* file = OpenPoiFile(s, 0);
      if (file == nullptr) return;
      const std::vector<AreaEntry> provinces = s->provinceDirectory;
      for (const AreaEntry& p : provinces) {
        if (province != 0 && p.code / kProvinceStep != province) continue;
        if (!VisitCities(*file, p.offset, city, visit) || province != 0) return;
      }
      return;
    }
    case kPerProvince:
      for (size_t p = 0; p < index.provinceCount; ++p) {
        const int32_t number = index.admins[p].code;
        if (province != 0 && number != province) continue;
        const comm::DataFile* file = OpenPoiFile(s, number * kProvinceStep);
        if (file != nullptr && !VisitCities(*file, kAreaDirectoryOffset, city, visit)) return;
        if (province != 0) return;
      }
      return;
    case kPerCity:
      for (size_t p = 0; p < index.provinceCount; ++p) {
        const TourAdmin& admin = index.admins[p];
        if (province != 0 && admin.code != province) continue;
        for (uint32_t c = 0; c < admin.childCount; ++c) {
          const int32_t number = index.admins[admin.firstChild + c].code;
          if (city != 0 && number != city) continue;
          const int32_t code = admin.code * kProvinceStep + number * kCityStep;
          const comm::DataFile* file = OpenPoiFile(s, code);
          if (file != nullptr && !visit(*file, kAreaDirectoryOffset, code)) return;
          if (city != 0) return;
        }
        if (province != 0) return;
      }
      return;
    default:  // not reached: the index and every POI file taken hold a layout mode
      return;
  }
}

bool FindCityBlock(TourState* s, int32_t city, const comm::DataFile** file, uint64_t* block) {
  const int32_t province = city / kProvinceStep;
  const int32_t part = city / kCityStep % kCityStep;
  uint64_t directory = kAreaDirectoryOffset;
  switch (s->index.mode()) {
    case kNational:
      if (!NationalProvince(s, province, file, &directory)) return false;
      break;
    case kPerProvince:
      *file = OpenPoiFile(s, province * kProvinceStep);
      break;
    case kPerCity:
      *file = OpenPoiFile(s, city);
      *block = kAreaDirectoryOffset;
      return *file != nullptr;
    default:  // not reached: the index and every POI file taken hold a layout mode
      return false;
  }
  bool found = false;
  if (*file != nullptr)
    VisitCities(**file, directory, part, [&](const comm::DataFile&, uint64_t at, int32_t) {
      *block = at;
      found = true;
      return false;
    });
  return found;
}

tagMEKTOURSIGHT SightRecord(const TourIndex& index, const Sight& sight, int32_t area, uint8_t level) {
  tagMEKTOURSIGHT r{};
  r.level = level;
  r.cls = sight.cls;
  r.subClass = sight.subClass;
  r.areaCode = area;
  r.x = sight.x;
  r.y = sight.y;
  r.fourth = sight.fourth;
  r.third = sight.third;
  r.first = sight.first;
  r.second = sight.second;
  CopyName(r.name, DecodeIds(index, sight.name));
  return r;
}

}  // namespace tur
