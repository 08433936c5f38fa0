// The spoken text of an announced safety alert, English or GBK Chinese,
// wrapped in the speech markers "[n2]" and "[n0]".
#pragma once

#include <cstdint>

namespace wrn {

// Text code bits.
constexpr int32_t kMainText = 1;
constexpr int32_t kSpeedingText = 2;
constexpr int32_t kEnglish = 1;  // any other language is Chinese
// The text is at most kAlertTextBytes bytes plus the terminator.
constexpr int kAlertTextBytes = 100;

}  // namespace wrn

// 0 for a null buffer or a negative type, else 1 (also when nothing is
// written: no main text asked, or a type without a text).
int WRN_BuildAlertText(int32_t type, int32_t speedLimit, int32_t distance, int32_t textCode, int32_t language,
                       char* text);
