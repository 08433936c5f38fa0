/*
 * Serves the engine's callbacks for memory, files and messages, which the natives' VoxInit puts in
 * its init record. SetResources stores the two models, CBOpenFile turns a known name into a small
 * handle number, and CBReadFile uses that number to pick the stored bytes. Writes are refused. No
 * lock is taken here, so callers must keep the setters from running alongside a callback.
 */
#include "host_callbacks.h"

#include <android/log.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exportguard/export_guard.h"
#include "user_files.h"
#include "voxprint/model_resource.h"

namespace {

constexpr uintptr_t kBackgroundHandle = 1;
constexpr uintptr_t kPhraseHandle = 2;

// What pBufferTemp1 and pBufferTemp2 point into.
std::vector<uint8_t> g_background;
std::vector<uint8_t> g_phrase;
std::string g_logRoot;

}  // namespace

// The background and pass-phrase model resources as VoxReadResCopy handed
// them in (null before), exported as the library has them.
extern "C" {
__attribute__((visibility("default"))) uint8_t* pBufferTemp1;
__attribute__((visibility("default"))) uint8_t* pBufferTemp2;
}

namespace voxhost {

// The pointers are set after the moves, because a move assignment gives up the bytes the old
// pointers led to. An empty model gives null, so CBReadFile refuses its handle.
void SetResources(std::vector<uint8_t> background, std::vector<uint8_t> phrase) {
  g_background = std::move(background);
  g_phrase = std::move(phrase);
  pBufferTemp1 = g_background.empty() ? nullptr : g_background.data();
  pBufferTemp2 = g_phrase.empty() ? nullptr : g_phrase.data();
}

void SetLogRoot(const char* root) { g_logRoot = root; }

}  // namespace voxhost

extern "C" {

__attribute__((visibility("default"))) void* CBRealloc(void*, void* oldBlock, int32_t size) try {
  // realloc is not called for these sizes, so oldBlock stays allocated and the caller still owns
  // it.
  if (size <= 0) return nullptr;
  return std::realloc(oldBlock, static_cast<size_t>(size));
} EXPORT_GUARD(nullptr)

__attribute__((visibility("default"))) void CBFree(void*, void* block) try { std::free(block); } EXPORT_GUARD_VOID()

__attribute__((visibility("default"))) void* CBOpenFile(void*, const char* name, int32_t, int32_t) try {
  if (name && std::strcmp(name, kEvpBackgroundResName) == 0) return reinterpret_cast<void*>(kBackgroundHandle);
  if (name && std::strcmp(name, kEvpPhraseResName) == 0) return reinterpret_cast<void*>(kPhraseHandle);
  __android_log_print(ANDROID_LOG_ERROR, "VOXjni", "open Res file error %s", name ? name : "(null)");
  return nullptr;
} EXPORT_GUARD(nullptr)

__attribute__((visibility("default"))) int32_t CBCloseFile(void*, void*) try { return 0; } EXPORT_GUARD(-1)

// Only the two resources can be open: a read is served from their copies
// and only inside them.
__attribute__((visibility("default"))) int32_t CBReadFile(void*, void* handle, void* buffer, int32_t offset,
                                                          int32_t count) try {
  const uintptr_t h = reinterpret_cast<uintptr_t>(handle);
  const uint8_t* source = h == kBackgroundHandle ? pBufferTemp1 : h == kPhraseHandle ? pBufferTemp2 : nullptr;
  const size_t size = h == kBackgroundHandle ? g_background.size() : g_phrase.size();
  // An unknown handle was given the phrase's size above, but its null source ends it here. Both
  // numbers are non-negative before they are added, so the sum fits even a 32-bit size_t. With 100
  // bytes held, offset 90 takes count 10 but not 11.
  if (!source || !buffer || offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > size)
    return 0;
  if (count > 0) std::memcpy(buffer, source + offset, static_cast<size_t>(count));
  return 1;
} EXPORT_GUARD(0)

__attribute__((visibility("default"))) int32_t CBWriteFile(void*, void*, const void*, int32_t, int32_t) try {
  return -1;
} EXPORT_GUARD(-1)

__attribute__((visibility("default"))) int32_t CBMsgProc(void*, VxCommonObject*, int32_t message, int32_t length,
                                                         const char* text) try {
  if (message != voxhost::kMsgLogText || !text || length <= 0 || g_logRoot.empty()) return 0;
  // strnlen stops at length, so the text needs no terminator. A failed append is not reported to
  // the engine.
  voxfiles::WorkFolder(g_logRoot).AppendText(voxhost::kLogFile, std::string(text, strnlen(text, size_t(length))));
  return 0;
} EXPORT_GUARD(0)

}  // extern "C"
