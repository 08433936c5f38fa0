// Decoders of the text dictionary: names are lists of 16-bit numbers, 1..C
// characters, C+1..C+W words (each a list of character numbers), 0 none.
// They work on either data set's dictionary: the user data decodes its names
// with these over PoiUserState::dict.
// GBK stays bytes: codes are handed out as their two bytes in text order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poi/index_file.h"

namespace poi {

// Initial letters held per admin area.
constexpr size_t kAdminInitialsBytes = 32;
// Longest name a store holds, in characters, and the GBK text buffer for it.
constexpr size_t kMaxNameChars = 64;
constexpr size_t kTextBufferBytes = 128;

// Words replaced by their character numbers; numbers outside 1..C+W dropped.
std::vector<uint16_t> ExpandCharNumbers(const Dictionary& dict, const std::vector<uint16_t>& numbers);
// Each character replaced by its letter record number (0 when it has none),
// each word by the letter record numbers of its characters.
std::vector<uint16_t> ExpandLetterNumbers(const Dictionary& dict, const std::vector<uint16_t>& numbers);
// The code A of every character the numbers expand to.
std::vector<GbkCode> DecodeCodes(const Dictionary& dict, const std::vector<uint16_t>& numbers);
std::string CodesToBytes(const std::vector<GbkCode>& codes);
// One initial per character (0 when it has no syllable), at most capacity.
std::string DecodeInitials(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity);
// The character numbers, codes and initials into a buffer the caller keeps
// (cleared first), so that a scan decoding name after name reuses its room.
void ExpandCharNumbersInto(const Dictionary& dict, const uint16_t* numbers, size_t count,
                           std::vector<uint16_t>* out);
void DecodeCodesInto(const Dictionary& dict, const uint16_t* numbers, size_t count, std::vector<GbkCode>* out);
void DecodeInitialsInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                        std::string* out);
// As the initials, but full-width digits give their ASCII digit and a
// character without initial noInitial (a blank; the user data's twin writes
// 0 there).
std::string DecodeInitialsDigits(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity,
                                 char noInitial = ' ');
void DecodeInitialsDigitsInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                              char noInitial, std::string* out);
// The syllables of the characters back to back, no blanks, shorter than
// capacity.
std::string DecodeSpelling(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity);
// Romanised single-byte text, shorter than capacity.
std::string DecodeEnglish(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity);

// As the English text, but every syllable keeps its capital (the search
// cores fold case themselves).
std::string DecodeEnglishPlain(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity);
void DecodeEnglishPlainInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                            std::string* out);

// 1-based position of a code in table A, 0 when absent.
uint16_t CodeToNumber(const Dictionary& dict, GbkCode code);
// The numbers of the leading codes that have one; stops at the first without.
std::vector<uint16_t> CodesToNumbers(const Dictionary& dict, const std::vector<GbkCode>& codes);
// Every code found in table B becomes table A's code at the same place; the
// number replaced.
int MapKeywordCodes(const Dictionary& dict, std::vector<GbkCode>* codes);
// The other code of a character pair (direction 0: first to second, 1:
// second to first), 0 when none.
GbkCode LookupCharPair(const Dictionary& dict, GbkCode code, int direction);
// Finds a character number (or a letter among the initials) in a name,
// words expanded: the index of the character after it (1 and up), 0 when
// absent. The character that follows, if any, is counted in counts (by
// character number - 1, or by letter with 'A' at 0).
size_t CountNextChar(const Dictionary& dict, const std::vector<uint16_t>& name, uint16_t key,
                     std::vector<uint32_t>* counts);
size_t CountNextInitial(const Dictionary& dict, const std::vector<uint16_t>& name, char letter,
                        std::vector<uint32_t>* counts);

// The text of a name for a caller's buffer of len bytes: the bytes written
// (a terminator follows them), 0 for an empty or invalid name. GBK output is
// cut to whole characters below len / 2; narrow turns full-width letters,
// digits and blanks into ASCII.
size_t GetTextByIndex(const Dictionary& dict, Coding coding, bool narrow, const uint16_t* numbers, size_t count,
                      char* out, size_t len);
// The text of a record's name or address field of size bytes; nothing is
// written for an invalid name. The two-byte codings as GetTextByIndex; the
// single-byte text has the whole field, and one that fills it (size - 1
// characters) ends in three full stops.
void DecodeFieldText(const Dictionary& dict, Coding coding, bool narrow, const std::vector<uint16_t>& numbers,
                     char* field, size_t size);

}  // namespace poi
