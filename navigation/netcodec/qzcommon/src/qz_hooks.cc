// The host hooks and the tables the common functions share.
#include "guidenet/qz_common.h"

extern "C" {

QzMd5Func g_MD5 = nullptr;
QzCodeTransFunc g_CodeTransToUtf8 = nullptr;
QzCodeTransFunc g_CodeTransToGbk = nullptr;

const char* const t_WebElement[QZ_ENTITY_COUNT] = {
    "apos", "amp",  "quot",   "nbsp", "lt",     "gt",     "nbsp", "iexcl",  "plusmn", "micro",
    "cent", "pound", "curren", "yen", "brvbar", "brkbar", "sect", "divide", "deg",    "times",
};
// Replacements beyond ASCII are GBK.
const char* const t_WebEleParse[QZ_ENTITY_COUNT] = {
    "'",        "&",        "\"",       " ",        "<",   ">",   " ",        "?",        "\xA1\xC0", "\xA6\xCC",
    "\xA1\xE9", "\xA1\xEA", "\xA1\xE8", "\xA3\xA4", "|",   "|",   "\xA1\xEC", "\xA1\xC2", "\xA1\xE3", "\xA1\xC1",
};

}  // extern "C"
