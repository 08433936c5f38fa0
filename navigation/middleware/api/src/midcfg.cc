// The configuration's life cycle (load, save, clean-up), its accessors and
// its exports.
#include <cstring>
#include <new>

#include "exportguard/export_guard.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "midcfg_record.h"

namespace midcfg {
namespace {

// Keeps one configuration record for the process and moves values between it, the running view and
// positioning, and the host. Loading fills the record once per base path; accessors and exports
// then read its live block or the path and text copies beside it. Saving first pulls the current
// car, view and day/night state into the live block, then writes the user file and passes selected
// items to the host's file callbacks. Clean-up must save before unloading, because unloading drops
// the tables, base path and callbacks the save works from.
constexpr MidParamId kElevationParam = 0x402;
constexpr MidParamId kScaleLevelParam = 0x403;
constexpr int32_t kNoRememberedLevel = -1;
constexpr int16_t kMapMode3D = 2;

Record g_record;
char g_basePath[kMidPathSize];
MidUserFileOps g_hostFileOps;

// What the engine or the view does not report keeps its stored value.
// The first word of the positioning state the engine keeps for the next
// start: its sign and three bias digits, byte after byte.
int32_t LocStorageWord() {
  tagMEKLOCSTORAGE storage{};
  MEK_LOC_GetStorage(&storage);
  // Each part goes through uint8_t first, so a negative char cannot spread sign bits over the
  // higher bytes. Parts 1, 2, 3, 4 give 0x04030201.
  const uint32_t word = uint32_t(uint8_t(storage.sign)) | uint32_t(uint8_t(storage.digit1)) << 8 |
                        uint32_t(uint8_t(storage.digit2)) << 16 | uint32_t(uint8_t(storage.digit3)) << 24;
  return static_cast<int32_t>(word);
}

void StoreCarState(uint8_t* live) {
  WriteI32(live, kLocStorage, LocStorageWord());
  // The stored values are read first because MidView_GetSavedCar writes nothing without a view or
  // a stored position; the writes below then put the same numbers back.
  int32_t x = ReadI32(live, kOriginX);
  int32_t y = ReadI32(live, kOriginY);
  int32_t heading = ReadI32(live, kOriginHeading);
  int32_t extra = ReadI32(live, kOriginExtra);
  MidView_GetSavedCar(&x, &y, &heading, &extra);
  WriteI32(live, kOriginX, x);
  WriteI32(live, kOriginY, y);
  WriteI32(live, kOriginHeading, heading);
  WriteI32(live, kOriginExtra, extra);
}

// Leaves the parameters alone when the engine gives no info on the main map. The elevation is
// stored on both frame paths, the scale level on the GL path only: the current level in map mode
// 2, otherwise the level the view would return to, unless that is -1.
void StoreViewValues() {
  tagMEKMAPOBJECTINFO info{};
  if (!MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info)) return;
  const auto elevation = static_cast<int16_t>(info.elevation);
  MidParam_Set(kElevationParam, &elevation);
  if (!MidView_IsGlPath()) return;
  if (info.mapMode == kMapMode3D) {
    MidParam_Set(kScaleLevelParam, &info.scaleLevel);
  } else if (int32_t remembered = MidView_GetRememberedScaleLevel(); remembered != kNoRememberedLevel) {
    MidParam_Set(kScaleLevelParam, &remembered);
  }
}

}  // namespace

Record& TheRecord() { return g_record; }
char* BasePath() { return g_basePath; }

}  // namespace midcfg

using namespace midcfg;

