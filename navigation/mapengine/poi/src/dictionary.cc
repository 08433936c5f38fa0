/*
 * Turns the number lists that names are stored as into GBK codes, spellings, initials or romanised
 * English, and turns GBK codes back into numbers. Numbers from 1 to characters() stand for single
 * characters and those above, up to numberLimit(), for words; 0 stands for nothing. Most decoders
 * expand words through ForEachChar and then look up a value per character, while the romanised
 * text goes through EnglishText, which tracks the last item to place blanks and capitals. The Into
 * variants clear the caller's container before reading, so the input must not point into it.
 * GetTextByIndex and DecodeFieldText write the result into fixed char buffers.
 */
#include "poi/dictionary.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "poi/text.h"

namespace poi {
namespace {

bool IsChar(const Dictionary& dict, uint32_t n) { return n >= 1 && n <= dict.characters(); }
bool IsWord(const Dictionary& dict, uint32_t n) { return n > dict.characters() && n <= dict.numberLimit(); }

// Does no range check, so callers test IsWord first. With 7000 characters, number 7001 is
// words[0].
const WordRecord& Word(const Dictionary& dict, uint32_t n) { return dict.words[n - dict.characters() - 1]; }

// Record numbers start at 1; 0 or a number past the list gives null.
const std::string* EnglishRecord(const Dictionary& dict, uint16_t k) {
  return k >= 1 && k <= dict.english.size() ? &dict.english[k - 1u] : nullptr;
}

// The character number must already have passed IsChar, as it indexes englishNo directly.
const std::string* EnglishOf(const Dictionary& dict, uint32_t ch) { return EnglishRecord(dict, dict.englishNo[ch - 1]); }

const std::string* SyllableOf(const Dictionary& dict, uint16_t letterNo) {
  return letterNo >= 1 && letterNo <= dict.letters.size() ? &dict.letters[letterNo - 1u] : nullptr;
}

// Gives '\0' for a character without a syllable, which callers must expect.
char InitialOf(const Dictionary& dict, uint32_t ch) {
  const std::string* s = SyllableOf(dict, dict.letterNo[ch - 1]);
  return s && !s->empty() ? (*s)[0] : '\0';
}

// These codes are the full-width A to Z of GBK; the digits 0 to 9 lie at 0xA3B0 to 0xA3B9.
bool IsFullWidthCapital(GbkCode code) { return code >= 0xA3C1 && code <= 0xA3DA; }
bool IsFullWidthDigit(GbkCode code) { return code >= 0xA3B0 && code <= 0xA3B9; }

// The romanised text builder: one byte always stays free, and the kind of the
// last item decides whether a blank goes first.
class EnglishText {
 public:
  // The order matters: tests for "> kSingle" mean that a syllable or word came last.
  enum Kind { kNone = 0, kSingle = 1, kSyllable = 2, kWord = 3, kWordSyllables = 4 };
  // Writes into *out (cleared), keeping its room.
  EnglishText(size_t capacity, bool plain, std::string* out)
      : plain(plain), limit_(capacity > 0 ? capacity - 1 : 0), text_(*out) {
    text_.clear();
  }
  void Blank() {
    if (text_.size() < limit_) text_.push_back(' ');
  }
  // The text never grows past limit_, so the subtraction cannot wrap; whatever exceeds the room is
  // cut.
  void Copy(const char* s, size_t n) { text_.append(s, std::min(n, limit_ - text_.size())); }
  void Copy(const std::string& s) { Copy(s.data(), s.size()); }
  // A syllable with its capital lowered when lower.
  void CopySyllable(const std::string& s, bool lower) {
    if (!lower || s.empty()) return Copy(s);
    if (text_.size() == limit_) return;
    text_.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[0]))));
    Copy(s.data() + 1, s.size() - 1);
  }
  bool Fits(size_t n) const { return limit_ - text_.size() >= n; }
  // Ends decoding before the next item once fewer than 3 bytes are free.
  bool Full() const { return limit_ - text_.size() < 3; }
  size_t size() const { return text_.size(); }
  const bool plain;  // syllables keep their capitals
  Kind last = kNone;
  // Characters and words handled so far; skipped numbers do not count.
  size_t items = 0;
  // Includes a blank put in front of the item.
  size_t lastItemBytes = 0;
  bool lastWasDigit = false;

 private:
  size_t limit_;
  std::string& text_;
};

