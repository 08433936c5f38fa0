// The theme's palettes: the list of its sets by name, the set names, counts
// and index, "PaletteInfo.dat", and the day/night decision by the sun. See
// guidemid/midtheme_state.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes/bytes.h"
#include "exportguard/export_guard.h"
#include "guidemid/midsys.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview_exports.h"
#include "midtheme_state_internal.h"
#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"

namespace {

// Answers questions about the theme's sets from the shared theme state and, for names, from the
// theme file itself, which is reread on each request. The state also owns the palette list last
// handed out. Set count, index and night flag can be saved to a small file beside the theme and
// restored from it. All entry points give a failure value while no state exists.
constexpr char kPaletteInfoName[] = "PaletteInfo.dat";
// Read and write for the owner alone.
constexpr mode_t kPaletteInfoMode = 0600;
constexpr int32_t kFirstNames = 0;
constexpr int32_t kSecondNames = 1;
constexpr int32_t kListDone = 0;
constexpr int32_t kListBadArgument = -1;
constexpr int32_t kListNone = 3;

bool ThemeFilePath(const midtheme::ThemeState& state, char* path, size_t size) {
  return midtheme::FolderFilePath(state, state.fileName, path, size);
}

// The 20-byte name copied and terminated.
void CopyName(const midtheme::SetName& name, char* out) {
  // out needs one byte more than the name for the terminator.
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '\0';
}

// Name `which` (0 first, 1 second) of a set below `count` of the theme file.
int32_t SetNameOf(int32_t which, int32_t setIndex, int32_t count, char* out) {
  // count is the caller's own limit; the index is checked again against the names read, since the
  // file may hold fewer sets than the caller believes.
  const midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr || out == nullptr || (which != kFirstNames && which != kSecondNames) || setIndex < 0 ||
      setIndex >= count) {
    return 0;
  }
  char path[kMidPathSize];
  std::vector<midtheme::SetName> names;
  if (!ThemeFilePath(*state, path, sizeof path) || !midtheme::ReadSetNames(path, which, &names) ||
      size_t(setIndex) >= names.size()) {
    return 0;
  }
  CopyName(names[size_t(setIndex)], out);
  return 1;
}

// An empty place means that the path could not be built; the callers test its folder before
// touching the file.
ownedpath::Place PaletteInfoPlace(const midtheme::ThemeState& state) {
  char path[kMidPathSize];
  if (!midtheme::FolderFilePath(state, kPaletteInfoName, path, sizeof path)) return {};
  return ownedpath::CallerFilePlace(platform::RootPath(path));
}

}  // namespace

namespace midtheme {

void FreePaletteList(ThemeState* state) {
  if (state == nullptr || state->paletteList == nullptr) return;
  // The items go first because their pointer lives in the list. Clearing the state's pointer makes
  // a repeated call harmless.
  MidSys_Free(state->paletteList->items);
  MidSys_Free(state->paletteList);
  state->paletteList = nullptr;
}

}  // namespace midtheme

extern "C" {

// The state keeps ownership: the caller must not free the list, and it is valid until the next
// call, which frees it before anything can fail. On failure out is not written.
int32_t MidTheme_GetPaletteList(int32_t kind, tagQPALETTELIST** out) {
  midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr || out == nullptr) return 0;
  midtheme::FreePaletteList(state);
  char path[kMidPathSize];
  std::vector<midtheme::SetName> names;
  if (!ThemeFilePath(*state, path, sizeof path) ||
      !midtheme::ReadSetNames(path, kind == 1 ? kFirstNames : kSecondNames, &names)) {
    return 0;
  }
  auto* list = static_cast<tagQPALETTELIST*>(MidSys_Calloc(1, sizeof(tagQPALETTELIST)));
  if (list == nullptr) return 0;
  const int32_t count = int32_t(names.size());  // at most 127
  // A theme without sets still yields a list, with a count of 0 and null items.
  if (count > 0) {
    list->items = static_cast<tagQPALETTE*>(MidSys_Calloc(count, sizeof(tagQPALETTE)));
    if (list->items == nullptr) {
      // The state does not own the list yet, so it has to be freed here.
      MidSys_Free(list);
      return 0;
    }
  }
  for (int32_t set = 0; set < count; ++set) {
    list->items[set].id = set;
    CopyName(names[size_t(set)], list->items[set].name);
  }
  list->count = count;
  // Stored only once complete, so the state does not hold a half-filled list.
  state->paletteList = list;
  *out = list;
  return 1;
}

