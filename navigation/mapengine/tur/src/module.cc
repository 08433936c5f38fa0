// State, life cycle and the name lists of the tour data module. The index
// stays in memory while the module is active; the POI file of the current
// area stays open.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "comm/guarded.h"
#include "comm/paths.h"
#include "modules/tur.h"
#include "tur/tour_state.h"

namespace tur {
namespace {

// Holds the module's single state, loads the tour index into it and builds the lists of areas,
// classes and levels. Setting a data path starts from an empty state, reads the whole index into
// memory and parses it. The list calls reach the state through Active, which gives null while no
// data is loaded. Lists are built in vectors of the state and handed out as pointers, so they hold
// until the same vector is filled again, the path changes or the module is released.
constexpr char kModuleVersion[] = "V04.02.0200";
constexpr size_t kModuleVersionChars = 11;
constexpr int kResolutions = 3;
constexpr size_t kMaxIndexBytes = 64u << 20;
constexpr int32_t kLevelCode = 100;
constexpr int32_t kGroupStep = 100;
constexpr int32_t kMaxGroup = 7;
constexpr int32_t kMaxProvince = 99;
// The municipalities and special regions: one city, the province itself.
constexpr int32_t kSingleCityProvinces[] = {11, 12, 31, 81, 82};
// Code 50 is in this list only: SubAdmins names its first entry as a whole city but still lists
// its children.
constexpr int32_t kWholeCityProvinces[] = {11, 12, 31, 50, 81, 82};

// GBK names of the fixed list entries.
constexpr char kAll[] = "\xC8\xAB\xB2\xBF";        // 全部
constexpr char kOther[] = "\xC6\xE4\xCB\xFC";      // 其它
constexpr char kCountry[] = "\xC8\xAB\xB9\xFA";    // 全国
constexpr char kWholeCity[] = "\xC8\xAB\xCA\xD0";  // 全市
constexpr char kWholeProvince[] = "\xC8\xAB\xCA\xA1";  // 全省

// Null before the first TUR_Init or TUR_SetDataPath and again after TUR_Release.
std::unique_ptr<TourState> g_state;

tagMEKTOURCLASS ClassEntry(int32_t code, const std::string& name) {
  tagMEKTOURCLASS entry{};
  entry.code = int16_t(code);
  CopyName(entry.name, name);
  return entry;
}

tagMEKTOURADMIN AdminEntry(int32_t code, const std::string& name, const std::string& initials) {
  tagMEKTOURADMIN entry{};
  entry.code = code;
  CopyName(entry.name, name);
  CopyText(entry.initials, initials);
  return entry;
}

bool Contains(const int32_t* begin, const int32_t* end, int32_t value) { return std::find(begin, end, value) != end; }

std::string IndexPath(const std::string& tourFolder) {
  std::string path;
  return COMM_BuildPath(&path, tourFolder.c_str(), {"dbdata", "touridx.tdt"}) ? path : std::string();
}

int Load(TourState* s, const char* root, int32_t resolution) {
  // No root counts as success but leaves the module inactive, so the lists answer 0 until a path
  // is set.
  if (root == nullptr) return 1;
  s->active = true;
  // Keeps the value a valid index into the picture folders: negative values become 0 and larger
  // ones wrap, so 4 becomes 1.
  s->resolution = resolution < 0 ? 0 : resolution % kResolutions;
  const char separator[2] = {COMM_GetPathSeparator(root), '\0'};
  std::string folder;
  if (std::strlen(root) > 1 && COMM_BuildPath(&folder, root, {"tourdata"})) s->tourFolder = folder + separator;
  std::unique_ptr<comm::DataFile> file = comm::DataFile::Open(IndexPath(s->tourFolder));
  if (file == nullptr || !file->ReadAll(kMaxIndexBytes, &s->indexBytes) ||
      !ParseTourIndex(s->indexBytes.data(), s->indexBytes.size(), &s->index)) {
    s->active = false;
    return 0;
  }
  // Layout mode 1 keeps one POI file for the country; its header then stands for the data.
  if (s->index.mode() != 1 || OpenPoiFile(s, 0) != nullptr) return 1;
  // The index stays loaded and active here; only the answer tells that the POI file did not open.
  return 0;
}

// The children of a record, at most kMaxChildren after the first entry.
void AddChildren(const TourIndex& index, int32_t parent, int32_t codeBase, int32_t step,
                 std::vector<tagMEKTOURADMIN>* list) {
  const TourAdmin& p = index.admins[size_t(parent)];
  for (uint32_t i = 0; i < p.childCount && i < kMaxChildren; ++i) {
    const TourAdmin& child = index.admins[p.firstChild + i];
    // The step places the child's number in the code: base 440000 with child 3 and step 100 gives
    // 440300, and base 440300 with child 5 and step 1 gives 440305.
    list->push_back(AdminEntry(codeBase + child.code * step, DecodeIds(index, child.name), child.initials));
  }
}

int SubAdmins(TourState* s, int32_t code, tagMEKTOURADMIN** list) {
  const TourIndex& index = s->index;
  // A code holds three two-digit parts: 440305 is province 44, city 3, district 5.
  const int32_t province = code / kProvinceStep;
  const int32_t city = code / kCityStep % kCityStep;
  const int32_t district = code % kCityStep;
  if (code < 0 || province > kMaxProvince) return 0;
  // The provinces have a vector of their own, so a caller can keep that list while asking for the
  // cities below it. They are the first provinceCount records of the index.
  if (province == 0) {
    s->provinceList.clear();
    for (size_t i = 0; i < index.provinceCount; ++i) {
      const TourAdmin& p = index.admins[i];
      s->provinceList.push_back(AdminEntry(p.code * kProvinceStep, DecodeIds(index, p.name), p.initials));
    }
    // The country entry goes last, whereas the lists below begin with their whole-area entry.
    s->provinceList.push_back(AdminEntry(0, kCountry, "QG"));
    *list = s->provinceList.data();
    return int(s->provinceList.size());
  }
  const int32_t p = FindProvince(index, province);
  if (p < 0) return 0;
  std::vector<tagMEKTOURADMIN>& out = s->adminList;
  // Cleared before the city and district are looked up, so an unknown one ends the previous list
  // as well.
  out.clear();
  if (city == 0 && district == 0) {
    const bool wholeCity = Contains(std::begin(kWholeCityProvinces), std::end(kWholeCityProvinces), province);
    out.push_back(AdminEntry(province * kProvinceStep, wholeCity ? kWholeCity : kWholeProvince, "QS"));
    // For these provinces the entry for the whole is the entire list; a separate city level would
    // only repeat it.
    if (!Contains(std::begin(kSingleCityProvinces), std::end(kSingleCityProvinces), province))
      AddChildren(index, p, province * kProvinceStep, kCityStep, &out);
  } else {
    const int32_t c = FindChild(index, p, city);
    if (c < 0) return 0;
    if (district == 0) {
      out.push_back(AdminEntry(code, kWholeCity, "QS"));
      AddChildren(index, c, code, 1, &out);
    } else {
      const int32_t d = FindChild(index, c, district);
      if (d < 0) return 0;
      const TourAdmin& a = index.admins[size_t(d)];
      // A district has nothing below it, so it is listed as its own single entry.
      out.push_back(AdminEntry(code, DecodeIds(index, a.name), a.initials));
    }
  }
  *list = out.data();
  return int(out.size());
}

int ClassInfo(TourState* s, int32_t code, tagMEKTOURCLASS** list) {
  const TourIndex& index = s->index;
  if (code < 0 || code / kGroupStep > kMaxGroup) return 0;
  std::vector<tagMEKTOURCLASS>& out = s->classList;
  out.clear();
  // Codes 0 to 99 all give the groups. A group's stored code counts from 0, so group 0 is listed
  // as 100 and group 6 as 700.
  if (code < kGroupStep) {
    out.push_back(ClassEntry(0, kAll));
    for (size_t g = 0; g < index.groupCount; ++g)
      out.push_back(ClassEntry((index.classes[g].code + 1) * kGroupStep, DecodeIds(index, index.classes[g].name)));
  } else if (code % kGroupStep == 0) {
    // Subclasses lie behind the groups, in group order. With three groups of 4, 2 and 5
    // subclasses, those of the third start at 3 + 4 + 2 = 9.
    size_t sub = index.groupCount;
    for (size_t g = 0; g < index.groupCount; ++g) {
      const TourClass& group = index.classes[g];
      if (group.code + 1 == code / kGroupStep) {
        for (size_t k = 0; k < group.countOrValue && k < kMaxSubClasses; ++k) {
          const TourClass& c = index.classes[sub + k];
          out.push_back(ClassEntry(code + c.code, DecodeIds(index, c.name)));
        }
        break;
      }
      // Skips the group's full count; the kMaxSubClasses limit applies to listing only and must
      // not shift the later groups.
      sub += group.countOrValue;
    }
    // An unknown group and a group without subclasses both end here.
    if (out.empty()) return 0;
  } else {
    return 0;
  }
  *list = out.data();
  return int(out.size());
}

}  // namespace

TourState* Active() { return g_state != nullptr && g_state->active ? g_state.get() : nullptr; }

}  // namespace tur

