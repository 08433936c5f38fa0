/*
 * Matches keywords against names and numbers, converts GBK text between its narrow and full-width
 * forms, and turns points into box distances and grid cells. The searches score their entries with
 * one greedy matcher, which works on bytes or on two-byte units, so text has to be cut into units
 * before the unit form can be used. The functions hold no state between calls. The exported ones
 * at the end check their pointers and then copy into buffers whose size the caller must guarantee.
 */
#include "poi/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modules/map.h"

namespace poi {
namespace {

constexpr uint8_t kWideLead = 0xA3;
constexpr uint8_t kIdeographicBlank = 0xA1;
constexpr char kDigitInitials[] = "LYESSWLQBJ";
constexpr uint16_t kWideDigitZero = 0xA3B0;

// When a unit is not found the result goes back without a score being set, though matched and
// endPosition still describe the part that was found. Callers must therefore judge a hit by the
// score, as matched can be above 0 on a failure.
template <typename Unit>
MatchResult MatchInOrder(const Unit* text, size_t length, const Unit* keyword, size_t n) {
  MatchResult r;
  if (n == 0) return r;
  // Greedy: each unit at its first occurrence after the previous match;
  // side by side only when those occurrences follow one another (the units
  // before the last match are not compared back: 'ab' in 'axab' has a gap).
  size_t from = 0, at = 0;
  bool adjacent = true;
  for (size_t k = 0; k < n; ++k) {
    const Unit* hit = std::find(text + from, text + length, keyword[k]);
    if (hit == text + length) return r;
    const size_t pos = static_cast<size_t>(hit - text);
    if (k > 0 && pos != at + 1) adjacent = false;
    at = pos;
    from = at + 1;
    ++r.matched;
    r.endPosition = static_cast<int32_t>(at);
    r.adjacency = adjacent ? kSideBySide : kWithGap;
  }
  // Taking off the text's length ranks shorter texts first among equal kinds of match: a hit in 5
  // units scores 3 more than the same hit in 8.
  r.score = (adjacent ? kScoreAdjacent : kScoreGapped) - static_cast<int32_t>(length);
  return r;
}

}  // namespace

MatchResult MatchCodesInOrder(const std::vector<uint16_t>& text, const std::vector<uint16_t>& keyword) {
  return MatchInOrder(text.data(), text.size(), keyword.data(), keyword.size());
}

MatchResult MatchBytesInOrder(const std::string& text, const std::string& keyword) {
  return MatchInOrder(text.data(), text.size(), keyword.data(), keyword.size());
}

// Tells whether the next keyword extends or shortens the last one by a single unit at its end:
// 'AB' then 'ABC' is kOneMore, 'ABC' then 'AB' is kOneLess. An empty keyword on either side is
// kOther, even when both are empty.
template <typename Text>
KeywordChange CompareKeywords(const Text& last, const Text& next) {
  if (last.empty() || next.empty()) return KeywordChange::kOther;
  if (last == next) return KeywordChange::kEqual;
  if (next.size() == last.size() + 1 && std::equal(last.begin(), last.end(), next.begin()))
    return KeywordChange::kOneMore;
  if (next.size() + 1 == last.size() && std::equal(next.begin(), next.end(), last.begin()))
    return KeywordChange::kOneLess;
  return KeywordChange::kOther;
}

KeywordChange CompareKeywordCodes(const std::vector<uint16_t>& last, const std::vector<uint16_t>& next) {
  return CompareKeywords(last, next);
}

KeywordChange CompareKeywordBytes(const std::string& last, const std::string& next) {
  return CompareKeywords(last, next);
}

// Pairs bytes from the start with the first as the high one, so B0 A1 gives 0xB0A1. Single-byte
// characters are not recognised and would shift the pairing, and an odd last byte is dropped.
std::vector<uint16_t> GbkUnits(const std::string& text) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    units.push_back(static_cast<uint16_t>(static_cast<uint8_t>(text[i]) << 8 | static_cast<uint8_t>(text[i + 1])));
  return units;
}

// Gives the unit as it reads from memory when its high byte is stored first: on a little-endian
// machine 0xB0A1 becomes 0xA1B0, on a big-endian one it is unchanged.
uint16_t NextCharUnit(uint16_t code) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
  uint16_t unit;
  std::memcpy(&unit, bytes, sizeof unit);
  return unit;
}

std::string FormatNameNumber(int32_t number, const std::string& text) {
  constexpr size_t kTextBytes = 4;
  const std::string head = text.substr(0, std::min(text.find('\0'), kTextBytes));
  return head + std::to_string(number);
}

// The size counts a terminator, so at most size - 1 bytes come out. Full-width characters shrink
// by taking 0x80 off the trail byte: A3 B1 becomes 0x31, '1'. Other pairs are copied whole.
std::string NarrowFullWidth(const std::string& gbk, size_t size) {
  std::string out;
  if (size < 2) return out;
  for (size_t i = 0; i < gbk.size() && out.size() < size - 1;) {
    const uint8_t lead = static_cast<uint8_t>(gbk[i]);
    if (lead < 0x80 || i + 1 >= gbk.size()) {
      out.push_back(gbk[i++]);
      continue;
    }
    const uint8_t trail = static_cast<uint8_t>(gbk[i + 1]);
    if (lead == kIdeographicBlank && trail == kIdeographicBlank) {
      out.push_back(' ');
    } else if (lead == kWideLead && trail >= 0xA0 && trail <= 0xFE) {
      // The trail 0xA1 is an exception: the subtraction would give '!', but a blank is written.
      out.push_back(trail == 0xA1 ? ' ' : static_cast<char>(trail - 0x80));
    } else {
      if (out.size() + 2 > size - 1) break;  // a GBK pair is never split
      out.append(gbk, i, 2);
    }
    i += 2;
  }
  return out;
}