int32_t MidTheme_GetSetName(int32_t kind, int32_t setIndex, char* out) {
  // INT32_MAX leaves the number of sets in the file as the only real limit.
  return SetNameOf(kind, setIndex, INT32_MAX, out);
}

// The name comes from the file without loading that set into the record:
// the set in memory stays the one applied last, which the colours are of.
int32_t MidTheme_LoadSetName(int32_t kind, int32_t setIndex, char* out) {
  const midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr || state->record == nullptr) return 0;
  // A negative count byte becomes 0, which refuses every index.
  return SetNameOf(kind, setIndex, std::max<int32_t>(state->record->setCount, 0), out);
}

// Both kinds share one count; kind is only checked. -1 marks a bad kind, while 0 also stands for a
// missing state.
int32_t MidTheme_GetSetCount(int32_t kind) {
  if (kind != 0 && kind != 1) return -1;
  const midtheme::ThemeState* state = midtheme::State();
  return state != nullptr ? state->setCount : 0;
}

int32_t MidTheme_GetSetIndex(int32_t* setIndex) {
  const midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr || setIndex == nullptr) return 0;
  *setIndex = state->setIndex;
  return 1;
}

int32_t MidTheme_GetScale(void) {
  const MidThemeData* record = MidTheme_GetData();
  // 0 can mean either that no theme data is there or that the scale byte itself is 0.
  return record != nullptr ? record->scale : 0;
}

int32_t MidTheme_SavePaletteInfo(void) {
  const midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr) return 0;
  const ownedpath::Place place = PaletteInfoPlace(*state);
  if (place.folder.empty()) return 0;
  bytes::Writer writer;
  // The order and little-endian width must match ReadPaletteInfoBytes: count, index, night, 4
  // bytes each.
  writer.i32le(state->setCount);
  writer.i32le(state->setIndex);
  writer.i32le(state->night);
  return ownedpath::Replace(place, writer.data().data(), writer.size(), kPaletteInfoMode, false) ? 1 : 0;
}

int32_t MidTheme_LoadPaletteInfo(void) {
  midtheme::ThemeState* state = midtheme::State();
  if (state == nullptr) return 0;
  const ownedpath::Place place = PaletteInfoPlace(*state);
  std::vector<uint8_t> bytes;
  midtheme::PaletteInfo info{};
  // Asks for one byte more than the format has, so an overlong file shows up as a wrong size and
  // is refused instead of being cut to fit.
  if (place.folder.empty() || !ownedpath::ReadStart(place, midtheme::kPaletteInfoSize + 1, &bytes) ||
      !midtheme::ReadPaletteInfoBytes(bytes.data(), bytes.size(), &info)) {
    return 0;
  }
  // Reached only when all three values have passed, so a bad file leaves the state unchanged. Only
  // these numbers are restored; the set itself is not loaded here.
  state->setCount = info.setCount;
  state->setIndex = info.setIndex;
  state->night = info.night;
  return 1;
}

int32_t MidView_IsNightBySun(uint8_t* flag) {
  if (flag == nullptr || midtheme::State() == nullptr) return 0;
  int32_t night = 0;
  midtheme::NightBySun(&night);
  *flag = uint8_t(night);
  return 1;
}

// Translates the result for the exported interface: -1 for a null list pointer, 0 for success, 3
// for other failures. The try covers the whole body because the vectors used below it can throw,
// which must not cross the C boundary.
int QZMID_GetPaletteList(int flag, tagQPALETTELIST** list) try {
  if (list == nullptr) return kListBadArgument;
  return MidTheme_GetPaletteList(flag, list) == 1 ? kListDone : kListNone;
} EXPORT_GUARD(kListNone)

}  // extern "C"