using tur::g_state;

// The second argument is handed on as the picture resolution.
int TUR_Init(const char* mapDataRoot, int32_t resourceSet) {
  g_state = std::make_unique<tur::TourState>();
  return TUR_SetDataPath(mapDataRoot, resourceSet);
}

void TUR_Release() { g_state.reset(); }

int TUR_SetDataPath(const char* mapDataRoot, int32_t resolution) {
  // Works without a prior TUR_Init. The state is emptied before loading, so pointers handed out
  // under the earlier path end here even when the new load fails.
  if (g_state == nullptr) g_state = std::make_unique<tur::TourState>();
  *g_state = tur::TourState();
  try {
    return tur::Load(g_state.get(), mapDataRoot, resolution);
  } catch (const std::bad_alloc&) {
    *g_state = tur::TourState();  // inactive, never half loaded
    return 0;
  }
}

int TUR_GetVersion(int32_t, int32_t kind, char* text) {
  if (text == nullptr) return 0;
  if (kind == 1) {
    // Copies 11 characters and no terminator, so the caller has to provide the end of the string.
    // This kind needs no loaded data.
    std::memcpy(text, tur::kModuleVersion, tur::kModuleVersionChars);
    return 1;
  }
  tur::TourState* s = tur::Active();
  if (s == nullptr) return 0;
  std::memcpy(text, s->index.header.data() + tur::kVersionOffset, tur::kVersionBytes);
  return 2;
}

int TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list) {
  tur::TourState* s = tur::Active();
  return s == nullptr || list == nullptr ? 0 : tur::ClassInfo(s, code, list);
}

int TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list) {
  tur::TourState* s = tur::Active();
  // Only code 100 has levels. The list is fixed and takes nothing from the index, yet it still
  // needs an active module.
  if (s == nullptr || list == nullptr || code != tur::kLevelCode) return 0;
  s->levelList = {tur::ClassEntry(0, tur::kAll), tur::ClassEntry(1, "1A"), tur::ClassEntry(2, "2A"),
                  tur::ClassEntry(3, "3A"),      tur::ClassEntry(4, "4A"), tur::ClassEntry(5, "5A"),
                  tur::ClassEntry(6, tur::kOther)};
  *list = s->levelList.data();
  return int(s->levelList.size());
}

int TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list) {
  tur::TourState* s = tur::Active();
  return s == nullptr || list == nullptr ? 0 : tur::SubAdmins(s, code, list);
}