// Picks one of four forms for a character, in this order: its English record, its syllable, the
// first byte of its English record, or its raw GBK code.
void EnglishChar(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t i, EnglishText& t) {
  const uint32_t x = numbers[i];
  const std::string* e = EnglishOf(dict, x);
  const bool digit = e && e->size() == 1 && std::isdigit(static_cast<unsigned char>((*e)[0]));
  bool shortNext = false;
  if (i + 1 < count && IsChar(dict, numbers[i + 1])) {
    const std::string* next = EnglishOf(dict, numbers[i + 1]);
    // True when the next character has a one-byte English record, such as a letter or digit.
    shortNext = next && next->size() == 1;
  }
  const bool last = i + 1 == count;
  const size_t before = t.size();
  const std::string* syllable = SyllableOf(dict, dict.letterNo[x - 1]);
  t.lastWasDigit = digit;
  // A leading character prefers its syllable, and so does one in the middle of a syllable run, but
  // the last of three or more items may switch to English. Syllables Bei, Jing and Lu, where the
  // third character has the English record Road, thus give "Beijing Road".
  if (e && (digit || shortNext || i > 0) &&
      (t.last != EnglishText::kSyllable || (t.items >= 2 && last) || digit || shortNext)) {
    if (e->size() == 1) {
      unsigned char c = static_cast<unsigned char>((*e)[0]);
      if (std::strchr(" ().", c)) {
        // These signs bring no blank before them and, through kNone, none after them from a
        // following word.
        t.last = EnglishText::kNone;
      } else if (c >= 65) {
        // A letter starts a word of its own, so two letters in a row come out as "A B".
        if (t.last != EnglishText::kNone) t.Blank();
        t.last = EnglishText::kWord;
      } else {
        // Digits and signs join a preceding single, so 1 and 2 give "12". The size test also lets
        // a digit follow one opening letter directly, as in "A1".
        if (t.size() > 1 && t.last > EnglishText::kSingle) t.Blank();
        t.last = EnglishText::kSingle;
      }
    } else if (!e->empty()) {
      if (t.last != EnglishText::kNone) t.Blank();
      t.last = EnglishText::kWord;
    } else {
      t.last = EnglishText::kNone;
    }
    t.Copy(*e);
  } else if (syllable && !syllable->empty()) {
    // A one-letter syllable after a longer item also gets a blank, so that it does not merge into
    // it.
    if (t.last == EnglishText::kWord || t.last == EnglishText::kSingle || (t.lastItemBytes > 1 && syllable->size() == 1))
      t.Blank();
    // Inside a run just the first syllable keeps its capital, giving "Beijing", or "BeiJing" in
    // plain mode. Full-width capitals stay capital.
    t.CopySyllable(*syllable, !t.plain &&
                                  (t.last == EnglishText::kSyllable || t.last == EnglishText::kWordSyllables) &&
                                  !IsFullWidthCapital(dict.codeA[x - 1]));
    t.last = EnglishText::kSyllable;
  } else if (e && !e->empty()) {
    unsigned char c = static_cast<unsigned char>((*e)[0]);
    if (std::strchr(" ().", c)) {
      t.last = EnglishText::kNone;
    } else {
      if (t.last > EnglishText::kSingle) t.Blank();
      t.last = EnglishText::kSingle;
    }
    t.Copy(e->data(), 1);
  } else {
    if (t.last > EnglishText::kSingle) t.Blank();
    const GbkCode code = dict.codeA[x - 1];
    // The two bytes of a GBK code are written together or not at all, as half a code would be
    // unreadable.
    if (!t.Fits(2)) return;
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    t.Copy(bytes, 2);
    t.last = EnglishText::kSingle;
  }
  t.lastItemBytes = t.size() - before;
}

