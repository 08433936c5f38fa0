// The runtime's texts: cStringUTF8 (bytes) and cStringUTF16 (16-bit units).
//
// Both keep a zero-terminated buffer of mluCapacity + 1 units and count the
// text twice: mluMemSize units and Size() characters (valid sequences, as
// the string cursors find them). Positions and lengths are in characters,
// except for Find and FindLast, which work in units. Bytes that form no
// valid sequence may stay in the text (construction and AppendArray keep
// what they are given); every operation that rebuilds text character by
// character drops them. The capacity only grows, by at least half each time.
//
// Refused arguments and failed allocations are reported with piAssert and
// leave the string unchanged. A string is not synchronised; strings are used
// by value and shared by copying. The layout (count, buffer, character count,
// mluMemSize, mluCapacity) is part of the contract between the two libraries
// that carry the runtime.
#pragma once

#include <stdarg.h>
#include <string.h>

#include "pi/required/Array.h"
#include "pi/required/RefObject.h"
#include "pi/required/StringIterator.h"

namespace nspi {

template <class S>
struct StringOps;

class PI_PUBLIC cStringUTF8 : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef char Unit;

  cStringUTF8();
  cStringUTF8(const char* text);  // NOLINT: texts convert implicitly
  cStringUTF8(const cStringUTF8& other);
  ~cStringUTF8() override;
  cStringUTF8& operator=(const cStringUTF8& other);

  void Init();
  void Copy(const cStringUTF8& a);

  unsigned Size() const;
  unsigned BufferSize() const;
  unsigned GetCapacity() const;
  bool SetCapacity(unsigned n);
  bool AdjustCapacity(unsigned n);
  bool Empty() const;
  void Clear();
  const char* c_str() const;

  // Bytes c needs: 1 to 4, or 0 above 0x10FFFF.
  static unsigned CodeSize(unsigned c);
  // Writes c at place when the text has room for it; returns the position after it.
  char* Encode(char* place, unsigned c);

  bool AppendChar(unsigned c);
  bool Append(const cStringUTF8& src, unsigned start, unsigned count);
  bool AppendArray(const char* bytes, unsigned size);
  cStringUTF8& operator+=(const cStringUTF8& other);
  bool InsertChar(unsigned pos, unsigned c);
  bool Insert(unsigned luStart, const cStringUTF8& src, unsigned luSrcStart, unsigned luSize);

  cStringUTF8 SubString(unsigned luStart, unsigned luSize) const;
  // `pList`: a zero-terminated list of code points.
  cStringUTF8 TrimLeft(const unsigned int* pList) const;
  cStringUTF8 TrimRight(const unsigned int* pList) const;
  cStringUTF8 Trim(const unsigned int* pList) const;

  int CharAt(unsigned luOffset) const;
  // The first argument takes no part in the search.
  int IndexOf(unsigned unused, unsigned c) const;
  // The last c at or before the character `skip` places before the last one.
  int LastIndexOf(unsigned skip, unsigned c) const;
  int Find(const char* pszTarget) const;
  int FindLast(const char* pszTarget) const;
  static bool Match(const char* a, const char* b, unsigned n);

  cStringUTF8 ToUpper() const;
  cStringUTF8 ToLower() const;

  // A cursor over a copy of the text, count 0.
  iStringIterator* Iterator() const;
  // The pieces between separators, count 0.
  cArray<cStringUTF8>* Split(unsigned separator) const;

  bool operator==(const cStringUTF8& other) const;

 private:
  friend struct StringOps<cStringUTF8>;

  char* mpCharArray;
  unsigned mluSize;
  unsigned mluMemSize;
  unsigned mluCapacity;
};

