// The middleware's configuration record: loaded once from the files under the
// base path ("TarvoRes/Qconfig.dat", then "Qconfig.ini" and the user's
// "QconfigUser.dat"), read and changed through the parameter registry and the
// accessors below, and saved back into "QconfigUser.dat" and the host's items.
// No locking: the host serialises its calls into the middleware.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midlog.h"

// The value block: every saved setting at a fixed offset (little-endian).
inline constexpr size_t kMidValueBlockSize = 11064;
// One descriptor of Qconfig.dat: offset u32, size u32, 32-byte name, type u32.
inline constexpr size_t kMidDescriptorSize = 44;
inline constexpr size_t kMidDescriptorNameSize = 32;
// QconfigUser.dat is built in one value-block-sized buffer around its two
// checksums, so table 2 describes at most this many bytes.
inline constexpr size_t kMidUserFieldsMax = kMidValueBlockSize - 8;
inline constexpr size_t kMidSerialPortSize = 8;
inline constexpr int kMidTmcStringCount = 5;

// Descriptor types.
enum MidCfgType : uint32_t {
  kMidCfgInt = 0,
  kMidCfgText = 1,
  kMidCfgIntPair = 2,
  kMidCfgIntQuad = 3,
  kMidCfgIntPairAlt = 4,
  kMidCfgIntAlt = 5,
};

// Value-block offsets the middleware reads by name.
namespace midcfg {
inline constexpr size_t kBlockSizeWord = 0;
inline constexpr size_t kMapDataPath = 4;
inline constexpr size_t kPoiDataPath = 264;
inline constexpr size_t kResPath = 524;
inline constexpr size_t kUserDataPath = 784;
inline constexpr size_t kUserConfigPath = 1044;
inline constexpr size_t kTourDataPath = 1304;
inline constexpr size_t kUserPoiPath = 1564;
inline constexpr size_t kSafetyUserPath = 1824;
inline constexpr size_t kSerialPort = 7544;
inline constexpr size_t kBaudRate = 7552;
inline constexpr size_t kPreDrawFlag = 7600;
inline constexpr size_t kTmcFlag = 7608;
inline constexpr size_t kBusFlag = 7616;
inline constexpr size_t kOriginX = 7656;
inline constexpr size_t kOriginY = 7660;
inline constexpr size_t kOriginHeading = 7664;
inline constexpr size_t kLayoutSelector = 7668;
inline constexpr size_t kLayoutSet0Rects = 7672;   // rectangles 0-6, 16 bytes each
inline constexpr size_t kLayoutSet1Rects = 7784;
inline constexpr size_t kLayoutSet0Rect7 = 8068;
inline constexpr size_t kLayoutSet1Rect7 = 8084;
inline constexpr size_t kLayoutSet0Points = 7912;  // car screen points 0-3, 8 bytes each
inline constexpr size_t kLayoutSet1Points = 7944;
inline constexpr size_t kLanguage = 8000;
inline constexpr size_t kDayNightWord = 8128;
inline constexpr size_t kTmcStrings = 8172;  // five 260-byte texts
inline constexpr size_t kTourDataOption = 10072;
inline constexpr size_t kProductVariant = 10076;
inline constexpr size_t kText0xd01 = 10132;
inline constexpr size_t kLogoPath = 10392;
inline constexpr size_t kHostItemsEverySecond = 10860;
inline constexpr size_t kOriginExtra = 10964;
inline constexpr size_t kLocStorage = 10968;
}  // namespace midcfg

// The host's file operations for the host items: 0 open(name, mode) gives a
// handle, 2 write(data, size, handle), 4 close(handle). Entries 1 and 3 are
// kept but never called.
typedef void* (*MidUserFileOpen)(const char* name, const char* mode);
typedef int32_t (*MidUserFileRead)(void* data, int32_t size, void* handle);
typedef int32_t (*MidUserFileWrite)(const void* data, int32_t size, void* handle);
typedef int32_t (*MidUserFileSeek)(void* handle, int32_t offset, int32_t origin);
typedef int32_t (*MidUserFileClose)(void* handle);
struct MidUserFileOps {
  MidUserFileOpen open;
  MidUserFileRead read;
  MidUserFileWrite write;
  MidUserFileSeek seek;
  MidUserFileClose close;
};