extern "C" {

int32_t MidCfg_Load(const char* basePath) {
  if (basePath == nullptr) return 1;
  // A second load answers 0 and ignores its base path, even a different one, until MidCfg_Unload
  // clears the flag.
  if (g_record.loaded) return 0;
  MidLog_Reset(basePath);
  // Set before LoadAll, so that anything asking BasePath() during the load gets the new folder.
  CopyText(g_basePath, sizeof g_basePath, basePath);
  LoadAll();
  g_record.loaded = 1;
  return 0;
}

int32_t MidCfg_SaveUserConfig(void) {
  if (!g_record.loaded) return 0;
  uint8_t* live = g_record.live.data();
  StoreCarState(live);
  // The text copies win over the live block here: a change made only to these two live texts is
  // lost at the save.
  CopyText(TextAt(live, kText0xd01), kMidPathSize, g_record.textCopies[0].data());
  CopyText(TextAt(live, kLogoPath), kMidPathSize, g_record.textCopies[1].data());
  StoreViewValues();
  // Seeded with the stored word, which survives when there is no view to report the night flag.
  int32_t dayNight[1] = {ReadI32(live, kDayNightWord)};
  MidView_GetDayNightMode(dayNight);
  WriteI32(live, kDayNightWord, dayNight[0]);
  try {
    WriteUserFile(g_record, g_basePath);
  } catch (const std::bad_alloc&) {
    // Out of memory: the user file stays as it was; the host items are still
    // written and the save answers 0 as in every other case.
  }
  MidCfg_SaveHostItems();
  return 0;
}

// Writes the raw bytes of each item back to back in table order, without names or lengths, so a
// reader needs the same order and sizes. The callback gets a null path and has to choose the
// target itself.
void MidCfg_SaveHostItems(void) {
  const std::vector<Descriptor>& items = g_record.tables[kHostItems];
  if (items.empty() || g_hostFileOps.open == nullptr) return;
  void* handle = g_hostFileOps.open(nullptr, "wb");
  if (handle == nullptr) return;
  if (g_hostFileOps.write != nullptr) {
    for (const Descriptor& item : items) {
      g_hostFileOps.write(g_record.live.data() + item.offset, static_cast<int32_t>(item.size), handle);
    }
  }
  if (g_hostFileOps.close != nullptr) g_hostFileOps.close(handle);
}

int32_t MidCfg_Cleanup(void) {
  int32_t saved = MidCfg_SaveUserConfig();
  MidCfg_Unload();
  return saved;
}

void MidCfg_Unload(void) {
  // The live block and the path and text copies are not cleared here. Emptying the tables is what
  // stops a later MidCfg_SaveHostItems, which does not test the loaded flag.
  MidParam_ResetWords();
  g_record.loaded = 0;
  g_hostFileOps = MidUserFileOps{};
  g_basePath[0] = '\0';
  g_record.tables = {};
}

uint8_t* MidCfg_LiveBlock(void) { return g_record.live.data(); }
int32_t MidCfg_IsLoaded(void) { return g_record.loaded; }

int32_t MidCfg_IsProductVariant(void) {
  if (!g_record.loaded) return 0;
  int32_t variant = ReadI32(g_record.live.data(), kProductVariant);
  return variant == 3 || variant == 4 ? 1 : 0;
}

char* MidCfg_GetDataPath(void) { return g_record.pathCopies[kDataCopy].data(); }
char* MidCfg_GetPoiPath(void) { return g_record.pathCopies[kPoiCopy].data(); }
char* MidCfg_GetUserPath(void) { return g_record.pathCopies[kUserCopy].data(); }
char* MidCfg_GetResPath(void) { return g_record.pathCopies[kResCopy].data(); }
char* MidCfg_GetTextCopy(int32_t index) {
  // The range test comes before the cast, since a negative index would turn into a huge size_t.
  return index == 0 || index == 1 ? g_record.textCopies[static_cast<size_t>(index)].data() : nullptr;
}

// Each output may be null and is then skipped; point needs room for two values, x then y.
void MidCfg_GetOrigin(int32_t* point, int32_t* heading, int32_t* storage) {
  const uint8_t* live = g_record.live.data();
  if (point != nullptr) {
    point[0] = ReadI32(live, kOriginX);
    point[1] = ReadI32(live, kOriginY);
  }
  if (heading != nullptr) *heading = ReadI32(live, kOriginHeading);
  if (storage != nullptr) *storage = ReadI32(live, kLocStorage);
}

void MidCfg_GetOriginExtra(int32_t* value) {
  if (value != nullptr) *value = ReadI32(g_record.live.data(), kOriginExtra);
}

int32_t MidCfg_GetPreDrawFlag(void) { return ReadI32(g_record.live.data(), kPreDrawFlag); }
int32_t MidCfg_GetTmcFlag(void) { return ReadI32(g_record.live.data(), kTmcFlag); }
int32_t MidCfg_GetBusFlag(void) { return ReadI32(g_record.live.data(), kBusFlag); }

}  // extern "C"