void EnglishWord(const Dictionary& dict, const WordRecord& w, EnglishText& t) {
  const size_t before = t.size();
  // Finds the first record number that exists, so the blank decision looks at text that will
  // really be written.
  const auto first = std::find_if(w.english.begin(), w.english.end(),
                                  [&dict](uint16_t k) { return EnglishRecord(dict, k) != nullptr; });
  if (w.english.size() * 2 > 1 && first != w.english.end()) {
    const std::string& lead = *EnglishRecord(dict, *first);
    // A word that opens with a digit right after a digit continues the number: 1 followed by "2nd"
    // gives "12nd".
    const bool digitRun = !lead.empty() && std::isdigit(static_cast<unsigned char>(lead[0])) && t.lastWasDigit;
    if (t.last != EnglishText::kNone && !digitRun) t.Blank();
    bool blank = false;
    for (uint16_t k : w.english) {
      const std::string* e = EnglishRecord(dict, k);
      // Missing records are passed over before the blank, so they leave no double blank.
      if (!e) continue;
      if (blank) t.Blank();
      t.Copy(*e);
      blank = true;
    }
    t.last = EnglishText::kWord;
  } else {
    if (t.last == EnglishText::kWord || t.last == EnglishText::kSingle) t.Blank();
    // The first syllable is lowered just when it continues an earlier syllable run; those after it
    // are lowered unless plain is set.
    bool lower = !t.plain && (t.last == EnglishText::kSyllable || t.last == EnglishText::kWordSyllables);
    for (uint16_t k : w.syllables) {
      const std::string* s = SyllableOf(dict, k);
      if (!s || s->empty()) continue;
      t.CopySyllable(*s, lower);
      lower = !t.plain;
    }
    t.last = EnglishText::kWordSyllables;
  }
  t.lastWasDigit = false;
  t.lastItemBytes = t.size() - before;
}

// The romanised text of a name; plain keeps the capitals of every syllable.
void DecodeRomanised(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity, bool plain,
                     std::string* out) {
  EnglishText t(capacity, plain, out);
  // The capacity includes the byte kept free: with 10, the limit is 9 and no item is started after
  // 7 bytes.
  for (size_t i = 0; i < count && !t.Full(); ++i) {
    if (IsChar(dict, numbers[i])) {
      EnglishChar(dict, numbers, count, i, t);
    } else if (IsWord(dict, numbers[i]) && !Word(dict, numbers[i]).chars.empty()) {
      // A word without characters is skipped, as by the other decoders.
      EnglishWord(dict, Word(dict, numbers[i]), t);
    } else {
      continue;
    }
    ++t.items;
  }
}

}  // namespace

namespace {
// Calls visit with every character number the numbers expand to: words
// replaced by their characters, numbers outside 1..C+W dropped.
template <typename Visit>
void ForEachChar(const Dictionary& dict, const uint16_t* numbers, size_t count, Visit visit) {
  for (size_t i = 0; i < count; ++i) {
    const uint16_t n = numbers[i];
    if (IsChar(dict, n)) {
      visit(n);
    } else if (IsWord(dict, n)) {
      // Words hold characters and are not expanded further; a number in them that is no character
      // is dropped.
      for (uint16_t c : Word(dict, n).chars)
        if (IsChar(dict, c)) visit(c);
    }
  }
}
}  // namespace

void ExpandCharNumbersInto(const Dictionary& dict, const uint16_t* numbers, size_t count,
                           std::vector<uint16_t>* out) {
  out->clear();
  ForEachChar(dict, numbers, count, [out](uint16_t c) { out->push_back(c); });
}

std::vector<uint16_t> ExpandCharNumbers(const Dictionary& dict, const std::vector<uint16_t>& numbers) {
  std::vector<uint16_t> chars;
  ExpandCharNumbersInto(dict, numbers.data(), numbers.size(), &chars);
  return chars;
}

// A word contributes its own stored syllables rather than those of its characters, so this list
// need not line up with ExpandCharNumbers.
std::vector<uint16_t> ExpandLetterNumbers(const Dictionary& dict, const std::vector<uint16_t>& numbers) {
  std::vector<uint16_t> letters;
  for (uint16_t n : numbers) {
    if (IsChar(dict, n)) {
      letters.push_back(dict.letterNo[n - 1u]);
    } else if (IsWord(dict, n)) {
      const WordRecord& w = Word(dict, n);
      letters.insert(letters.end(), w.syllables.begin(), w.syllables.end());
    }
  }
  return letters;
}

std::string DecodeSpelling(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity) {
  std::string out;
  // One byte of the capacity stays free for a closing zero, unlike in the initials decoders, where
  // the capacity counts letters alone.
  const size_t limit = capacity > 0 ? capacity - 1 : 0;
  for (uint16_t k : ExpandLetterNumbers(dict, numbers))
    if (const std::string* s = SyllableOf(dict, k)) out.append(*s, 0, std::min(s->size(), limit - out.size()));
  return out;
}

void DecodeCodesInto(const Dictionary& dict, const uint16_t* numbers, size_t count, std::vector<GbkCode>* out) {
  out->clear();
  ForEachChar(dict, numbers, count, [&dict, out](uint16_t c) { out->push_back(dict.codeA[c - 1u]); });
}