std::string WidenAscii(const std::string& text, size_t size) {
  std::string out;
  // One step writes up to two bytes and a terminator must still fit, so three free bytes are
  // required. With size 5, two wide characters fit. The min keeps the unsigned difference from
  // wrapping.
  for (size_t i = 0; i < text.size() && size - std::min(size, out.size()) >= 3; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x80 && i + 1 < text.size()) {
      out.append(text, i++, 2);
    } else if (c == ' ') {
      out.append("\xA1\xA1");
    } else if (c >= 0x21 && c <= 0x7E) {
      out.push_back(static_cast<char>(kWideLead));
      out.push_back(static_cast<char>(c + 0x80));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Each digit gives two results: its full-width unit is appended to units, which is not cleared
// first, and its letter replaces it in the copy. For '7' these are 0xA3B7 and 'Q'.
int DigitsToInitials(const std::string& in, std::string* out, std::vector<uint16_t>* units) {
  int replaced = 0;
  *out = in;
  for (char& c : *out)
    if (c >= '0' && c <= '9') {
      units->push_back(static_cast<uint16_t>(kWideDigitZero + (c - '0')));
      c = kDigitInitials[c - '0'];
      ++replaced;
    }
  return replaced;
}

std::string CopyUpper(const std::string& in) {
  std::string out;
  for (char c : in) {
    if (c == '\0') break;
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return out;
}

void DropBlanks(std::string* text) { text->erase(std::remove(text->begin(), text->end(), ' '), text->end()); }

// Steps by whole characters, so two A1 bytes that belong to neighbouring characters stay: in B0 A1
// A1 A2 nothing is removed.
void DropWideBlanks(std::string* text) {
  std::string kept;
  for (size_t i = 0; i < text->size();) {
    const size_t n = static_cast<uint8_t>((*text)[i]) >= 0x80 && i + 1 < text->size() ? 2 : 1;
    if (n == 1 || (*text)[i] != '\xA1' || (*text)[i + 1] != '\xA1') kept.append(*text, i, n);
    i += n;
  }
  *text = kept;
}

// Zero means no bar, which is unambiguous because the search starts at index 1. A bar in first
// place is not reported, nor is one in a text of two units or fewer.
size_t FindWideBar(const std::vector<uint16_t>& units) {
  constexpr uint16_t kWideBar = 0xA3FC;
  if (units.size() <= 2) return 0;
  for (size_t i = 1; i < units.size(); ++i)
    if (units[i] == kWideBar) return i;
  return 0;
}

// Zero means outside the box, its edge included, so the sum carries 1 to keep a point at distance
// zero apart from that. Offsets 3 and 4 in a box of half width 10 give 8; an offset of 10 gives 0.
int32_t BoxDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t halfWidthX, int32_t halfWidthY) {
  const int64_t dx = std::llabs(int64_t{x1} - x2), dy = std::llabs(int64_t{y1} - y2);
  if (dx >= halfWidthX || dy >= halfWidthY) return 0;
  return static_cast<int32_t>(dx + dy + 1);
}

GridShape Level0Grid() {
  GridShape grid;
  MAP_GetLevel0Grid(&grid.columns, &grid.rows, &grid.eastEdge, &grid.southEdge);
  return grid;
}

// Cells are numbered from 1, row by row from the north-west corner, and 0 means off the grid. With
// x 72125000 and y 55916667 the column is 2 and the row 1, so the cell is columns + 2. The clamps
// keep points on the far edges in the last column or row.
uint32_t PointToGridCell(int32_t x, int32_t y, const GridShape& grid) {
  constexpr int32_t kWestEdge = 72000000, kNorthEdge = 56000000;
  constexpr int32_t kCellWidth = 125000, kCellHeight = 83333;
  if (x < kWestEdge || x > grid.eastEdge || y > kNorthEdge || y < grid.southEdge) return 0;
  const int32_t column = std::clamp((x - kWestEdge) / kCellWidth + 1, 1, std::max(grid.columns, 1));
  const int32_t row = std::clamp((kNorthEdge - y) / kCellHeight, 0, std::max(grid.rows - 1, 0));
  return static_cast<uint32_t>(row * grid.columns + column);
}

}  // namespace poi

// The out buffer needs room for length / 2 units; an odd last byte is ignored.
int POI_BytesToUnits(uint16_t* out, const char* in, int length) {
  if (!out || !in || length <= 0) return 0;
  const std::vector<uint16_t> units = poi::GbkUnits(std::string(in, static_cast<size_t>(length)));
  std::copy(units.begin(), units.end(), out);
  return static_cast<int>(units.size());
}

int POI_CopyBytes(void* out, const void* in, int n) {
  if (!out || !in || n <= 0) return 0;
  std::memmove(out, in, static_cast<size_t>(n));
  return n;
}

// The out buffer must hold 16 bytes in the worst case: four of text, eleven for a negative
// ten-digit number and the terminator.
int POI_FormatNameNumber(int32_t number, const char* text, int length, char* out) {
  if (!text || !out) return 0;
  // Only the bytes the text can give: at most four, never past its end.
  const size_t head = strnlen(text, static_cast<size_t>(std::clamp(length, 0, 4)));
  const std::string formatted = poi::FormatNameNumber(number, std::string(text, head));
  std::memcpy(out, formatted.c_str(), formatted.size() + 1);
  return 1;
}