extern "C" {

// 1 for a null base path; 0 at once when already loaded; else empties the
// log once, keeps the base path (a device path ending with a separator) and
// loads the three files, 0. A missing or malformed Qconfig.dat still loads:
// every value is then zero.
int32_t MidCfg_Load(const char* basePath);
// Stores the car state and the view's values into the live block, writes
// QconfigUser.dat and the host items. Always 0.
int32_t MidCfg_SaveUserConfig(void);
// Saves, then unloads: resets the registry's own words, forgets the base path
// and the host's file operations. The save's result.
int32_t MidCfg_Cleanup(void);
// The clean-up without the save: a start-up that fails lets the configuration
// go as it was read.
void MidCfg_Unload(void);

// Path resolution against base: "./x" gives base + "x"; each leading "../"
// climbs one folder of base; "..." and other forms stay. False (out
// unchanged) when the result would not fit kMidPathSize bytes.
bool MidCfg_ResolvePath(const char* base, const char* path, char* out);

// The live value block (kMidValueBlockSize bytes); zero before the first load.
uint8_t* MidCfg_LiveBlock(void);
int32_t MidCfg_IsLoaded(void);
// 1 when loaded and offset 10076 holds 3 or 4.
int32_t MidCfg_IsProductVariant(void);
// The path copies taken at load (kMidPathSize bytes each).
char* MidCfg_GetDataPath(void);
char* MidCfg_GetPoiPath(void);
char* MidCfg_GetUserPath(void);
char* MidCfg_GetResPath(void);
// The working copies of the texts of registry ids 0xd01 and 0xd02, written
// back into the value block at the next save.
char* MidCfg_GetTextCopy(int32_t index);
void MidCfg_GetOrigin(int32_t* point, int32_t* heading, int32_t* storage);
void MidCfg_GetOriginExtra(int32_t* value);
int32_t MidCfg_GetPreDrawFlag(void);
int32_t MidCfg_GetTmcFlag(void);
int32_t MidCfg_GetBusFlag(void);
// A configured rectangle (16 bytes) or car point (8 bytes) by registry id,
// whatever the layout selector: set 0 takes 0x100 and 0x300, 0x301, 0x302,
// 0x306; set 1 (Alt) 0x200 and 0x303, 0x304, 0x305, 0x307. Other ids copy
// nothing.
void MidCfg_GetLayoutRect(int32_t id, void* out);
void MidCfg_GetLayoutRectAlt(int32_t id, void* out);
// The five traffic service texts into out (kMidTmcStringCount x kMidPathSize).
void MidCfg_GetTmcConfig(char* out);
// Writes the live fields that table 3 lists through the host's file
// operations; nothing without an open callback or when it gives no handle.
void MidCfg_SaveHostItems(void);
// Hands about 45 configured values to the map engine and the safety
// alerts, in the engine's start-up order. Always 0.
int32_t MidCfg_PushToEngine(void);

GUIDEMID_API int32_t QZMID_SaveUserConfig(void);
GUIDEMID_API int32_t QZMID_RegisterUserFileOP(const MidUserFileOps* operations);
GUIDEMID_API int32_t QZMID_GetResPath(char** path);
GUIDEMID_API int32_t QZMID_GetOriginCCP(int32_t* point, int32_t* heading);
GUIDEMID_API int32_t QZMID_SetOriginCCP(int32_t x, int32_t y, int32_t heading);
GUIDEMID_API int32_t QZMID_GetCommBaudRate(char* port, int32_t* baudRate);

}  // extern "C"