std::vector<GbkCode> DecodeCodes(const Dictionary& dict, const std::vector<uint16_t>& numbers) {
  std::vector<GbkCode> codes;
  DecodeCodesInto(dict, numbers.data(), numbers.size(), &codes);
  return codes;
}

std::string CodesToBytes(const std::vector<GbkCode>& codes) {
  std::string out;
  for (GbkCode c : codes) {
    // The high byte goes first, as GBK text requires: 0xB0A1 becomes the bytes B0 A1.
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

void DecodeInitialsInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                        std::string* out) {
  out->clear();
  ForEachChar(dict, numbers, count, [&dict, capacity, out](uint16_t c) {
    // A character without an initial still adds a '\0', so position i in the result is character i
    // of the expanded name. CountNextInitial relies on this.
    if (out->size() < capacity) out->push_back(InitialOf(dict, c));
  });
}

std::string DecodeInitials(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity) {
  std::string out;
  DecodeInitialsInto(dict, numbers.data(), numbers.size(), capacity, &out);
  return out;
}

void DecodeInitialsDigitsInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                              char noInitial, std::string* out) {
  out->clear();
  ForEachChar(dict, numbers, count, [&dict, capacity, noInitial, out](uint16_t c) {
    if (out->size() >= capacity) return;
    const GbkCode code = dict.codeA[c - 1u];
    const char initial = InitialOf(dict, c);
    // A full-width digit wins over any initial, so 0xA3B5 gives '5'. noInitial fills the place of
    // a character that has neither and keeps the positions aligned.
    out->push_back(IsFullWidthDigit(code) ? static_cast<char>('0' + (code - 0xA3B0)) : initial ? initial : noInitial);
  });
}

std::string DecodeInitialsDigits(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity,
                                 char noInitial) {
  std::string out;
  DecodeInitialsDigitsInto(dict, numbers.data(), numbers.size(), capacity, noInitial, &out);
  return out;
}

std::string DecodeEnglish(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity) {
  std::string out;
  DecodeRomanised(dict, numbers.data(), numbers.size(), capacity, false, &out);
  return out;
}

std::string DecodeEnglishPlain(const Dictionary& dict, const std::vector<uint16_t>& numbers, size_t capacity) {
  std::string out;
  DecodeEnglishPlainInto(dict, numbers.data(), numbers.size(), capacity, &out);
  return out;
}

void DecodeEnglishPlainInto(const Dictionary& dict, const uint16_t* numbers, size_t count, size_t capacity,
                            std::string* out) {
  DecodeRomanised(dict, numbers, count, capacity, true, out);
}

std::vector<uint16_t> CodesToNumbers(const Dictionary& dict, const std::vector<GbkCode>& codes) {
  std::vector<uint16_t> numbers;
  for (GbkCode code : codes) {
    const uint16_t n = CodeToNumber(dict, code);
    // Stops at the first unknown code, so a result shorter than the input tells the caller that
    // just a prefix was mapped.
    if (n == 0) break;
    numbers.push_back(n);
  }
  return numbers;
}

// Replaces a code found in codeB by the code at the same position in codeA and returns how many
// were found; the others stay as they are.
int MapKeywordCodes(const Dictionary& dict, std::vector<GbkCode>* codes) {
  int replaced = 0;
  for (GbkCode& code : *codes) {
    auto it = std::find(dict.codeB.begin(), dict.codeB.end(), code);
    const size_t at = static_cast<size_t>(it - dict.codeB.begin());
    if (it == dict.codeB.end() || at >= dict.codeA.size()) continue;
    code = dict.codeA[at];
    ++replaced;
  }
  return replaced;
}

// Direction 0 goes from first to second and 1 the other way; any other direction, or no match,
// gives 0. The earliest matching pair wins.
GbkCode LookupCharPair(const Dictionary& dict, GbkCode code, int direction) {
  for (const auto& [first, second] : dict.charPairs) {
    if (direction == 0 && first == code) return second;
    if (direction == 1 && second == code) return first;
  }
  return 0;
}

