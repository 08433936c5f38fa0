// Safety point types and the kinds the searches sort them into.
#pragma once

#include <cstdint>

namespace wrn {

constexpr int32_t kUserSpeedLimit = 1;  // user points only
constexpr int32_t kSpeedCamera = 4;
constexpr int32_t kViolationCamera = 5;
constexpr int32_t kSurveillanceCamera = 28;
constexpr int32_t kBusLaneCamera = 29;
constexpr int32_t kFirstSign = 6;
constexpr int32_t kLastSign = 27;
constexpr int32_t kFirstZone = 100;
constexpr int32_t kLastZone = 127;  // a zone without a text of its own

enum class Kind { kNone, kCamera, kCrossing, kZone, kHazard };

constexpr bool IsCamera(int32_t type) {
  return type == kSpeedCamera || type == kViolationCamera || type == kSurveillanceCamera || type == kBusLaneCamera;
}
// Railway crossings (12, 19, 20) and school zones (18).
constexpr bool IsCrossingGroup(int32_t type) { return type == 12 || type == 18 || type == 19 || type == 20; }
constexpr bool IsZone(int32_t type) { return type >= kFirstZone && type <= kLastZone; }

// The kind of a safety data record; hazard signs only when they are searched.
constexpr Kind SafetyKind(int32_t type, bool withHazards) {
  if (IsCamera(type)) return Kind::kCamera;
  if (IsCrossingGroup(type)) return Kind::kCrossing;
  if (IsZone(type)) return Kind::kZone;
  if (withHazards && type >= kFirstSign && type <= kLastSign) return Kind::kHazard;
  return Kind::kNone;
}
// The kind of a user point: speed limits count as zones; no signs.
constexpr Kind UserKind(int32_t type) {
  if (IsCamera(type)) return Kind::kCamera;
  if (type == kUserSpeedLimit || IsZone(type)) return Kind::kZone;
  return Kind::kNone;
}

}  // namespace wrn
