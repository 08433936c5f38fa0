// The user data module's last-error codes (module 0x08).
#pragma once

#include <cstdint>

#include "comm/last_error.h"

namespace user {

constexpr uint32_t kErrBadCategory = mekerr::kUserBadCategory;
constexpr uint32_t kErrBadPosition = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x19);
// A missing folder or output place, or a requested list that is empty.
constexpr uint32_t kErrMissing = mekerr::kUserNoFolder;
constexpr uint32_t kErrBadCoordinate = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x1B);
constexpr uint32_t kErrLoadMismatch = mekerr::kUserLoad;
constexpr uint32_t kErrTrackPointCount = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x23);
constexpr uint32_t kErrBadGpsTime = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x26);
constexpr uint32_t kErrCategoryFull = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x28);
constexpr uint32_t kErrTrackNotLoaded = MekErrorCode(MekModule::kUser, MekErrorClass::kLogic, 0x2A);
constexpr uint32_t kErrAvoidListFull = mekerr::kUserAvoidListFull;
constexpr uint32_t kErrMemory = mekerr::kUserMemory;
constexpr uint32_t kErrFileOpen = mekerr::kUserFileOpen;
constexpr uint32_t kErrAddressFileTooLarge = mekerr::kUserFileWrite;

}  // namespace user
