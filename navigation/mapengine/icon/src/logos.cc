// Logo pictures of POI categories, the category summary types and the merged
// icon sheet.
#include <algorithm>
#include <cstring>

#include "comm/guarded.h"
#include "icon/icon_state.h"
#include "modules/icon.h"
#include "modules/map.h"

namespace icon {
namespace {

constexpr int32_t kDefaultSummaryType = 52;
constexpr uint32_t kThreeDOptionParam = 78;
// At this parameter value LoadLogos fills the logo types but leaves the picture spans empty, so
// summary types still resolve while LogoPicture returns 0.
constexpr intptr_t kTableOnly = 1;
// Marks a logo number inside a signed code: logo 5 travels as 0x80000005, which is negative as
// int32_t, and clearing the bit gives 5 back.
constexpr uint32_t kLogoFlag = 0x80000000u;

struct CodeType {
  int32_t code;
  int32_t type;
};

// The rows of the category table this build carries (real type code, summary
// type); every other code has the default type.
constexpr CodeType kCategoryRows[] = {{10000, 52}, {10100, 42}, {150100, 37}, {200400, 52}, {26, 26}};

// The pairs ICON_GetSumType answers from; other codes answer themselves.
constexpr CodeType kSummaryPairs[] = {
    {150100, 37}, {110200, 41}, {110000, 41}, {80200, 46}, {80109, 46}, {80106, 46},
    {190110, 31}, {190102, 30}, {190104, 32}, {190105, 33}, {190106, 35},
    {190108, 36}, {190100, 36}, {190201, 35}, {190202, 35}, {190203, 55}, {190204, 52}};

// A load that found no file sets logosLoaded too, so a missing table is not searched for again
// until ICON_SetParam clears the flag.
void EnsureLogos(IconState& s) {
  if (!s.logosLoaded) LoadLogos(s);
}

}  // namespace

int32_t CategorySummaryType(int32_t realType) {
  for (const CodeType& row : kCategoryRows)
    if (row.code == realType) return row.type;
  return kDefaultSummaryType;
}

// Builds the table in locals and moves it into the state at the end, so running out of memory
// leaves empty lists rather than half a table. Entry n of logos and entry n of logoSpans belong to
// the same record.
void LoadLogos(IconState& s) {
  std::unique_ptr<DataFile> file = DataFile::Open(SharedPath(s, "logobmp.dat"));
  const bool set32 = file == nullptr;
  if (set32) file = DataFile::Open(SharedPath(s, "logo32bmp.dat"));
  // Skips the read when the same file set is loaded and not empty; ICON_SetParam clears
  // logosLoaded first to get past this line.
  if (s.logosLoaded && s.logoSet32 == set32 && !s.logos.empty()) return;
  s.logos.clear();
  s.logoSpans.clear();
  s.logoData.clear();
  s.logoSet32 = set32;
  s.logosLoaded = false;  // until the table is whole: a load that runs out of memory is read again
  int32_t count = 0;
  if (file == nullptr || !ReadTableCount(*file, &count)) {
    s.logosLoaded = true;
    return;
  }
  const bool tableOnly = MAP_GetParam(kThreeDOptionParam) == kTableOnly;
  std::vector<tagMEKLOGOTYPE> logos;
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  std::vector<uint8_t> data;
  for (int32_t n = 0; n < count; ++n) {
    FlatRecord record;
    int32_t realType = 0;
    // The first unreadable record ends the table; the rows before it are kept.
    if (!ReadLogoRecord(*file, n, &record, &realType)) break;
    logos.push_back({n, CategorySummaryType(realType), realType});
    std::vector<uint8_t> picture;
    // A logo without a usable picture gets an empty span instead of being left out, because
    // leaving it out would shift the later spans against their rows.
    if (tableOnly || record.unpacked <= 0 || record.packed <= 0 || !ReadFlatPicture(*file, record, &picture)) {
      spans.emplace_back(0, 0);
      continue;
    }
    // Pictures lie end to end in data: after a first one of 100 bytes the next span begins at 100.
    spans.emplace_back(uint32_t(data.size()), uint32_t(picture.size()));
    data.insert(data.end(), picture.begin(), picture.end());
  }
  s.logos = std::move(logos);
  s.logoSpans = std::move(spans);
  s.logoData = std::move(data);
  s.logosLoaded = true;
}

// Takes an index with the top bit set and copies that logo into the kLogo slot, so the pointer
// outlives a reload of the logo data but not the next logo picture.
int LogoPicture(IconState& s, int32_t index, uint32_t* size, const uint8_t** data) {
  EnsureLogos(s);
  if (index >= 0) return 0;
  const uint32_t n = uint32_t(index) & ~kLogoFlag;
  if (n >= s.logoSpans.size() || s.logoSpans[n].second == 0) return 0;
  const auto [offset, length] = s.logoSpans[n];
  s.pictures[kLogo].assign(s.logoData.begin() + offset, s.logoData.begin() + offset + length);
  *data = s.pictures[kLogo].data();
  *size = length;
  return 1;
}

}  // namespace icon