// Returns the position just after the first occurrence of key, or 0 when it is absent. Characters
// 5, 9, 7 with key 9 return 2 and raise counts[6], the slot of number 7. A key at the end returns
// the length and counts nothing.
size_t CountNextChar(const Dictionary& dict, const std::vector<uint16_t>& name, uint16_t key,
                     std::vector<uint32_t>* counts) {
  const std::vector<uint16_t> chars = ExpandCharNumbers(dict, name);
  const auto it = std::find(chars.begin(), chars.end(), key);
  if (it == chars.end()) return 0;
  const size_t after = static_cast<size_t>(it - chars.begin()) + 1;
  if (after < chars.size() && counts && chars[after] - 1u < counts->size()) ++(*counts)[chars[after] - 1u];
  return after;
}

size_t CountNextInitial(const Dictionary& dict, const std::vector<uint16_t>& name, char letter,
                        std::vector<uint32_t>* counts) {
  // With the number of characters as capacity no initial is cut off.
  const std::string initials = DecodeInitials(dict, name, ExpandCharNumbers(dict, name).size());
  const size_t at = initials.find(letter);
  if (at == std::string::npos) return 0;
  const size_t after = at + 1;
  if (after < initials.size() && counts) {
    const char next = initials[after];
    // Just A to Z have a slot; a missing initial or another sign is not counted, though the
    // position is still returned.
    if (next >= 'A' && next <= 'Z' && static_cast<size_t>(next - 'A') < counts->size()) ++(*counts)[static_cast<size_t>(next - 'A')];
  }
  return after;
}


// Takes the first match in a linear search, so long code lists cost one full scan per code.
uint16_t CodeToNumber(const Dictionary& dict, GbkCode code) {
  auto it = std::find(dict.codeA.begin(), dict.codeA.end(), code);
  return it == dict.codeA.end() ? 0 : static_cast<uint16_t>(it - dict.codeA.begin() + 1);
}

namespace {

// Stricter than the decoders: one bad number rejects the whole text instead of being skipped.
bool ValidNumbers(const Dictionary& dict, const uint16_t* numbers, size_t count) {
  return std::none_of(numbers, numbers + count, [&](uint16_t n) { return n == 0 || n > dict.numberLimit(); });
}

}  // namespace

// Returns the bytes written without the closing zero. On a bad argument or number it returns 0 and
// leaves out untouched, so the caller cannot count on an empty string there.
size_t GetTextByIndex(const Dictionary& dict, Coding coding, bool narrow, const uint16_t* numbers, size_t count,
                      char* out, size_t len) {
  if (!numbers || !out || len == 0 || !ValidNumbers(dict, numbers, count)) return 0;
  std::vector<uint16_t> list(numbers, numbers + count);
  std::string text;
  if (coding == Coding::kEnglish) {
    text = DecodeEnglish(dict, list, len - 1);
    // DecodeEnglish was given len - 1 and keeps another byte free, so a full text has len - 2
    // bytes. With len 10, a text of 8 bytes ends in three dots, even if it fitted exactly.
    if (text.size() > 2 && text.size() + 2 >= len) text.replace(text.size() - 3, 3, "...");
  } else {
    std::vector<GbkCode> codes = DecodeCodes(dict, list);
    codes.resize(std::min(codes.size(), kMaxNameChars));  // the 128-byte text buffer
    // Cuts by whole codes so that no GBK pair is split: with len 10, up to four codes stay and
    // five or more become four.
    size_t keep = codes.size() < len / 2 ? codes.size() : (len < 2 ? 0 : len / 2 - 1);
    codes.resize(keep);
    text = CodesToBytes(codes);
    if (narrow) text = NarrowFullWidth(text, len);
  }
  text.resize(std::min(text.size(), len - 1));
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return text.size();
}

// Other codings go through GetTextByIndex; English is handled here because it may use size - 1
// bytes, one more than there. An invalid number leaves the field as it was.
void DecodeFieldText(const Dictionary& dict, Coding coding, bool narrow, const std::vector<uint16_t>& numbers,
                     char* field, size_t size) {
  if (coding != Coding::kEnglish) {
    GetTextByIndex(dict, coding, narrow, numbers.data(), numbers.size(), field, size);
    return;
  }
  if (size == 0 || !ValidNumbers(dict, numbers.data(), numbers.size())) return;
  constexpr char kFullStops[] = "...";
  std::string text = DecodeEnglish(dict, numbers, size);
  // With size 10, a text of 9 bytes gets its dots at positions 6 to 8, just before the closing
  // zero. The size test keeps at least one byte in front of them.
  if (size > sizeof kFullStops && text.size() >= size - 1) text.replace(size - sizeof kFullStops, 3, kFullStops);
  std::memcpy(field, text.c_str(), text.size() + 1);
}

}  // namespace poi