namespace {

// Where a layout id of one set lives: rectangle 0 or one of the four points.
void CopyLayout(int32_t id, void* out, int32_t rectId, size_t rects, const int32_t (&pointIds)[4], size_t points) {
  if (out == nullptr) return;
  const uint8_t* live = g_record.live.data();
  if (id == rectId) {
    std::memcpy(out, live + rects, midcfg::kRectBytes);
    return;
  }
  for (size_t k = 0; k < 4; ++k) {
    if (id == pointIds[k]) std::memcpy(out, live + points + midcfg::kPointBytes * k, midcfg::kPointBytes);
  }
}

}  // namespace

extern "C" {

void MidCfg_GetLayoutRect(int32_t id, void* out) {
  CopyLayout(id, out, 0x100, kLayoutSet0Rects, {0x300, 0x301, 0x302, 0x306}, kLayoutSet0Points);
}

void MidCfg_GetLayoutRectAlt(int32_t id, void* out) {
  CopyLayout(id, out, 0x200, kLayoutSet1Rects, {0x303, 0x304, 0x305, 0x307}, kLayoutSet1Points);
}

// The caller provides kMidTmcStringCount * kMidPathSize bytes; string k starts at k *
// kMidPathSize, whatever the length of the texts before it.
void MidCfg_GetTmcConfig(char* out) {
  if (out == nullptr) return;
  for (int k = 0; k < kMidTmcStringCount; ++k) {
    CopyText(out + kMidPathSize * static_cast<size_t>(k), kMidPathSize,
             TextAt(g_record.live.data(), kTmcStrings + kMidPathSize * static_cast<size_t>(k)));
  }
}

int32_t QZMID_SaveUserConfig(void) try { return MidCfg_SaveUserConfig(); } EXPORT_GUARD(0)

int32_t QZMID_RegisterUserFileOP(const MidUserFileOps* operations) try {
  // The struct is copied, so the caller's may go away, but the functions must stay callable until
  // replaced or unloaded. Null unregisters them.
  g_hostFileOps = operations != nullptr ? *operations : MidUserFileOps{};
  return 0;
} EXPORT_GUARD(-1)

int32_t QZMID_GetResPath(char** path) try {
  // The caller receives the record's own buffer, not a copy, and must not free it.
  if (path == nullptr) return 1;
  *path = MidCfg_GetResPath();
  return 0;
} EXPORT_GUARD(-1)

int32_t QZMID_GetOriginCCP(int32_t* point, int32_t* heading) try {
  if (point == nullptr || heading == nullptr) return 1;
  MidCfg_GetOrigin(point, heading, nullptr);
  return 0;
} EXPORT_GUARD(-1)

int32_t QZMID_SetOriginCCP(int32_t x, int32_t y, int32_t heading) try {
  MidMap_SetOriginCCP(x, y, heading);
  return 0;
} EXPORT_GUARD(-1)

int32_t QZMID_GetCommBaudRate(char* port, int32_t* baudRate) try {
  if (port == nullptr || baudRate == nullptr) return 1;
  // Copies the whole field however short the text, so port must hold kMidSerialPortSize bytes.
  std::memcpy(port, g_record.serialPort.data(), kMidSerialPortSize);
  *baudRate = ReadI32(g_record.live.data(), kBaudRate);
  return 0;
} EXPORT_GUARD(-1)

}  // extern "C"