class PI_PUBLIC cStringUTF16 : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef unsigned short Unit;

  cStringUTF16();
  cStringUTF16(const unsigned short* text);  // NOLINT: texts convert implicitly
  cStringUTF16(const cStringUTF16& other);
  ~cStringUTF16() override;
  cStringUTF16& operator=(const cStringUTF16& other);

  void Init();
  void Copy(const cStringUTF16& a);

  unsigned Size() const;
  // Bytes of text (units × 2).
  unsigned BufferSize() const;
  unsigned GetCapacity() const;
  bool SetCapacity(unsigned n);
  bool AdjustCapacity(unsigned n);
  bool Empty() const;
  void Clear();
  const unsigned short* c_str() const;

  // Units c needs: 1 below 0x10000, else 2.
  static unsigned CodeSize(unsigned c);
  unsigned short* Encode(unsigned short* place, unsigned c);

  bool AppendChar(unsigned c);
  bool Append(const cStringUTF16& src, unsigned start, unsigned count);
  bool AppendArray(const unsigned short* units, unsigned count);
  cStringUTF16& operator+=(const cStringUTF16& other);
  bool InsertChar(unsigned pos, unsigned c);
  bool Insert(unsigned luStart, const cStringUTF16& src, unsigned luSrcStart, unsigned luSize);

  cStringUTF16 SubString(unsigned luStart, unsigned luSize) const;
  cStringUTF16 TrimLeft(const unsigned int* pList) const;
  cStringUTF16 TrimRight(const unsigned int* pList) const;
  cStringUTF16 Trim(const unsigned int* pList) const;

  int CharAt(unsigned luOffset) const;
  int IndexOf(unsigned unused, unsigned c) const;
  int LastIndexOf(unsigned skip, unsigned c) const;
  int Find(const unsigned short* pszTarget) const;
  int FindLast(const unsigned short* pszTarget) const;
  static bool Match(const unsigned short* a, const unsigned short* b, unsigned n);

  cStringUTF16 ToUpper() const;
  cStringUTF16 ToLower() const;

  iStringIterator* Iterator() const;
  cArray<cStringUTF16>* Split(unsigned separator) const;

  bool operator==(const cStringUTF16& other) const;

 private:
  friend struct StringOps<cStringUTF16>;

  unsigned short* mpCharArray;
  unsigned mluSize;
  unsigned mluMemSize;
  unsigned mluCapacity;
};

// Whether `copy`, made from the zero-terminated `text`, holds all of it: a
// copy memory was too short for holds the empty text, and used as a key it
// would name another entry (the empty key's).
inline bool piIsWholeCopy(const cStringUTF8& copy, const char* text) { return copy.BufferSize() == strlen(text); }

PI_PUBLIC cStringUTF8 operator+(const cStringUTF8& a, const cStringUTF8& b);
PI_PUBLIC cStringUTF16 operator+(const cStringUTF16& a, const cStringUTF16& b);
// Byte-wise (unit-wise) comparison of the zero-terminated texts: negative, 0 or positive.
PI_PUBLIC int operator-(const cStringUTF8& a, const cStringUTF8& b);
PI_PUBLIC int operator-(const cStringUTF16& a, const cStringUTF16& b);
// a orders before b in code-unit order.
PI_PUBLIC bool operator<(const cStringUTF8& a, const cStringUTF8& b);
PI_PUBLIC bool operator<(const cStringUTF16& a, const cStringUTF16& b);

// printf-style formatting; at most 4095 units are kept.
PI_PUBLIC cStringUTF8 piFormatUTF8(const char* format, ...) __attribute__((format(printf, 1, 2)));
PI_PUBLIC cStringUTF8 piFormatVUTF8(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// The format is UTF-16 text; its conversions are printf's, so %s takes a
// zero-terminated UTF-8 text.
PI_PUBLIC cStringUTF16 piFormatUTF16(const unsigned short* format, ...);
PI_PUBLIC cStringUTF16 piFormatVUTF16(const unsigned short* format, va_list args);

// Conversions drop invalid sequences.
PI_PUBLIC cStringUTF16 piUTF8ToUTF16(const char* pszValue, unsigned luSize);
PI_PUBLIC cStringUTF8 piUTF16ToUTF8(const unsigned short* pszValue, unsigned luSize);

PI_PUBLIC cStringUTF8 piBinToHexStringUTF8(const void* pData, unsigned luSize, bool upper);
PI_PUBLIC bool piIsStringEmpty(const char* text);

}  // namespace nspi
