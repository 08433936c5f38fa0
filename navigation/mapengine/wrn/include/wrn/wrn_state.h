// State of the safety alert module: a safety block over safedata.pat and a
// user block over dspoi.pat, each with its own copy of system parameters 0-3
// and its own heading counter. The engine runs on its caller's thread and
// its calls are serialised, so the state has no lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_version_records.h"
#include "navi/mek_wrn_records.h"
#include "ownedpath/ownedpath.h"
#include "wrn/measures.h"
#include "wrn/safety_files.h"

namespace wrn {

// System parameter ids.
enum Param : int32_t {
  kLanguageParam = 0,
  kRoundingParam = 1,  // 3: distances told to the nearest 50 m; 4 exact
  kSpeedingParam = 2,  // 6: no speeding phrase; 5 with it
  kHazardParam = 3,    // 8: hazard signs searched; 7 not
  kCameraDistanceParam = 4,
  kZoneDistanceParam = 5,
  kHazardDistanceParam = 6,
};
constexpr int32_t kSharedParams = 4;  // ids 0-3 live in both blocks
constexpr int32_t kSafetyParams = 7;
constexpr int32_t kRoundToFifty = 3;
constexpr int32_t kNoSpeedingPhrase = 6;
constexpr int32_t kSearchHazards = 8;

constexpr size_t kMeshSlots = 9;
constexpr size_t kMaxLinksPerMesh = 512;
constexpr size_t kMaxSafetyHits = 512;
constexpr size_t kMaxSafetyResults = 3;
constexpr size_t kMaxUserResults = 2;

// Result flags of both searches.
enum Flag : int32_t {
  kCameraFlag = 0x01,
  kZoneFlag = 0x02,
  kPassedFlag = 0x04,
  kAnnouncedFlag = 0x08,
  kSignFlag = 0x10,
  kSpeedingFlag = 0x20,
};

struct Hit {
  int32_t distance = 0;
  uint8_t state = 0;  // 2, 3 or 4
  uint8_t slot = 0;
  uint16_t index = 0;
};

struct MeshSlot {
  int32_t mesh = 0;
  bool loaded = false;
  std::vector<SafetyRecord> records;
  std::vector<uint8_t> states;  // one AlertState per record
};

struct SafetyBlock {
  int32_t params[kSafetyParams] = {0, 4, 5, kSearchHazards, 200, 100, 100};
  tagMEKVERSION version{};
  std::unique_ptr<comm::DataFile> file;
  HeadingCounter heading;
  std::array<MeshSlot, kMeshSlots> slots;
  std::vector<Hit> hits;
  std::vector<tagMEKSAFEALERT> results;
};

struct UserBlock {
  std::string folder;
  int32_t params[kSharedParams] = {0, 4, 5, 7};
  HeadingCounter heading;
  std::vector<tagMEKUSERSAFEPOINT> points;
  std::vector<Hit> hits;
  std::vector<tagMEKUSERSAFEPOINT> results;
};

struct WrnState {
  std::unique_ptr<SafetyBlock> safety;
  std::unique_ptr<UserBlock> user;
};

WrnState& State();

// dspoi.pat in the block's folder as the caller named it: saved and read
// through the same walk, never through a link planted as the file.
ownedpath::Place UserFilePlace(const UserBlock& user);
// Reloads the block's points: 1, also when the file is missing (no points);
// 0 when it is damaged; kUserFileUnreadable, with the list left as it was,
// when the file is there but cannot be read (the caller turns the block off,
// so that no save replaces the file).
constexpr int kUserFileUnreadable = -2;
int LoadUserPoints(UserBlock* user);

// The distance a text tells: rounded to 50 m when the block asks for it.
int32_t ToldDistance(int32_t metres, int32_t roundingParam);
// Text code of an announced point: main text, with the speeding phrase when
// the car is over the point's limit and the block allows the phrase.
int32_t TextCode(int32_t limit, int32_t speed, int32_t speedingParam);

}  // namespace wrn
