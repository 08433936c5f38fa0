// The phrase table: 82 fixed texts (guidance, areas, traffic events, bus
// routes) in three languages, 0 simplified Chinese, 1 English, 2 traditional
// Chinese. Chinese texts are GBK bytes. The texts are static; the pointers
// stay valid for the process.
#pragma once

#include <stdint.h>

extern "C" {

enum { kMidTextPhraseCount = 82 };

// Fills the three language tables (start-up).
void MidText_InitPhrases(void);
// Makes language 0, 1 or 2 the active one; any other value selects 2.
void MidText_SelectLanguage(int32_t language);
// The active language's phrase, or null for an index outside 0-81 or before
// any language was selected.
const char* MidText_GetPhrase(int32_t index);
// The phrase of the given language (0, 1, otherwise 2), or null for an index
// outside 0-81.
const char* MidText_GetPhraseFor(int32_t language, int32_t index);

}  // extern "C"
