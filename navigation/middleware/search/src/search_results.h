// The result codes the search services share, and the longest keyword they
// pass on.
#pragma once

#include <cstdint>

namespace midsearch {
constexpr int kOk = 0;
constexpr int kBadArgument = 1;
constexpr int kNoMemory = 2;
constexpr int kNothing = 3;
constexpr int kEngineFailed = -1;
constexpr int kKeywordLimit = 64;
constexpr int kCrossingCategory = 190200;  // the engine's road crossings
// The host search types with a keyword searched by name and by address.
constexpr int32_t kNameType = 0;
constexpr int32_t kAddressType = 4;
constexpr uint16_t kLanguageParam = 1;  // 0 Chinese, 1 English, 2 Chinese (traditional)
constexpr int32_t kEnglish = 1;
}  // namespace midsearch