using icon::IconState;

// Does not load the table itself: the result is 0 until ICON_SetParam or a logo lookup has done
// so. The pointer leads into the module's own vector, so a reload ends its life.
int ICON_GetLogoTable(const tagMEKLOGOTYPE** table) {
  const IconState* s = icon::State();
  if (table == nullptr || s == nullptr || s->logos.empty()) return 0;
  *table = s->logos.data();
  return int(s->logos.size());
}

int ICON_GetBmpBufByRealType(int32_t realType, uint32_t* size, const uint8_t** data) {
  IconState* s = icon::State();
  if (s == nullptr || size == nullptr || data == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    icon::EnsureLogos(*s);
    // The first row with this code decides; if its picture is empty the result is 0, and later
    // rows are not tried.
    for (const tagMEKLOGOTYPE& logo : s->logos)
      if (logo.logoCode == realType)
        return icon::LogoPicture(*s, int32_t(icon::kLogoFlag | uint32_t(logo.pictureIndex)), size, data);
    return 0;
  });
}

// Codes from 0 up are real types, answered from kSummaryPairs or by themselves: 80109 gives 46,
// 999 gives 999. Codes below 0 are flagged logo numbers, answered from the logo table.
int ICON_GetSumType(int32_t code, int32_t* summaryType) {
  if (summaryType == nullptr) return 0;
  if (code >= 0) {
    *summaryType = code;
    for (const icon::CodeType& pair : icon::kSummaryPairs)
      if (pair.code == code) *summaryType = pair.type;
    return 1;
  }
  *summaryType = 0;
  IconState* s = icon::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    icon::EnsureLogos(*s);
    const uint32_t n = uint32_t(code) & ~icon::kLogoFlag;
    if (n >= s->logos.size()) return 0;
    *summaryType = s->logos[n].summaryType;
    return 1;
  });
}

int ICON_LoadMergIcon(tagMEKMERGICON* info, const uint16_t** pixels) {
  IconState* s = icon::State();
  if (s == nullptr || info == nullptr || pixels == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    // The old sheet is released before the read, so its pointer ends here even if this load fails.
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint16_t>().swap(s->sheet);
    std::unique_ptr<icon::DataFile> file = icon::DataFile::Open(icon::SharedPath(*s, "mergimgicon.dat"));
    if (file == nullptr) file = icon::DataFile::Open(icon::SharedPath(*s, "mergimgicon32.dat"));
    tagMEKMERGICON read{};
    if (file == nullptr || !icon::ReadMergedSheet(*file, &read, &s->sheet)) return 0;
    *info = read;
    *pixels = s->sheet.data();
    return 1;
  });
}

int ICON_UnloadMergIcon(const uint16_t** pixels) {
  IconState* s = icon::State();
  // The pointer must be that of the current sheet; otherwise nothing is freed and the result is 0.
  if (s == nullptr || pixels == nullptr || *pixels == nullptr || *pixels != s->sheet.data()) return 0;
  std::vector<uint16_t>().swap(s->sheet);
  *pixels = nullptr;
  return 1;
}
