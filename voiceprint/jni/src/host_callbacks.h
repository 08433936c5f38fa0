// The host side of the engine for the Java natives: memory from the process
// heap, the two model resources served from the copies Java handed in, and
// the engine's messages written to the working folder's log.
#pragma once

#include <cstdint>
#include <vector>

#include "voxprint/common.h"

extern "C" {
void* CBRealloc(void* context, void* oldBlock, int32_t size);
void CBFree(void* context, void* block);
void* CBOpenFile(void* context, const char* name, int32_t mode, int32_t flag);
int32_t CBCloseFile(void* context, void* handle);
int32_t CBReadFile(void* context, void* handle, void* buffer, int32_t offset, int32_t count);
int32_t CBWriteFile(void* context, void* handle, const void* buffer, int32_t offset, int32_t count);
int32_t CBMsgProc(void* context, VxCommonObject* object, int32_t message, int32_t length, const char* text);
}

namespace voxhost {

constexpr int32_t kMsgLogText = 272;

// The resources CBReadFile serves (handles 1 and 2).
void SetResources(std::vector<uint8_t> background, std::vector<uint8_t> phrase);
// CBMsgProc appends message 272 to kLogFile in the work folder of this root
// ("" while no root is set).
constexpr char kLogFile[] = "vxlog.log";
void SetLogRoot(const char* root);

}  // namespace voxhost
