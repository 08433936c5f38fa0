// The drawing engine's "gbk_uni_tb.dat": its first table (GBK pairs to UTF-16
// units, 126 leads x 191 trails) built from iconv's GBK, then the two tables
// the engine keeps but does not use, zero-filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

std::vector<uint8_t> GbkUnicodeTable();
// The GBK bytes of UTF-16 text (through iconv), for test inputs.
std::vector<uint8_t> ToGbk(const std::u16string& text);

}  // namespace mapwriter
