// The engine-wide last-error word: module byte (bits 24-31), class byte
// (bits 16-23) and a detail number unique within the module (bits 0-15).
// A failing operation stores its code; success never clears it, so the word
// always holds the most recent failure of the whole engine.
#pragma once

#include <cstdint>

enum class MekModule : uint32_t {
  kMap = 0x01,  // also the 3D and traffic data readers
  kRoute = 0x03,
  kGuide = 0x04,
  kPoi = 0x06,
  kUser = 0x08,
};

enum class MekErrorClass : uint32_t {
  kLogic = 0x00,     // the request cannot be served
  kMemory = 0x01,    // an allocation failed (detail 0)
  kFile = 0x02,      // a data or user file cannot be opened, read or written
  kArgument = 0x03,  // a value given by the caller is out of range
};

constexpr uint32_t MekErrorCode(MekModule module, MekErrorClass cls, uint16_t detail) {
  return static_cast<uint32_t>(module) << 24 | static_cast<uint32_t>(cls) << 16 | detail;
}
constexpr MekModule MekErrorModule(uint32_t code) { return static_cast<MekModule>(code >> 24); }
constexpr MekErrorClass MekErrorClassOf(uint32_t code) {
  return static_cast<MekErrorClass>(code >> 16 & 0xFF);
}

namespace mekerr {
constexpr uint32_t kMapMemory = MekErrorCode(MekModule::kMap, MekErrorClass::kMemory, 0);
constexpr uint32_t kMapFile = MekErrorCode(MekModule::kMap, MekErrorClass::kFile, 1);
constexpr uint32_t kMapBlockFile = MekErrorCode(MekModule::kMap, MekErrorClass::kLogic, 0x40);
// More points or meshes than one point-list bind takes.
constexpr uint32_t kMapPointListOverflow = MekErrorCode(MekModule::kMap, MekErrorClass::kArgument, 1);
constexpr uint32_t kRouteMemory = MekErrorCode(MekModule::kRoute, MekErrorClass::kMemory, 0);
constexpr uint32_t kRoutePlanKind = MekErrorCode(MekModule::kRoute, MekErrorClass::kLogic, 0x1D);
constexpr uint32_t kRouteDataFile = MekErrorCode(MekModule::kRoute, MekErrorClass::kFile, 9);
constexpr uint32_t kRouteObject = MekErrorCode(MekModule::kRoute, MekErrorClass::kArgument, 4);
constexpr uint32_t kGuideMemory = MekErrorCode(MekModule::kGuide, MekErrorClass::kMemory, 0);
constexpr uint32_t kGuideSaveFile = MekErrorCode(MekModule::kGuide, MekErrorClass::kFile, 3);
constexpr uint32_t kPoiMemory = MekErrorCode(MekModule::kPoi, MekErrorClass::kMemory, 0);
constexpr uint32_t kPoiFile = MekErrorCode(MekModule::kPoi, MekErrorClass::kFile, 1);
// A search keyword of 128 bytes or more, an admin code or a category class
// out of range: the POI module's one argument error.
constexpr uint32_t kPoiBadArgument = MekErrorCode(MekModule::kPoi, MekErrorClass::kArgument, 6);
constexpr uint32_t kUserBadCategory = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x18);
constexpr uint32_t kUserNoFolder = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x1A);
constexpr uint32_t kUserLoad = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x22);
constexpr uint32_t kUserAvoidListFull = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x2E);
constexpr uint32_t kUserMemory = MekErrorCode(MekModule::kUser, MekErrorClass::kMemory, 0);
constexpr uint32_t kUserFileOpen = MekErrorCode(MekModule::kUser, MekErrorClass::kFile, 1);
constexpr uint32_t kUserFileWrite = MekErrorCode(MekModule::kUser, MekErrorClass::kFile, 0x0A);
}  // namespace mekerr

void COMM_SetLastError(uint32_t code);
uint32_t COMM_GetLastError();
// Sets the word to 0 and returns 0 (re-route preparation uses it).
int COMM_ClearLastError();
